#include "theme_choice.h"

#include "product_info.h"

#include <shlobj.h>
#include <windows.h>

#include "install/wide_text_win.h"

namespace {

const wchar_t kThemeKey[] = L"Theme";

} // namespace

std::string ProfilePath() {
    wchar_t appData[MAX_PATH];
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_APPDATA, NULL, 0, appData))) return std::string();
    return Utf8(appData) + "\\" PRODUCT_PROFILE_FILE;
}

std::string ReadThemeChoice(const std::string& profile, const std::string& defaultTheme) {
    wchar_t themeFile[MAX_PATH];
    const DWORD length = GetPrivateProfileStringW(Wide(PRODUCT_PROFILE_SECTION).c_str(), kThemeKey,
                                                  Wide(defaultTheme).c_str(), themeFile, MAX_PATH,
                                                  Wide(profile).c_str());
    return Utf8(std::wstring(themeFile, length));
}

void WriteThemeChoice(const std::string& profile, const std::string& themeFile) {
    WritePrivateProfileStringW(Wide(PRODUCT_PROFILE_SECTION).c_str(), kThemeKey,
                               Wide(themeFile).c_str(), Wide(profile).c_str());
}
