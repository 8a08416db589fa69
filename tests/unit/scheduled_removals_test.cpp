// The removals scheduled for the next start, without the files that a new
// installation has just put in place.
#include "install/scheduled_removals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(ScheduledRemovals, OnlyDeletionsOfTheInstalledFilesAreTakenOut) {
    const std::vector<std::string> installed = {
        "C:\\windows\\VORNUNIN.EXE", "C:\\Program Files\\Brightmoss\\Tessarine\\tsr.exe"};
    struct Case {
        const char* what;
        std::string schedule;
        std::string expected;
        bool changed;
    };
    const Case cases[] = {
        {"the uninstaller's own file, as the system writes it",
         "\\??\\C:\\windows\\VORNUNIN.EXE\0\0\0"s, ""s, true},
        {"the same without the list's closing NUL", "\\??\\C:\\windows\\VORNUNIN.EXE\0\0"s, ""s,
         true},
        {"letter case ignored, other deletions kept in order",
         "\\??\\C:\\other\\a.dll\0\0\\??\\c:\\WINDOWS\\vornunin.exe\0\0\\??\\C:\\other\\b.dll\0\0\0"s,
         "\\??\\C:\\other\\a.dll\0\0\\??\\C:\\other\\b.dll\0\0\0"s, true},
        {"a path without the object prefix",
         "C:\\Program Files\\Brightmoss\\Tessarine\\tsr.exe\0\0\0"s, ""s, true},
        {"a move of an installed file is no deletion",
         "\\??\\C:\\windows\\VORNUNIN.EXE\0\\??\\C:\\windows\\old.exe\0\0"s,
         "\\??\\C:\\windows\\VORNUNIN.EXE\0\\??\\C:\\windows\\old.exe\0\0"s, false},
        {"a file of the same name in another folder", "\\??\\C:\\temp\\VORNUNIN.EXE\0\0\0"s,
         "\\??\\C:\\temp\\VORNUNIN.EXE\0\0\0"s, false},
        {"an empty schedule", ""s, ""s, false},
        {"no list of pairs: left alone", "\\??\\C:\\windows\\VORNUNIN.EXE"s,
         "\\??\\C:\\windows\\VORNUNIN.EXE"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool changed = !c.changed;
        EXPECT_EQ(WithoutScheduledDeletions(c.schedule, installed, changed), c.expected);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST(ScheduledRemovals, LiveRecordLinesNameTheInstalledFiles) {
    const std::string record = ";Installed file list -- do not edit\r\n"
                               ";Mon Dec 21 03:00:00 2026\r\n"
                               " INSTALLPATH:C:\\T\\\r\n"
                               " C:\\T\\tsr.exe\r\n"
                               "\r\n"
                               ";C:\\T\\VORNUNIN.EXE\r\n"
                               " C:\\windows\\VORNUNIN.EXE\n";
    EXPECT_EQ(LiveRecordTexts(record),
              (std::vector<std::string>{"INSTALLPATH:C:\\T\\", "C:\\T\\tsr.exe",
                                        "C:\\windows\\VORNUNIN.EXE"}));
}

} // namespace
