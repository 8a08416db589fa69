// What the uninstaller tells the user: the question before anything is
// removed, and at the end every item it dealt with, grouped by what became
// of it, and why each item that was left stayed.
#pragma once

#include <string>
#include <vector>

#include "uninstall/uninstall_plan.h"

enum class RemovalResult {
    Removed,
    AlreadyGone, // named by the record but not there (a shortcut never made)
    AtRestart,   // the running uninstaller's own file: removed when Windows next starts
    Left,        // still there; the reason says why
    Kept,        // the registered installation's, not this record's to remove
};

struct RemovalOutcome {
    std::string item; // a path, or a description such as "the program group Tessarine"
    RemovalResult result = RemovalResult::Removed;
    std::string reason; // why it was left
    // Named by the record as the installation's: while it is left, the
    // record and the uninstall entry stay, so that another run can finish.
    bool holdsRecord = false;
};

// The question asked before anything is removed: what goes, what stays and
// why, and the record's lines that will not be followed, each with its reason.
std::string UninstallQuestion(const std::string& productAndMaker, const UninstallPlan& plan);

// One line above the list: whether everything went.
std::string UninstallHeadline(const std::string& product,
                              const std::vector<RemovalOutcome>& outcomes);

// The list, one section per result that occurs, each item on a line of its
// own (a reason behind it after " - "), lines ending in CR LF for an edit box.
std::string UninstallSummaryText(const std::vector<RemovalOutcome>& outcomes);

// True when nothing was left.
bool NothingLeft(const std::vector<RemovalOutcome>& outcomes);
// True when an item that the record names as the installation's is left.
bool InstallationItemLeft(const std::vector<RemovalOutcome>& outcomes);
// The refused lines as outcomes, for the summary.
std::vector<RemovalOutcome> RefusedOutcomes(const UninstallPlan& plan);
