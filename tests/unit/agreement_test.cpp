// The agreement text's line ends and the build-age arithmetic behind the
// staleness notice.
#include <gtest/gtest.h>

#include <string>

#include "wizard/build_age.h"
#include "wizard/line_ends.h"

namespace {

std::string Converted(const std::string& source) {
    std::string target(2 * source.size(), '?');
    const size_t n = ConvertLineEnds(reinterpret_cast<const unsigned char*>(source.data()),
                                     source.size(), &target[0]);
    target.resize(n);
    return target;
}

} // namespace

TEST(AgreementLineEnds, EveryLineEndBecomesCrLf) {
    const struct {
        std::string in, out;
    } rows[] = {
        {"W\r\nX\rY\nZ", "W\r\nX\r\nY"
                         "Z"}, // pair, lone CR, lone LF
        {"\r\r", "\r\n\r\n"},  // the worst case doubles every byte
        {"\n\n\n", ""},
        {std::string("A\0B\r", 4), std::string("A\0B\r\n", 5)}, // a NUL stops nothing
        {"", ""},
        {"\xE9t\xE9", "\xE9t\xE9"}, // code page 1252 bytes pass unchanged
    };
    for (const auto& row : rows)
        EXPECT_EQ(Converted(row.in), row.out);
}

TEST(BuildAge, MonthAndYearOfTheBuildDate) {
    const struct {
        const char* date;
        int month, year;
    } rows[] = {
        {"Apr 16 2008", 4, 2008},  {"apr 16 2008", 4, 2008}, {"dEC  1 1999", 12, 1999},
        {"Jan 01 2010x", 1, 2010}, {"Foo 16 2008", 0, 2008}, {"Ap", 0, 0},
        {"Apr 16 ", 4, 0},         {"Apr 16 20a8", 4, 20},   {"", 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(BuildMonth(row.date), row.month) << row.date;
        EXPECT_EQ(BuildYear(row.date), row.year) << row.date;
    }
}

TEST(BuildAge, MonthsCountedWithoutDays) {
    const struct {
        const char* date;
        int year, month, age;
    } rows[] = {
        {"Apr 16 2008", 2009, 3, 11}, // up to 31 March 2009: no notice
        {"Apr 16 2008", 2009, 4, 12}, // from 1 April 2009 on: notice
        {"Apr 16 2008", 2008, 4, 0},   {"Apr 16 2008", 2007, 12, -4}, // clock before the build
        {"Xyz 16 2008", 2009, 1, 13}, // no month: December of the year before
        {"Dec 31 2008", 2009, 12, 12},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(BuildAgeInMonths(row.date, row.year, row.month), row.age)
            << row.date << " at " << row.year << "-" << row.month;
    }
}

TEST(BuildAge, NoticeDueFromTheTwelfthMonthOn) {
    const struct {
        const char* date;
        int year, month;
        bool stale;
    } rows[] = {
        {"Apr 16 2008", 2009, 3, false}, // any day up to 31 March 2009
        {"Apr 16 2008", 2009, 4, true},  // from 1 April 2009 on
        {"Apr 16 2008", 2026, 12, true},
        {"Apr 16 2008", 2008, 1, false}, // a clock before the build
        {"Apr 16 2008", 1990, 6, false},
        {"APR 16 2008", 2009, 4, true}, // the month in any case
        {"aPr 16 2008", 2009, 3, false},
        {"Xyz 16 2008", 2008, 12, true}, // no month: as if December 2007
        {"Xyz 16 2008", 2008, 11, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IsBuildStale(row.date, row.year, row.month), row.stale)
            << row.date << " at " << row.year << "-" << row.month;
    }
}

TEST(BuildAge, NoticeTextHasFourParagraphs) {
    EXPECT_EQ(StalenessNoticeText("http://maker.example/"),
              "This software is more than one year old. While it is fully functional, there "
              "have been later releases of this package with enhanced functionality.\n\n"
              "Please visit our web page at:\n\n"
              "    http://maker.example/\n\n"
              "to download the current version of this application.");
}
