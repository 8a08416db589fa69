// The folder that holds the running program, for finding the product's
// other files: the product's programs are started with the caller's current
// folder, not their own.
#pragma once

// Writes the folder, ending in a backslash, into folder (MAX_PATH characters).
void GetProgramFolder(char* folder);
