// The folder that holds the running program, for finding the product's
// other files: the product's programs are started with the caller's current
// folder, not their own.
#pragma once

#include <string>

// The folder as UTF-8, ending in a backslash; empty when the system gives no
// path within MAX_PATH characters.
std::string ProgramFolder();
