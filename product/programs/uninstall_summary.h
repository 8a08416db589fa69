// What the uninstaller tells the user at the end: every item it dealt with,
// grouped by what became of it, and why each item that was left stayed.
#pragma once

#include <string>
#include <vector>

enum class RemovalResult {
    Removed,
    AlreadyGone, // named by the record but not there (a shortcut never made)
    AtRestart,   // in use by the uninstaller itself: removed when Windows next starts
    Left,
};

struct RemovalOutcome {
    std::string item; // a path, or a description such as "the program group Tessarine"
    RemovalResult result = RemovalResult::Removed;
    std::string reason; // why it was left
};

// One line above the list: whether everything went.
std::string UninstallHeadline(const std::string& product,
                              const std::vector<RemovalOutcome>& outcomes);

// The list, one section per result that occurs, each item on a line of its
// own (a reason behind it after " - "), lines ending in CR LF for an edit box.
std::string UninstallSummaryText(const std::vector<RemovalOutcome>& outcomes);

// True when nothing was left.
bool NothingLeft(const std::vector<RemovalOutcome>& outcomes);
