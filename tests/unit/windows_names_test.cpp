// Device names, as the reader, the packer and the uninstaller all refuse them.
#include "install/windows_names.h"

#include <gtest/gtest.h>

TEST(WindowsNames, DeviceNamesInAnyCaseWithOrWithoutAnExtension) {
    struct Row {
        const char* component;
        bool device;
    };
    // Spaces before the dot or at the end still leave a device, as in "aux .txt". COM and LPT take
    // exactly one digit, so "lpt10.txt" passes; UTF-8 superscripts C2 B9 and C2 B3 count as
    // digits, a lone C2 doesn't.
    const Row rows[] = {
        {"CON", true},          {"con.txt", true},     {"Nul", true},
        {"aux .txt", true},     {"prn  ", true},       {"CONIN$", true},
        {"conout$.log", true},  {"COM0", true},        {"com9.ini", true},
        {"LPT1", true},         {"lpt\xC2\xB9", true}, {"COM\xC2\xB3.txt", true},
        {"console.txt", false}, {"lpt10.txt", false},  {"COM", false},
        {"COMA", false},        {"nul_device", false}, {"CON$", false},
        {"LPT\xC2\xB4", false}, {".con", false},       {"", false},
        {"a.con", false},       {"CONOUT", false},     {"LPT\xC2", false},
    };
    // A failed EXPECT_EQ doesn't stop the loop, so each bad row gets reported with its name.
    for (const Row& row : rows)
        EXPECT_EQ(IsWindowsDeviceName(row.component), row.device) << row.component;
}
