/*
 * Works out how many calendar months lie between a build date such as "Apr 16 2008" and a given
 * month, and words the notice. The parsers return 0 for what they cannot read and the age uses
 * that 0 as it is, so against a present-day year an unreadable date counts as stale.
 */
#include "wizard/build_age.h"

#include <cctype>
#include <cstring>

namespace {

const char* const kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr size_t kYearOffset = 7;

} // namespace

int BuildMonth(const char* buildDate) {
    if (buildDate == nullptr) return 0;
    for (int m = 0; m < 12; ++m) {
        int c = 0;
        while (c < 3 && buildDate[c] != '\0' &&
               std::toupper(static_cast<unsigned char>(buildDate[c])) == kMonthNames[m][c])
            ++c;
        if (c == 3) return m + 1;
    }
    return 0;
}

int BuildYear(const char* buildDate) {
    if (buildDate == nullptr || std::strlen(buildDate) <= kYearOffset) return 0;
    int year = 0;
    for (const char* p = buildDate + kYearOffset; std::isdigit(static_cast<unsigned char>(*p));
         ++p) {
        // Stops before int can overflow: the largest value let through, 100000, gives at most
        // 1000009.
        if (year > 100000) break; // no sensible year has more digits
        year = year * 10 + (*p - '0');
    }
    return year;
}

// For a build of April 2008, March 2009 gives 12 + (3 - 4) = 11, not yet stale; April 2009 gives
// 12, which is.
int BuildAgeInMonths(const char* buildDate, int year, int month) {
    return (year - BuildYear(buildDate)) * 12 + (month - BuildMonth(buildDate));
}

bool IsBuildStale(const char* buildDate, int year, int month) {
    return BuildAgeInMonths(buildDate, year, month) >= kStaleBuildAgeMonths;
}

std::string StalenessNoticeText(const char* homePageAddress) {
    return std::string("This software is more than one year old. While it is fully functional, "
                       "there have been later releases of this package with enhanced "
                       "functionality.\n\n"
                       "Please visit our web page at:\n\n    ") +
           homePageAddress + "\n\nto download the current version of this application.";
}
