// The machine's side of the uninstallation: the folders the plan is made
// against, reading the record, and carrying the plan out.
#pragma once

#include <string>
#include <vector>

#include "uninstall_plan.h"
#include "uninstall_summary.h"

// This machine's and this user's folders, and the product's names.
UninstallContext MachineContext();

// The record's bytes; false with the system's reason when it cannot be read.
bool ReadRecordFile(const std::string& path, std::string& bytes, std::string& error);

// Names of everything in a folder but "." and "..".
std::vector<std::string> NamesInFolder(const std::string& folder);
bool IsFolder(const std::string& path);

// Removes what the plan names, in this order: the program group, the
// shortcuts, the files, the uninstall entry, the record, the folders (each
// only when empty), and schedules the uninstaller's own file (and folders
// that hold nothing else) for removal when Windows next starts. A failure is
// noted and the rest goes on.
std::vector<RemovalOutcome> CarryOutPlan(const UninstallPlan& plan,
                                         const UninstallContext& context);
