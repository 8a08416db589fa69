#include "install/windows_names.h"

namespace {

// Device names are ASCII, so a byte-wise comparison is safe: no byte of a
// UTF-8 sequence is ASCII.
bool SameAsciiIgnoringCase(const std::string& text, const char* word) {
    size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return i == text.size() && word[i] == '\0';
}

} // namespace

bool IsWindowsDeviceName(const std::string& component) {
    std::string base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices)
        if (SameAsciiIgnoringCase(base, device)) return true;
    if (base.size() < 4) return false;
    const std::string prefix = base.substr(0, 3);
    if (!SameAsciiIgnoringCase(prefix, "COM") && !SameAsciiIgnoringCase(prefix, "LPT"))
        return false;
    const std::string number = base.substr(3);
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}
