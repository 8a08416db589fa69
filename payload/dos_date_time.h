// MS-DOS date and time fields as stored in ZIP headers.
#pragma once
#include <cstdint>

struct CivilTime {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
    int hour;   // 0 to 23
    int minute; // 0 to 59
    int second; // 0 to 58, even
};

// Decodes the packed fields (date: year since 1980 in bits 9-15, month 5-8, day
// 0-4; time: hour 11-15, minute 5-10, seconds / 2 in 0-4). False when they name
// no real moment (month 0, 30 February, hour 24, ...).
bool DecodeDosDateTime(uint16_t date, uint16_t time, CivilTime* out);
