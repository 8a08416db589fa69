// The maker's offers. The updater's INI file belongs to the updater and is
// only read; the update list's switch lives in a file of the maker's own in
// the Windows folder, so that every product of the maker honours it.
#include "finish/offers_win.h"

#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "finish/command_lines.h"
#include "finish/launch_win.h"
#include "finish/offer_rules.h"
#include "install/path_text.h"
#include "install/wide_text_win.h"

namespace {

const wchar_t kUpdaterPathKey[] = L"ApplicationPath";
const wchar_t kUpdateListSection[] = L"UpdateList";
const wchar_t kUpdateListKey[] = L"SupressUpdateListMessage";

std::wstring Expand(HWND owner, const char* text) { return Wide(ExpandedText(owner, text)); }

} // namespace

int IsUpdaterInstalled(HWND owner) {
    const std::wstring file = Expand(owner, kProduct.UpdaterProfileFile);
    wchar_t path[kPathCapacity] = L"";
    GetPrivateProfileStringW(Wide(kProduct.UpdaterProfileSection).c_str(), kUpdaterPathKey, L"",
                             path, kPathCapacity, file.c_str());
    return UpdaterPathShowsInstalled(Utf8(path).c_str()) ? 1 : 0;
}

int IsUpdateListPromptSuppressed(HWND owner) {
    const std::wstring file = Expand(owner, kProduct.UpdateListProfileFile);
    return GetPrivateProfileIntW(kUpdateListSection, kUpdateListKey, 0, file.c_str()) != 0 ? 1 : 0;
}

int SetUpdateListPromptSuppressed(HWND owner, int suppressed) {
    const std::wstring file = Expand(owner, kProduct.UpdateListProfileFile);
    return WritePrivateProfileStringW(kUpdateListSection, kUpdateListKey,
                                      Wide(UpdateListSwitchText(suppressed)).c_str(), file.c_str())
               ? 1
               : 0;
}

int OpenUpdateListPage(HWND owner) {
    OpenWebPage(owner, kProduct.UpdateListPageAddress, 1);
    return 1;
}

int RunAdViewer(HWND owner, const char* graphic) {
    const std::string commandLine =
        AdViewerCommandLine(ExpandedText(owner, kProduct.AdViewerProgram), graphic);
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (StartProgram(commandLine.c_str(), SW_SHOWNORMAL, HIGH_PRIORITY_CLASS, nullptr))
        UpdateWindow(owner);
    SetCursor(previous);
    return 1;
}
