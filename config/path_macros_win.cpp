/*
 * Supplies the macro values from the running system and hands them to the portable expander. Each
 * expansion builds a short-lived source around the dialog's window, and values are fetched only
 * when a token asks for them, so a changed path box shows in the next expansion.
 */
#include "config/path_macros_win.h"

#include <shlobj.h>

#include "config/path_macros.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"

// Through the folder's item-ID list. The lookup failing and the conversion
// failing differ: only the first brings the program-files fallback.
bool SpecialFolderPath(int csidl, std::string& path) {
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr)
        return false;
    wchar_t buffer[MAX_PATH] = L"";
    // A failed conversion may leave anything in the buffer, so it is emptied before being
    // converted to the result.
    if (!SHGetPathFromIDListW(items, buffer)) buffer[0] = L'\0';
    // The shell allocates the list and the caller must free it, whether or not the conversion
    // worked.
    CoTaskMemFree(items);
    path = Utf8(buffer);
    return true;
}

namespace {

struct SystemMacroValues : MacroValues {
    HWND window;
    explicit SystemMacroValues(HWND w) : window(w) {}

    bool ProgramFilesFolder(std::string& path) override {
        return SpecialFolderPath(CSIDL_PROGRAM_FILES, path);
    }
    bool AppDataFolder(std::string& path) override {
        return SpecialFolderPath(CSIDL_APPDATA, path);
    }
    bool DocumentFolder(std::string& path) override {
        return SpecialFolderPath(CSIDL_PERSONAL, path);
    }
    bool WindowsFolder(std::string& path) override {
        wchar_t buffer[MAX_PATH];
        UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
        // Zero means failure; a count of MAX_PATH or more is the size needed, and the buffer then
        // holds no usable path.
        if (n == 0 || n >= MAX_PATH) return false;
        path = Utf8(buffer);
        return true;
    }
    bool SystemFolder(std::string& path) override {
        wchar_t buffer[MAX_PATH];
        UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return false;
        path = Utf8(buffer);
        return true;
    }
    std::string InstallPathText() override {
        wchar_t buffer[MAX_PATH] = L"";
        // Without a window the text stays empty, and WithFinalBackslash leaves it so instead of
        // making it "\".
        if (window != nullptr) GetDlgItemTextW(window, IDC_INSTALL_PATH, buffer, MAX_PATH);
        return Utf8(buffer);
    }
    bool Version(WindowsVersion& version) override {
        OSVERSIONINFOW info = {};
        // GetVersionExW reads this size to tell which structure it was given, and fails if it is
        // not set.
        info.dwOSVersionInfoSize = sizeof info;
        if (!GetVersionExW(&info)) return false;
        version.major = static_cast<int>(info.dwMajorVersion);
        version.minor = static_cast<int>(info.dwMinorVersion);
        version.build = static_cast<int>(info.dwBuildNumber);
        version.platform = static_cast<int>(info.dwPlatformId);
        version.servicePack = Utf8(info.szCSDVersion);
        return true;
    }
};

} // namespace

const char* ExpandPathMacros(HWND window, const char* text) {
    // The source may die on return, since the result points into the static buffer and not into
    // it.
    SystemMacroValues values(window);
    return ExpandPathMacrosWith(values, text);
}

// Building the returned string copies the text before another expansion can overwrite it.
std::string ExpandedText(HWND window, const char* text) { return ExpandPathMacros(window, text); }

// A box holding "C:\App" gives "C:\App\"; the macro has already added the backslash, and the
// second call adds no other.
std::string ExpandedInstallFolder(HWND window) {
    return WithFinalBackslash(ExpandPathMacros(window, "%%INSTALLPATH%%"));
}
