// The install folder made with every level above it.
#pragma once

// Nonzero when the whole path exists as a folder afterwards.
int CreateFolderPath(const char* path);
