#include "shell/command_line.h"

#include <cstring>

int HasCdRomSwitch(const char* arguments) {
    if (arguments == nullptr || *arguments == '\0') return 0;
    return std::strstr(arguments, "/CD") != nullptr ? 1 : 0;
}
