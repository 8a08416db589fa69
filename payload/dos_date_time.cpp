/*
 * Unpacks DOS date and time fields, leaving *out untouched unless every range check passes.
 */
#include "payload/dos_date_time.h"

#include "install/civil_date.h"

bool DecodeDosDateTime(uint16_t date, uint16_t time, CivilTime* out) {
    CivilTime t;
    t.year = 1980 + (date >> 9);
    t.month = (date >> 5) & 0x0F;
    t.day = date & 0x1F;
    t.hour = time >> 11;
    t.minute = (time >> 5) & 0x3F;
    t.second = (time & 0x1F) * 2;
    // The month is tested first, so DaysInMonth gets only 1 to 12.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month))
        return false;
    // Doubled seconds can reach 62: raw 30 and 31 fail here.
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return false;
    *out = t;
    return true;
}
