// Removals that Windows carries out at the next start. The product's
// uninstaller schedules there the files it cannot delete while they are in
// use, its own file among them; an installation made before that restart
// puts new files at those very paths, and they must not go at the restart.
//
// The schedule is a list of NUL-terminated paths in pairs: what to move and
// where to, an empty destination meaning "delete". Sources carry the "\??\"
// prefix of the system's object names.
#pragma once

#include <string>
#include <vector>

// The texts of the record's live lines: its files, and tagged entries that no
// file path equals.
std::vector<std::string> LiveRecordTexts(const std::string& recordBytes);

// The schedule without the deletions of the given paths (letter case
// ignored); moves and the deletions of other paths stay as they were, in
// order. `changed` tells whether anything was taken out.
std::string WithoutScheduledDeletions(const std::string& schedule,
                                      const std::vector<std::string>& paths, bool& changed);
