// The DDE tests' entry point. In a window station of this process's own no
// shell answers for "PROGMAN", so the servers a test starts are the only
// ones, and WinExec("PROGMAN") finds ours (beside this program) first.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "install/program_group_win.h"

// Before any window exists: a window station and desktop of this process's
// own, which the servers it starts share. The DDE window is made there.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    HWINSTA station = CreateWindowStationA("TsrGroupTest", 0, GENERIC_ALL, nullptr);
    if (station == nullptr || !SetProcessWindowStation(station)) {
        fprintf(stderr, "no window station of our own\n");
        return 1;
    }
    HDESK desktop = CreateDesktopA("TsrGroupTest", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr || !SetThreadDesktop(desktop)) {
        fprintf(stderr, "no desktop of our own\n");
        return 1;
    }
    // Scratch folders in a temporary folder of our own: the short names of a
    // folder that other tests fill and empty at the same time are not always
    // found under Wine.
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string ownTemp = std::string(temp) + "tsr_dde_tests";
    CreateDirectoryA(ownTemp.c_str(), nullptr);
    SetEnvironmentVariableA("TMP", ownTemp.c_str());
    SetEnvironmentVariableA("TEMP", ownTemp.c_str());
    if (CreateDdeWindow(GetModuleHandleA(nullptr), nullptr) == nullptr) {
        fprintf(stderr, "no DDE window\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
