// Names to which Windows gives a meaning of its own in any folder.
#pragma once
#include <string>

// True when the path component (no separator in it) names a device: CON,
// PRN, AUX, NUL, CONIN$, CONOUT$, COM and LPT with a digit or a superscript
// one, in any letter case, also with an extension and with blanks before the
// extension. Opening one talks to the device instead of a file.
bool IsWindowsDeviceName(const std::string& component);
