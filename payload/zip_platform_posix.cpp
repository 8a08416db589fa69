// The reader's system services on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "payload/zip_platform.h"

// Puts POSIX descriptors, signals and stdio behind the interface the archive reader calls. A
// descriptor from either open function serves the read, write, seek and time functions until
// CloseFile ends its use. Failures to open, read, write or seek show in the return value: -1,
// false or a short count.
const char kFolderSeparator = '/';
const bool kWindowsNameRules = false;
// A handler that exits with status 0 would turn a crash into success for every
// tool, test and fuzzer that runs the reader here.
const bool kExitOnSignalsByDefault = false;

bool QueryFileStatus(const char* path, int64_t* length, bool* isFolder) {
    struct stat status;
    if (stat(path, &status) != 0) return false;
    *length = static_cast<int64_t>(status.st_size);
    *isFolder = S_ISDIR(status.st_mode);
    return true;
}

int OpenArchiveFile(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

int CreateOutputFile(const char* path) {
    // An existing file is emptied first; the umask narrows mode 0666.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool SetUntranslatedMode(int) { return true; }

// Loops because read may deliver less than asked. With 500 bytes left, a request for 2048 returns
// 500 and the next returns 0.
int ReadFileBytes(int handle, void* buffer, int count) {
    char* p = static_cast<char*>(buffer);
    int total = 0;
    while (total < count) {
        ssize_t got = read(handle, p + total, static_cast<size_t>(count - total));
        if (got < 0 && errno == EINTR) continue;
        // Bytes already read outrank the error, so -1 means that nothing was read.
        if (got < 0) return total > 0 ? total : -1;
        if (got == 0) break;
        total += static_cast<int>(got);
    }
    return total;
}

// A result below count means failure; FlushWriteBehind relies on that.
int WriteFileBytes(int handle, const void* data, int count) {
    const char* p = static_cast<const char*>(data);
    int total = 0;
    while (total < count) {
        ssize_t put = write(handle, p + total, static_cast<size_t>(count - total));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        total += static_cast<int>(put);
    }
    return total;
}

bool SeekFile(int handle, int64_t position) {
    return lseek(handle, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

void CloseFile(int handle) { close(handle); }

// Call after the last write, since a later one would renew the time.
void SetFileLastWriteTime(int handle, const CivilTime& localTime) {
    struct tm fields;
    std::memset(&fields, 0, sizeof fields);
    // struct tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    fields.tm_year = localTime.year - 1900;
    fields.tm_mon = localTime.month - 1;
    fields.tm_mday = localTime.day;
    fields.tm_hour = localTime.hour;
    fields.tm_min = localTime.minute;
    fields.tm_sec = localTime.second;
    // Lets mktime work out whether daylight saving time applied on that date.
    fields.tm_isdst = -1;
    time_t when = mktime(&fields);
    if (when == static_cast<time_t>(-1)) return;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    futimens(handle, times);
}

namespace {
void ExitOnSignal(int) { std::exit(0); }
} // namespace

void InstallExitOnSignals() {
    std::signal(SIGINT, ExitOnSignal);
    std::signal(SIGTERM, ExitOnSignal);
    std::signal(SIGSEGV, ExitOnSignal);
}

bool ReadReplyLine(FILE* source, char* buffer, int size) {
    std::fflush(stderr);
    // Reading into a local line keeps the caller's previous reply when fgets fails; ScreenMember
    // reuses that answer.
    char line[64];
    if (size > static_cast<int>(sizeof line)) size = static_cast<int>(sizeof line);
    if (!std::fgets(line, size, source ? source : stdin)) return false;
    std::memcpy(buffer, line, std::strlen(line) + 1);
    return true;
}

void WriteWarningText(FILE* target, const char* text) {
    if (!target) target = stderr;
    std::fputs(text, target);
    std::fflush(target);
}

void FlushStandardError() { std::fflush(stderr); }
