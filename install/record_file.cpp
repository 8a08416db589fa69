#include "install/record_file.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "config/path_macros.h"
#include "install/file_open.h"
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
    FILE* file = OpenUtf8File(recordPath, "r+b");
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
long FindLiveEntry(const std::string& bytes, const std::string& path, AnsiCodePage& codePage) {
    const bool marked = IsMarkedUtf8(bytes);
    const size_t start = marked ? 3 : 0;
    for (const RecordLine& line : SplitRecordLines(bytes.substr(start))) {
        if (line.empty || line.flag == kCancelledFlag) continue;
        std::string text = line.text;
        if (!marked && !codePage.ToUtf8(line.text, text)) continue;
        if (SameUtf8PathIgnoringCase(text, path)) return static_cast<long>(start + line.offset);
    }
    return -1;
}

// The record's bytes turned into UTF-8 after the byte-order mark, written over
// the old ones. The file is first grown to its new length, where a full disk
// would stop it: writing over bytes it already has cannot fail for want of
// room, so the record is either as it was or whole in its new form.
bool MarkRecordAsUtf8(FILE* file, const std::string& bytes, AnsiCodePage& codePage) {
    std::string text;
    if (!codePage.ToUtf8(bytes, text)) return false;
    const std::string marked = kUtf8ByteOrderMark + text;
    return AppendWhole(file, std::string(marked.size() - bytes.size(), '\0')) &&
           fseek(file, 0, SEEK_SET) == 0 &&
           fwrite(marked.data(), 1, marked.size(), file) == marked.size();
}

// Text for the record as it stands: in its code page while it is in one and
// the text has a form there; otherwise the record becomes UTF-8 first.
bool EncodeForRecord(FILE* file, const std::string& text, AnsiCodePage& codePage,
                     std::string& encoded) {
    std::string bytes;
    if (!IsUtf8Text(text) || !ReadWholeFile(file, bytes)) return false;
    if (IsMarkedUtf8(bytes)) {
        encoded = text;
        return true;
    }
    if (codePage.FromUtf8(text, encoded)) return true;
    encoded = text;
    return MarkRecordAsUtf8(file, bytes, codePage);
}

bool AppendToRecord(const std::string& recordPath, const std::string& text,
                    AnsiCodePage& codePage) {
    FILE* file = OpenRecord(recordPath);
    if (file == nullptr) return false;
    std::string encoded;
    const bool written =
        EncodeForRecord(file, text, codePage, encoded) && AppendWhole(file, encoded);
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
    FILE* file = OpenUtf8File(path, "wb");
    if (file == nullptr) return false;
    // Flushed first: some C runtimes' fclose does not report a failed flush.
    const bool written =
        fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && fflush(file) == 0;
    if (fclose(file) == 0 && written) return true;
    // A cut-off file would pass for a whole log or record (on a full disk it
    // is even empty): what cannot be written whole is not left at all.
    RemoveUtf8File(path);
    return false;
}

bool ReadRecordFile(const std::string& recordPath, std::string& bytes) {
    FILE* file = OpenUtf8File(recordPath, "rb");
    if (file == nullptr) return false;
    const bool read = ReadWholeFile(file, bytes);
    fclose(file);
    return read;
}

bool ReadRecordText(const std::string& recordPath, AnsiCodePage& codePage, std::string& text) {
    std::string bytes;
    return ReadRecordFile(recordPath, bytes) && DecodeTextFile(bytes, codePage, text);
}

bool AppendRecordEntryTo(const std::string& recordPath, const std::string& entry,
                         AnsiCodePage& codePage) {
    return AppendToRecord(recordPath, kLiveFlag + entry + kLineEnd + kLineEnd, codePage);
}

bool AppendRecordLinesTo(const std::string& recordPath, const std::vector<std::string>& lines,
                         AnsiCodePage& codePage) {
    std::string text;
    for (const std::string& line : lines)
        text += kLiveFlag + line + kLineEnd;
    return AppendToRecord(recordPath, text, codePage);
}

bool RecordRelocation(const std::string& recordPath, const std::string& source,
                      const std::string& destination, AnsiCodePage& codePage) {
    FILE* file = OpenRecord(recordPath);
    if (file == nullptr) return false;
    std::string encoded, bytes;
    // The destination first: should it not fit, the source's entry stays live
    // and the record still names where the file is.
    bool ok = EncodeForRecord(file, kLiveFlag + destination + kLineEnd, codePage, encoded) &&
              ReadWholeFile(file, bytes) && AppendWhole(file, encoded);
    if (ok) {
        const long cancelled = FindLiveEntry(bytes, source, codePage);
        if (cancelled >= 0)
            ok = fseek(file, cancelled, SEEK_SET) == 0 && fputc(kCancelledFlag, file) != EOF;
    }
    return fclose(file) == 0 && ok;
}
