/*
 * Converts UTF-8 text and shows it in a modal box, returning once dismissed.
 */
#include "ui/message_box_win.h"

#include "install/wide_text_win.h"

namespace {

const wchar_t kMessageCaption[] = L"Message";

} // namespace

void ShowMessage(HWND owner, const std::string& text) {
    MessageBoxW(owner, Wide(text).c_str(), kMessageCaption, MB_ICONINFORMATION);
}
