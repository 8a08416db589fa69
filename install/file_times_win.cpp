/*
 * Reads a file's attributes, size and last-write time into one stamp, which the other functions
 * compare without going back to the disk.
 */
#include "install/file_times_win.h"

#include "install/wide_text_win.h"

FileStamp ReadFileStamp(const std::string& path) {
    FileStamp stamp;
    stamp.exists =
        GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &stamp.data) != 0;
    return stamp;
}

// Existence is compared too, so a missing file never equals an existing empty one.
bool SameFileStamp(const FileStamp& first, const FileStamp& second) {
    return first.exists == second.exists && first.data.nFileSizeHigh == second.data.nFileSizeHigh &&
           first.data.nFileSizeLow == second.data.nFileSizeLow &&
           CompareFileTime(&first.data.ftLastWriteTime, &second.data.ftLastWriteTime) == 0;
}

bool IsPlainFile(const FileStamp& stamp) {
    return stamp.exists && !(stamp.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Equal times give false, as does a missing file.
bool IsWrittenLater(const FileStamp& first, const FileStamp& second) {
    return IsPlainFile(first) && IsPlainFile(second) &&
           CompareFileTime(&first.data.ftLastWriteTime, &second.data.ftLastWriteTime) > 0;
}
