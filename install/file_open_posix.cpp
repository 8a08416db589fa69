/*
 * Passes the path's bytes unchanged to the C runtime calls.
 */
#include "install/file_open.h"

FILE* OpenUtf8File(const std::string& path, const char* mode) { return fopen(path.c_str(), mode); }

bool RemoveUtf8File(const std::string& path) { return remove(path.c_str()) == 0; }
