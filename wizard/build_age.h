// The age of the installer's build, for the notice that it has grown stale.
#pragma once

#include <string>

constexpr int kStaleBuildAgeMonths = 12;

// Month number (1 to 12) of a build date's first three characters, letter case
// ignored; 0 when they name no month.
int BuildMonth(const char* buildDate);

// The year read as decimal digits from character offset 7 ("Apr 16 2008");
// 0 when the date is shorter or has no digits there.
int BuildYear(const char* buildDate);

// Whole months from the build's month to (year, month); the days play no part,
// and a date before the build gives a negative age.
int BuildAgeInMonths(const char* buildDate, int year, int month);

// Whether the notice is due at (year, month): the build is twelve months old
// or older.
bool IsBuildStale(const char* buildDate, int year, int month);

// The notice's four paragraphs, joined by two line feeds each.
std::string StalenessNoticeText(const char* homePageAddress);
