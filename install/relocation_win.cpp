// The moves of unpacked files. The relocation rules live in relocation.cpp;
// this file gives them the Windows file search (letter case ignored, short
// names matched), the copy and the record on disk.
#include "install/relocation_win.h"

#include <string>
#include <vector>

#include "config/path_macros_win.h"
#include "install/file_times_win.h"
#include "install/install_record_win.h"
#include "install/path_text.h"
#include "install/relocation.h"
#include "install/wide_text_win.h"

namespace {

const DWORD kNeverMatched =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

struct WindowsRelocationFiles : RelocationFiles {
    HWND dialog;
    explicit WindowsRelocationFiles(HWND d) : dialog(d) {}

    std::vector<FileMatch> FindFiles(const std::string& pattern) override {
        std::vector<FileMatch> matches;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return matches;
        do {
            if (found.dwFileAttributes & kNeverMatched) continue;
            const uint64_t size =
                (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            matches.push_back({Utf8(found.cFileName), size});
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return matches;
    }
    bool Exists(const std::string& path) override {
        return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    bool IsNewer(const std::string& first, const std::string& second) override {
        return IsFileNewer(first.c_str(), second.c_str()) != 0;
    }
    bool Copy(const std::string& source, const std::string& destination) override {
        // As Windows without the long-path form: no file beyond the path limit
        // (Wine would make one).
        if (Utf16Length(destination) > kPathLengthLimit) return false;
        const FileStamp before = ReadFileStamp(destination);
        if (CopyFileW(Wide(source).c_str(), Wide(destination).c_str(), FALSE)) return true;
        // Remove what the failed copy left, but not an earlier file it never
        // reached (an unreadable source must not cost the user the old one).
        const FileStamp after = ReadFileStamp(destination);
        if (IsPlainFile(after) && !SameFileStamp(before, after))
            DeleteFileW(Wide(destination).c_str());
        return false;
    }
    void Delete(const std::string& path) override { DeleteFileW(Wide(path).c_str()); }
    void RecordMove(const std::string& source, const std::string& destination) override {
        RecordMovedFile(dialog, source, destination);
    }
    std::string ExpandMacros(const std::string& text) override {
        return ExpandedText(dialog, text.c_str());
    }
};

} // namespace

int IsFileNewer(const char* first, const char* second) {
    if (first == nullptr || second == nullptr) return 0;
    return IsWrittenLater(ReadFileStamp(first), ReadFileStamp(second)) ? 1 : 0;
}

int ApplyRelocationList(HWND dialog, const char* list, RelocationMode mode) {
    WindowsRelocationFiles files(dialog);
    return ApplyRelocationEntries(files, list, mode == kRequiredRelocation);
}
