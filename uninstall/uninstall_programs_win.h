// Programs of the installation that still run when the user has asked for
// the removal (the card viewer the installer left open, say): a running
// program's file cannot be deleted, so each is asked to close first.
#pragma once

#include <string>
#include <vector>

#include "uninstall/item_check_win.h"

// Asks every process whose program file is one of the given programs (".exe"
// files, each checked as itself as an item is, so that a link in the install
// folder cannot point at another program; compared as objects, so another
// spelling of the same file counts) to close, by
// WM_CLOSE to its top-level windows, and waits a few seconds for them to
// end. A program that has only just started gets its windows first. One
// that stays keeps its file, which is then left and named.
void CloseInstalledPrograms(const std::vector<std::string>& files, const TrustedFolders& trusted);
