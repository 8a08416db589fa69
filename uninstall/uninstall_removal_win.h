// The machine's side of the uninstallation: reading the record, telling the
// registered record from a stale one, and carrying the plan out.
#pragma once

#include <string>
#include <vector>

#include "uninstall/item_check_win.h"
#include "uninstall/uninstall_plan.h"
#include "uninstall/uninstall_summary.h"

// The record's text as UTF-8; false with the reason when it cannot be read.
bool ReadRecordText(const std::string& path, std::string& text, std::string& error);

// True when the product's uninstall entry names this record: the two paths
// lead to the same file. registeredRecord receives what the entry names.
bool IsRegisteredRecord(const std::string& product, const std::string& recordPath,
                        std::string& registeredRecord);

// Removes what the plan names, each item checked as itself when it goes, in
// this order: the programs of the installation are asked to close, then the
// program group, the shortcuts, the files; then, when nothing that the
// record names as the installation's is left, the uninstall entry, the
// record and the uninstaller's own file (at the next start, the one thing
// ever scheduled); then the folders, each only when empty. While anything
// of the installation is left, the record, the entry and the uninstaller
// stay, so that another run finishes the job. A failure is noted and the
// rest goes on.
std::vector<RemovalOutcome> CarryOutPlan(const UninstallPlan& plan, const UninstallContext& context,
                                         const TrustedFolders& trusted);
