// Programs of the product that still run when the user has asked for the
// removal (the card viewer the installer left open, say): a running
// program's file cannot be deleted, so each is asked to close first.
#pragma once

#include <string>

// Posts WM_CLOSE to the windows of every process whose program file lies in
// the install folder and waits a few seconds for them to end; one that stays
// keeps its file in use, which then goes at the next start.
void CloseProductPrograms(const std::string& installPath);
