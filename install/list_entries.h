// The list syntax shared by the product's folder, relocation and profile item
// lists: entries separated by ";" (a run counts as one), each cut to a fixed
// length, and inside an entry two fields split at the first separator.
#pragma once

#include <string>
#include <vector>

constexpr size_t kListEntryLength = 260; // characters kept of each entry

// Entries in list order; empty entries (runs of ";", a leading or trailing
// ";") are dropped. A null list has no entries.
std::vector<std::string> SplitListEntries(const char* list);

// Splits entry at its first separator; the second field begins after the run
// of separators that follows. False (fields untouched) when there is none.
bool SplitEntryFields(const std::string& entry, char separator, std::string& first,
                      std::string& second);
