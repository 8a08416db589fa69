// The installer's one command-line switch.
#pragma once

// 1 when the arguments (the text after the program's own name) contain "/CD"
// anywhere, letter case counting: "/CDROM" counts, "/cd" does not.
int HasCdRomSwitch(const char* arguments);
