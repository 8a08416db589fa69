// Programs of the installation that still run when the user has asked for
// the removal (the card viewer the installer left open, say): a running
// program's file cannot be deleted, so each is asked to close first.
#pragma once

#include <string>
#include <vector>

// Asks every process whose program file is one of the given files (compared
// as objects, so another spelling of the same file counts) to close, by
// WM_CLOSE to its top-level windows, and waits a few seconds for them to
// end. A program that has only just started gets its windows first. One
// that stays keeps its file, which is then left and named.
void CloseInstalledPrograms(const std::vector<std::string>& files);
