// The real folder look-ups behind the path macros, under Wine.
#include "config/path_macros_win.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "resources/resource_ids.h"

namespace {

std::string WithBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string SpecialFolderPath(int csidl) {
    char path[MAX_PATH] = "";
    // The last argument, FALSE, keeps the look-up from creating a missing folder. A failure is
    // recorded, but the test goes on.
    EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE));
    return WithBackslash(path);
}

} // namespace

TEST(PathMacrosWin, SpecialFolders) {
    char windows[MAX_PATH], system[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    // Folder macros expand with a closing backslash, so a file name can follow the macro directly.
    // None of these needs a window, hence the null one.
    EXPECT_EQ(ExpandPathMacros(nullptr, "%%WINDOWSFOLDER%%vorntsr.ini"),
              WithBackslash(windows) + "vorntsr.ini");
    EXPECT_EQ(ExpandPathMacros(nullptr, "%%SYSTEMFOLDER%%"), WithBackslash(system));
    EXPECT_EQ(ExpandPathMacros(nullptr, "%%PROGRAMFILES%%Brightmoss\\Tessarine"),
              SpecialFolderPath(CSIDL_PROGRAM_FILES) + "Brightmoss\\Tessarine");
    // Unlike the program files macro, this one adds a Brightmoss subfolder to the system's folder.
    EXPECT_EQ(ExpandPathMacros(nullptr, "%%CONFIGFOLDER%%vorntsr.ini"),
              SpecialFolderPath(CSIDL_APPDATA) + "Brightmoss\\vorntsr.ini");
    EXPECT_EQ(ExpandPathMacros(nullptr, "%%DOCUMENTFOLDER%%"), SpecialFolderPath(CSIDL_PERSONAL));
}

TEST(PathMacrosWin, WindowsVersion) {
    OSVERSIONINFOA info = {};
    // GetVersionExA fails unless the size is filled in beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    char expected[400];
    // The service pack text may be empty, and then the string ends in the space after the platform
    // number.
    snprintf(expected, sizeof expected, "%d.%d BUILD:%d PLATFORM:%d %s",
             static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
             static_cast<int>(info.dwBuildNumber), static_cast<int>(info.dwPlatformId),
             info.szCSDVersion);
    EXPECT_STREQ(ExpandPathMacros(nullptr, "%%WINDOWSVERSION%%"), expected);
}

TEST(PathMacrosWin, InstallPathComesFromPathBox102) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // For a WS_CHILD window the menu argument is the control's id, by which the path box can be
    // found in its parent.
    HWND box = CreateWindowExA(0, "BUTTON", "D:\\Apps\\Tessarine", WS_CHILD, 0, 0, 5, 5, window,
                               reinterpret_cast<HMENU>(IDC_INSTALL_PATH), GetModuleHandleA(nullptr),
                               nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(ExpandPathMacros(window, "%%INSTALLPATH%%tsr.exe"),
                 "D:\\Apps\\Tessarine\\tsr.exe");
    // A path that already ends in a backslash does not get a second one.
    SetWindowTextA(box, "D:\\Apps\\Other\\");
    EXPECT_STREQ(ExpandPathMacros(window, "%%INSTALLPATH%%"), "D:\\Apps\\Other\\");
    SetWindowTextA(box, "");
    // An empty box adds no backslash either, so the file name is left relative.
    EXPECT_STREQ(ExpandPathMacros(window, "%%INSTALLPATH%%INSTALLD.TXT"), "INSTALLD.TXT");
    // The path box is read into a 260-character buffer: 259 characters at most.
    SetWindowTextA(box, std::string(300, 'p').c_str());
    // The backslash is added after the cut to 259 characters, so the result is 259 + 1 + 1 = 261
    // long.
    EXPECT_EQ(ExpandPathMacros(window, "%%INSTALLPATH%%x"), std::string(259, 'p') + "\\x");
    DestroyWindow(window);
}
