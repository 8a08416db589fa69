/*
 * Reduces a path component to its base name and compares that with the reserved device names.
 */
#include "install/windows_names.h"

#include "install/path_text.h"

bool IsWindowsDeviceName(const std::string& component) {
    // Cuts at the first dot, not the last: "nul .tar.gz" becomes "nul " and then "nul".
    std::string base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices)
        if (SamePathIgnoringCase(base, device)) return true;
    if (base.size() < 4) return false;
    const std::string prefix = base.substr(0, 3);
    if (!SamePathIgnoringCase(prefix, "COM") && !SamePathIgnoringCase(prefix, "LPT")) return false;
    const std::string number = base.substr(3);
    // Superscript digits are two bytes in UTF-8, hence the string comparisons; "COM10" is not a
    // device.
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}
