// How the two INI values of the maker's offers are read and written: the
// updater's "ApplicationPath" and the update list's suppression switch.
#pragma once

#include <string>

// The shortest "ApplicationPath" that counts as an installed updater: shorter
// values are left-overs, not paths to a program.
constexpr size_t kUpdaterPathMinimum = 6;

bool UpdaterPathShowsInstalled(const std::string& applicationPath);
// The switch as it is stored: "1" for a nonzero flag, "0" for zero.
const char* UpdateListSwitchText(int suppressed);
