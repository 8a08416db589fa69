// Removing the product's program group: through Program Manager's DDE
// command "[deletegroup(...)]" where a server answers, otherwise (or when
// the group's folder is still there) by removing the group's folder under
// the Start menu's programs folder with the shortcuts it holds.
#pragma once

#include <string>
#include <vector>

#include "uninstall_summary.h"

void RemoveProgramGroup(const std::string& groupName, const std::string& programsFolder,
                        std::vector<RemovalOutcome>& outcomes);
