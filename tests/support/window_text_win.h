// A window's whole text (a control's, a caption), as UTF-8, for the
// Windows-side tests in this process.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "install/wide_text_win.h"

inline std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::string();
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    const int fetched = GetWindowTextW(window, text.data(), length + 1);
    return Utf8(std::wstring(text.data(), fetched > 0 ? static_cast<size_t>(fetched) : 0));
}
