#include "install/record_file.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "config/path_macros.h"
#include "install/path_text.h"

namespace {

const char kLineEnd[] = "\r\n";
const char kLiveFlag = kRecordLiveFlag;
const char kCancelledFlag = kRecordCancelledFlag;

std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Opens an existing record for reading and writing, unbuffered: every write
// reaches the file at once, so a failed one leaves nothing behind to be
// written later. A missing record stays missing.
FILE* OpenRecord(const std::string& recordPath) {
    FILE* file = fopen(recordPath.c_str(), "r+b");
    if (file != nullptr && setvbuf(file, nullptr, _IONBF, 0) != 0) {
        fclose(file);
        return nullptr;
    }
    return file;
}

// Puts line at the end of the record whole, or leaves the record as it was: a
// cut line (on a full disk) would name a file that was never made.
bool AppendWhole(FILE* file, const std::string& line) {
    if (fseek(file, 0, SEEK_END) != 0) return false;
    const long end = ftell(file);
    if (end < 0) return false;
    if (fwrite(line.data(), 1, line.size(), file) == line.size()) return true;
    clearerr(file);
#ifdef _WIN32
    _chsize(_fileno(file), end);
#else
    if (ftruncate(fileno(file), end) != 0) return false;
#endif
    return false;
}

bool ReadWholeFile(FILE* file, std::string& bytes) {
    if (fseek(file, 0, SEEK_END) != 0) return false;
    const long size = ftell(file);
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<size_t>(size));
    return size == 0 || fread(&bytes[0], 1, bytes.size(), file) == bytes.size();
}

// Offset of the first live line whose text after the flag column equals
// path, or -1.
long FindLiveEntry(const std::string& bytes, const std::string& path) {
    for (const RecordLine& line : SplitRecordLines(bytes)) {
        if (!line.empty && line.flag != kCancelledFlag && SamePathIgnoringCase(line.text, path))
            return static_cast<long>(line.offset);
    }
    return -1;
}

bool AppendToRecord(const std::string& recordPath, const std::string& text) {
    FILE* file = OpenRecord(recordPath);
    if (file == nullptr) return false;
    const bool written = AppendWhole(file, text);
    return fclose(file) == 0 && written;
}

} // namespace

std::string RecordHeaderText(const std::string& timeStamp, const std::string& profileFile,
                             const std::string& installPath, const std::string& recordName,
                             const std::string& application) {
    std::string text;
    text += kCancelledFlag + std::string(kRecordTitle) + kLineEnd;
    text += kCancelledFlag + timeStamp + kLineEnd;
    text += kLiveFlag + std::string(kRecordTagIniFile) + profileFile + kLineEnd;
    text +=
        kLiveFlag + std::string(kRecordTagInstallPath) + WithFinalBackslash(installPath) + kLineEnd;
    text += kLiveFlag + recordName + kLineEnd;
    text += kLiveFlag + std::string(kRecordTagApplication) + application + kLineEnd;
    return text;
}

std::string InstallLogText(const std::string& productName, const std::vector<std::string>& lines) {
    std::string text = "Installation log for " + productName + "\n\n";
    for (const std::string& line : lines) {
        if (!line.empty()) text += line + "\n";
    }
    return WithCrLf(text);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // Flushed first: some C runtimes' fclose does not report a failed flush.
    const bool written =
        fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && fflush(file) == 0;
    if (fclose(file) == 0 && written) return true;
    // A cut-off file would pass for a whole log or record (on a full disk it
    // is even empty): what cannot be written whole is not left at all.
    remove(path.c_str());
    return false;
}

bool ReadRecordFile(const std::string& recordPath, std::string& bytes) {
    FILE* file = fopen(recordPath.c_str(), "rb");
    if (file == nullptr) return false;
    const bool read = ReadWholeFile(file, bytes);
    fclose(file);
    return read;
}

bool AppendRecordEntryTo(const std::string& recordPath, const std::string& entry) {
    return AppendToRecord(recordPath, kLiveFlag + entry + kLineEnd + kLineEnd);
}

bool AppendRecordLinesTo(const std::string& recordPath, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += kLiveFlag + line + kLineEnd;
    return AppendToRecord(recordPath, text);
}

bool RecordRelocation(const std::string& recordPath, const std::string& source,
                      const std::string& destination) {
    FILE* file = OpenRecord(recordPath);
    if (file == nullptr) return false;
    std::string bytes;
    // The destination first: should it not fit, the source's entry stays live
    // and the record still names where the file is.
    bool ok = ReadWholeFile(file, bytes) && AppendWhole(file, kLiveFlag + destination + kLineEnd);
    if (ok) {
        const long cancelled = FindLiveEntry(bytes, source);
        if (cancelled >= 0)
            ok = fseek(file, cancelled, SEEK_SET) == 0 && fputc(kCancelledFlag, file) != EOF;
    }
    return fclose(file) == 0 && ok;
}
