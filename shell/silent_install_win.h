// An installation without a person at the screen ("/S"): no shell window, no
// wizard, no message box. It runs the wizard's default installation on a
// window that is never shown, which holds what the install steps read from
// the wizard (the path box, the option boxes, the progress list).
#pragma once

#include <windows.h>

#include <string>

// Runs it and returns its exit status (install/install_outcome.h).
int RunSilentInstallation(HINSTANCE instance, const std::string& arguments);
