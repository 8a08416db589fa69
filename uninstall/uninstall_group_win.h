// Removing the product's program group. Program Manager deletes a group
// with whatever it holds, so "[deletegroup(...)]" is sent only when the
// group's folder holds nothing but the links that the installation's group
// items make, each starting its program in the install folder. Otherwise,
// or when the folder is still there afterwards, only those links go, each
// checked as itself, and the folder when that leaves it empty: a link of
// the user's own stays.
#pragma once

#include <vector>

#include "uninstall/item_check_win.h"
#include "uninstall/uninstall_plan.h"

void RemoveProgramGroup(const UninstallPlan& plan, const TrustedFolders& trusted,
                        std::vector<RemovalOutcome>& outcomes);

// True when the program a shortcut starts, as the shell's link object reads
// it back (SavedLinkTarget), is exactly the planned one; the plan has placed
// that inside the install folder.
bool StartsInstalledProgram(const std::string& savedTarget, const std::string& program);
