// Files of the tests that run under Wine: whole-file reads and writes, a
// scratch folder and a saved file that come back as they were. Paths are
// UTF-8 and go to the system's UTF-16 calls, so that a name beyond the ANSI
// code page reaches the disk as it is.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "install/wide_text_win.h"

namespace test_files {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    // Shared for writing too: the file may be one that a started program
    // still holds open.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Makes or replaces the file with exactly these bytes.
inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// The temporary folder, ending in a backslash.
inline std::string TempFolder() {
    wchar_t folder[MAX_PATH + 1] = L"";
    GetTempPathW(MAX_PATH + 1, folder);
    return Utf8(folder);
}

// A file or a folder.
inline bool Exists(const std::string& path) {
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Sets the last-write time to a fixed moment (16 April 2008, 07:23:08 UTC)
// plus the minutes, so that the times of several files compare exactly.
inline bool SetWriteTime(const std::string& path, int minutesAfterBase) {
    const SYSTEMTIME base = {2008, 4, 0, 16, 7, 23, 8, 0};
    FILETIME time;
    SystemTimeToFileTime(&base, &time);
    ULARGE_INTEGER t{{time.dwLowDateTime, time.dwHighDateTime}};
    t.QuadPart += static_cast<ULONGLONG>(minutesAfterBase) * 60 * 10000000;
    time = {t.LowPart, t.HighPart};
    HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool set = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return set;
}

// Removes a folder (with or without its final backslash) and everything
// below it, read-only and hidden files too. Links are followed: a tree that
// holds Unix links goes with unix_programs::RemoveTreeWithoutFollowingLinks.
inline void RemoveTree(std::string folder) {
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = Utf8(found.cFileName);
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(Wide(path).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(Wide(folder).c_str());
}

// A fresh folder under the temporary folder, removed with its contents.
struct ScratchFolder {
    std::string path; // ends in a backslash
    explicit ScratchFolder(const char* name) {
        path = TempFolder() + name + std::to_string(GetCurrentProcessId()) + "\\";
        RemoveTree(path);
        CreateDirectoryW(Wide(path).c_str(), nullptr);
    }
    ~ScratchFolder() { RemoveTree(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A file of the prefix that a test changes, put back as it was (or removed)
// when the test ends.
struct SavedFile {
    std::string path;
    bool existed;
    std::string bytes;
    explicit SavedFile(std::string p)
        : path(std::move(p)), existed(Exists(path)), bytes(ReadFileBytes(path)) {}
    ~SavedFile() {
        if (existed)
            WriteFileBytes(path, bytes);
        else
            DeleteFileW(Wide(path).c_str());
    }
    SavedFile(const SavedFile&) = delete;
    SavedFile& operator=(const SavedFile&) = delete;
};

} // namespace test_files
