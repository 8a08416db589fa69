// Folders of the product and the moves of unpacked files. The relocation
// rules live in relocation.cpp; this file gives them the Windows file search
// (letter case ignored, short names matched) and the record on disk.
#include "install/folders.h"

#include <string>
#include <vector>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/install_record.h"
#include "install/list_entries.h"
#include "install/path_text.h"
#include "install/record_file.h"
#include "install/relocation.h"

namespace {

// One of these bits is enough to pass a found entry over; a read-only file still matches.
const DWORD kNeverMatched =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::string Expand(HWND dialog, const char* text) { return ExpandPathMacros(dialog, text); }

// Files and folders both count. A path whose attributes cannot be read is treated as absent.
bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateOneFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

// The last-write time of a file opened for reading, as the profile and
// newer-only rules compare it.
bool ReadLastWriteTime(const std::string& path, FILETIME& time) {
    // Sharing both reading and writing lets the open succeed while another program has the file
    // open for writing, provided that program shares reading.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // The outcome is kept in a variable so that the handle is closed whether or not the time could
    // be read.
    const bool read = GetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return read;
}

// What Copy knows of a destination at one moment. The data starts zeroed, so the fields are
// defined before the query fills them.
struct FileStamp {
    bool exists = false;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
};

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    stamp.exists = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &stamp.data) != 0;
    return stamp;
}

// Equal stamps are taken to mean that the file was not touched in between. Size alone would not
// do, since a rewrite can leave the same length.
bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.data.nFileSizeHigh == b.data.nFileSizeHigh &&
           a.data.nFileSizeLow == b.data.nFileSizeLow &&
           CompareFileTime(&a.data.ftLastWriteTime, &b.data.ftLastWriteTime) == 0;
}

// Gives the relocation rules their access to disk, record and macros. The dialog is held because
// both the record's path and macro expansion need it; each instance here lives for a single
// relocation call.
struct WindowsRelocationFiles : RelocationFiles {
    HWND dialog;
    explicit WindowsRelocationFiles(HWND d) : dialog(d) {}

    std::vector<FileMatch> FindFiles(const std::string& pattern) override {
        std::vector<FileMatch> matches;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        // A pattern without matches and a search that fails both give an empty list.
        if (search == INVALID_HANDLE_VALUE) return matches;
        do {
            // In a do-while loop, continue jumps to the condition, so FindNextFileA still moves on
            // to the next entry.
            if (found.dwFileAttributes & kNeverMatched) continue;
            // Widened before the shift, because shifting a 32-bit value by 32 is undefined. A high
            // part of 1 and a low part of 5 give 4294967301.
            const uint64_t size =
                (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            // The search reports the bare name without its folder, so the folder has to come from
            // the pattern.
            matches.push_back({found.cFileName, size});
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return matches;
    }
    bool Exists(const std::string& path) override { return PathExists(path); }
    bool IsNewer(const std::string& first, const std::string& second) override {
        return IsFileNewer(first.c_str(), second.c_str()) != 0;
    }
    bool Copy(const std::string& source, const std::string& destination) override {
        // Must be taken before the copy, which may overwrite the destination; it is what later
        // tells an untouched old file from a partial new one.
        const FileStamp before = StampOf(destination);
        if (CopyFileA(source.c_str(), destination.c_str(), FALSE)) return true;
        // Remove what the failed copy left, but not an earlier file it never
        // reached (an unreadable source must not cost the user the old one).
        const FileStamp after = StampOf(destination);
        // With an old file of 100 bytes, a copy that breaks off at 40 changes the stamp and the
        // remainder is deleted. If the source could not be opened, the stamps agree and the old
        // file stays. A folder of that name is never deleted.
        if (after.exists && !(after.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !SameStamp(before, after))
            DeleteFileA(destination.c_str());
        return false;
    }
    void Delete(const std::string& path) override { DeleteFileA(path.c_str()); }
    void RecordMove(const std::string& source, const std::string& destination) override {
        RecordRelocation(GetRecordPath(dialog), source, destination);
    }
    std::string ExpandMacros(const std::string& text) override {
        return Expand(dialog, text.c_str());
    }
};

} // namespace

void CreateConfigFolder(HWND dialog) {
    std::string folder = Expand(dialog, "%%CONFIGFOLDER%%");
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    CreateOneFolder(folder);
}

void CreateConfigSubfolder(HWND dialog, const char* name) {
    const std::string folder =
        WithFinalBackslash(Expand(dialog, "%%CONFIGFOLDER%%")) + (name != nullptr ? name : "");
    CreateOneFolder(folder);
}

// Brings the legacy profile over when there is no profile yet or the legacy one was written later.
// The result 1 means both paths could be judged, not that a copy took place.
int MigrateProfileFile(HWND dialog) {
    const std::string legacy = Expand(dialog, kProduct.LegacyProfileFile);
    const std::string profile = Expand(dialog, kProduct.ProfileFile);
    if (!PathExists(legacy)) return 0;
    if (!PathExists(profile)) {
        CopyFileA(legacy.c_str(), profile.c_str(), FALSE);
        return 1;
    }
    FILETIME legacyTime, profileTime;
    // Without both times there is no telling which file is newer, so the existing profile is kept.
    if (!ReadLastWriteTime(legacy, legacyTime) || !ReadLastWriteTime(profile, profileTime))
        return 0;
    // Strictly later: with equal times the profile stays as it is.
    if (CompareFileTime(&legacyTime, &profileTime) > 0)
        CopyFileA(legacy.c_str(), profile.c_str(), FALSE);
    return 1;
}

int CreateFolderPath(const char* path) {
    if (path == nullptr) return 0;
    const std::string text = path;
    for (const std::string& level : FolderPathLevels(text))
        CreateOneFolder(level);
    std::string folder = text;
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    // Success is judged by what exists now, not by the creation calls, so a path that was already
    // complete also gives 1, while a plain file of that name gives 0.
    return !folder.empty() && IsFolder(folder) ? 1 : 0;
}

int CreateFolderList(HWND dialog, const char* list) {
    for (const std::string& entry : SplitListEntries(list)) {
        const std::string folder = Expand(dialog, entry.c_str());
        CreateOneFolder(folder);
        // The expanded path is recorded, so the record can be read without expanding macros again.
        AppendRecordEntry(dialog, (kRecordTagMkdir + folder).c_str());
    }
    return 1;
}

// Null, missing or unreadable files and equal times all give 0, so a newer-only move needs proof
// that the first file is later.
int IsFileNewer(const char* first, const char* second) {
    if (first == nullptr || second == nullptr) return 0;
    if (!PathExists(first) || !PathExists(second)) return 0;
    FILETIME firstTime, secondTime;
    if (!ReadLastWriteTime(first, firstTime) || !ReadLastWriteTime(second, secondTime)) return 0;
    return CompareFileTime(&firstTime, &secondTime) > 0 ? 1 : 0;
}

int RelocateByPattern(HWND dialog, const char* pattern, const char* destination, int newerOnly) {
    if (pattern == nullptr || destination == nullptr) return 0;
    WindowsRelocationFiles files(dialog);
    // The result is the one RelocateMatches returns; any nonzero newerOnly turns the time test on.
    return RelocateMatches(files, pattern, destination, newerOnly != 0);
}

int ApplyRelocationList(HWND dialog, const char* list, RelocationMode mode) {
    WindowsRelocationFiles files(dialog);
    return ApplyRelocationEntries(files, list, mode == kRequiredRelocation);
}
