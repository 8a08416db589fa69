#include "config/path_macros_win.h"

#include <shlobj.h>

#include "config/path_macros.h"
#include "resources/resource_ids.h"

// Through the folder's item-ID list. The lookup failing and the conversion
// failing differ: only the first brings the program-files fallback.
bool SpecialFolderPath(int csidl, std::string& path) {
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr)
        return false;
    char buffer[MAX_PATH] = "";
    if (!SHGetPathFromIDListA(items, buffer)) buffer[0] = '\0';
    CoTaskMemFree(items);
    path = buffer;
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
        char buffer[MAX_PATH];
        UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return false;
        path = buffer;
        return true;
    }
    bool SystemFolder(std::string& path) override {
        char buffer[MAX_PATH];
        UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return false;
        path = buffer;
        return true;
    }
    std::string InstallPathText() override {
        char buffer[MAX_PATH] = "";
        if (window != nullptr) GetDlgItemTextA(window, IDC_INSTALL_PATH, buffer, MAX_PATH);
        return buffer;
    }
    bool Version(WindowsVersion& version) override {
        OSVERSIONINFOA info = {};
        info.dwOSVersionInfoSize = sizeof info;
        if (!GetVersionExA(&info)) return false;
        version.major = static_cast<int>(info.dwMajorVersion);
        version.minor = static_cast<int>(info.dwMinorVersion);
        version.build = static_cast<int>(info.dwBuildNumber);
        version.platform = static_cast<int>(info.dwPlatformId);
        version.servicePack = info.szCSDVersion;
        return true;
    }
};

} // namespace

const char* ExpandPathMacros(HWND window, const char* text) {
    SystemMacroValues values(window);
    return ExpandPathMacrosWith(values, text);
}

std::string ExpandedText(HWND window, const char* text) { return ExpandPathMacros(window, text); }

std::string ExpandedInstallFolder(HWND window) {
    return WithFinalBackslash(ExpandPathMacros(window, "%%INSTALLPATH%%"));
}
