// Which member names the reader may turn into files.
#pragma once

// True when the name, put after the destination folder, names a place inside
// that folder: it is not absolute (no leading "/" or "\", no drive letter) and
// no component, split at either separator, is "..". With windowsRules the name
// must also avoid what Windows resolves elsewhere: components made only of dots
// and blanks that contain two dots, and device names such as CON or LPT1 (also
// with an extension).
bool IsSafeMemberName(const char* name, bool windowsRules);
