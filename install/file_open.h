// Files opened by UTF-8 path. On Windows the C runtime's narrow calls would
// take the path in the ANSI code page, which has no form for most names.
#pragma once

#include <cstdio>
#include <string>

FILE* OpenUtf8File(const std::string& path, const char* mode);
bool RemoveUtf8File(const std::string& path);
