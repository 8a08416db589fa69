// A file's size and last-write time, read one way for every rule that
// compares files: the profile migration, the newer-only moves and the copy
// that must not remove an earlier file it never reached.
#pragma once
#include <windows.h>

#include <string>

struct FileStamp {
    bool exists = false;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
};

FileStamp ReadFileStamp(const std::string& path);

// Same existence, size and last-write time.
bool SameFileStamp(const FileStamp& first, const FileStamp& second);

// Exists and is no folder: a folder's time is never compared.
bool IsPlainFile(const FileStamp& stamp);

// True when both are plain files and first was written later than second.
bool IsWrittenLater(const FileStamp& first, const FileStamp& second);
