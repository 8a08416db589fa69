// The machine's side of the plan: this machine's and this user's folders,
// the product's names, and the machine's own folders as objects.
#pragma once

#include "uninstall/item_check_win.h"
#include "uninstall/uninstall_plan.h"

// The folders and names the plan is made against (UninstallContext::
// registered is left for the caller, who compares the records).
UninstallContext MachineContext();

// The context's protected folders and the drive roots, as objects.
TrustedFolders MachineFolders(const UninstallContext& context);
