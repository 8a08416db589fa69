// Under Wine: a member's MS-DOS date and time become its file's last-write
// time, read as local time; creation and access times are left alone.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win/zip_win_fixture.h"

using namespace zipwin;
using ziptest::DosDate;
using ziptest::DosTime;

namespace {

// Fails if the file can't be opened or a conversion fails; accessed is filled in as soon as the
// file has been opened, even if the conversion then fails. The null time zone means the machine's
// current zone, and the offset used is the one in force on the date being converted, not today's.
bool LastWriteAsLocal(const std::string& path, SYSTEMTIME* local, FILETIME* accessed) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME creation = {}, access = {}, write = {};
    BOOL ok = GetFileTime(file, &creation, &access, &write);
    CloseHandle(file);
    SYSTEMTIME universal;
    *accessed = access;
    return ok && FileTimeToSystemTime(&write, &universal) &&
           SystemTimeToTzSpecificLocalTime(nullptr, &universal, local);
}

// A FILETIME counts 100-nanosecond ticks in two 32-bit halves, so 10000000 ticks make one second.
// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t SecondsOf(const FILETIME& time) {
    return (uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 10000000u;
}

} // namespace

TEST_F(ZipWinTest, LastWriteTimeIsTheMemberTimeAsLocalTime) {
    struct Row {
        const char* name;
        int year, month, day, hour, minute, second;
    };
    // The winter and summer rows share a clock time, so in a zone with daylight saving they need
    // different offsets. The last two rows test the earliest MS-DOS date and a leap day at the
    // latest time of day the format holds. Its seconds go in steps of two, so an odd value here
    // could not come back unchanged.
    const Row rows[] = {
        {"winter.txt", 2021, 1, 15, 10, 20, 30},
        {"summer.txt", 2021, 7, 15, 10, 20, 30},
        {"first.txt", 1980, 1, 1, 0, 0, 0},
        {"leap.txt", 2024, 2, 29, 23, 59, 58},
    };
    std::vector<ziptest::Member> members;
    for (const Row& row : rows) {
        ziptest::Member m = Stored(row.name, row.name);
        m.dosDate = DosDate(row.year, row.month, row.day);
        m.dosTime = DosTime(row.hour, row.minute, row.second);
        members.push_back(m);
    }
    // Taken before extraction, so a file created by it can't have an earlier access time, apart
    // from the rounding that the five seconds of slack below allow for.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ASSERT_EQ(Extract(ArchiveOf(members), dest), 0);
    for (const Row& row : rows) {
        SYSTEMTIME local = {};
        FILETIME accessed = {};
        ASSERT_TRUE(LastWriteAsLocal(dest + "\\" + row.name, &local, &accessed)) << row.name;
        EXPECT_EQ(local.wYear, row.year) << row.name;
        EXPECT_EQ(local.wMonth, row.month) << row.name;
        EXPECT_EQ(local.wDay, row.day) << row.name;
        EXPECT_EQ(local.wHour, row.hour) << row.name;
        EXPECT_EQ(local.wMinute, row.minute) << row.name;
        EXPECT_EQ(local.wSecond, row.second) << row.name;
        // Wine takes a file's creation time from the Unix times, so only the
        // access time shows that the other times were left alone.
        EXPECT_GE(SecondsOf(accessed) + 5, SecondsOf(now)) << row.name << ": access time kept";
    }
}

TEST_F(ZipWinTest, InvalidMemberTimesLeaveTheFileTimeAlone) {
    ziptest::Member noMonth = Stored("nomonth.txt", "x");
    // The month sits in bits 5 to 8. Clearing them turns 0x5221, 1 January 2021, into 0x5201,
    // whose month 0 doesn't exist.
    noMonth.dosDate = static_cast<uint16_t>(DosDate(2021, 1, 1) & ~(0xF << 5));
    ziptest::Member badHour = Stored("hour24.txt", "y");
    // The hour field has five bits, so 24 can be stored although the last valid hour is 23.
    badHour.dosTime = DosTime(24, 0, 0);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // A bad time is no extraction error: the result must still be 0.
    ASSERT_EQ(Extract(ArchiveOf({noMonth, badHour}), dest), 0);
    for (const char* name : {"nomonth.txt", "hour24.txt"}) {
        HANDLE file = CreateFileA((dest + "\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        FILETIME creation = {}, access = {}, write = {};
        GetFileTime(file, &creation, &access, &write);
        CloseHandle(file);
        // The write time must be that of the extraction; a time taken from the 2021 date would be
        // years too early.
        EXPECT_GE(SecondsOf(write) + 5, SecondsOf(now)) << name;
    }
}
