// The calendar's rules, for the dates of archive members and of records.
#pragma once

bool IsLeapYear(int year);

// Days of the month (1 to 12) in that year of the Gregorian calendar.
int DaysInMonth(int year, int month);
