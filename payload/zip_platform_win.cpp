// The reader's system services on Windows.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "install/wide_text_win.h"
#include "payload/zip_platform.h"

const char kFolderSeparator = '\\';
const bool kWindowsNameRules = true;
const bool kExitOnSignalsByDefault = true;

namespace {

// Paths are UTF-8; a name that is not (a member name in another encoding)
// names no file rather than one with stand-in characters.
bool SystemPath(const char* path, std::wstring& wide) {
    if (!IsUtf8Text(path)) return false;
    wide = Wide(path);
    return true;
}

} // namespace

bool QueryFileStatus(const char* path, int64_t* length, bool* isFolder) {
    std::wstring wide;
    struct _stati64 status;
    if (!SystemPath(path, wide) || _wstati64(wide.c_str(), &status) != 0) return false;
    *length = static_cast<int64_t>(status.st_size);
    *isFolder = (status.st_mode & _S_IFDIR) != 0;
    return true;
}

int OpenArchiveFile(const char* path) {
    std::wstring wide;
    return SystemPath(path, wide) ? _wopen(wide.c_str(), _O_RDONLY | _O_BINARY) : -1;
}

int CreateOutputFile(const char* path) {
    std::wstring wide;
    // Windows makes no file whose path passes MAX_PATH without the long-path
    // form; Wine would, and the file would be out of reach of most programs.
    if (!SystemPath(path, wide) || wide.size() >= MAX_PATH) return -1;
    return _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

bool SetUntranslatedMode(int handle) { return _setmode(handle, _O_BINARY) != -1; }

int ReadFileBytes(int handle, void* buffer, int count) {
    char* p = static_cast<char*>(buffer);
    int total = 0;
    while (total < count) {
        int got = _read(handle, p + total, static_cast<unsigned>(count - total));
        if (got < 0) return total > 0 ? total : -1;
        if (got == 0) break;
        total += got;
    }
    return total;
}

int WriteFileBytes(int handle, const void* data, int count) {
    return _write(handle, data, static_cast<unsigned>(count));
}

bool SeekFile(int handle, int64_t position) {
    return _lseeki64(handle, position, SEEK_SET) == position;
}

void CloseFile(int handle) { _close(handle); }

void SetFileLastWriteTime(int handle, const CivilTime& localTime) {
    SYSTEMTIME local;
    std::memset(&local, 0, sizeof local);
    local.wYear = static_cast<WORD>(localTime.year);
    local.wMonth = static_cast<WORD>(localTime.month);
    local.wDay = static_cast<WORD>(localTime.day);
    local.wHour = static_cast<WORD>(localTime.hour);
    local.wMinute = static_cast<WORD>(localTime.minute);
    local.wSecond = static_cast<WORD>(localTime.second);
    // The time zone's rules for that date, not today's offset, turn it into UTC.
    SYSTEMTIME universal;
    FILETIME written;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal)) return;
    if (!SystemTimeToFileTime(&universal, &written)) return;
    HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    if (file == INVALID_HANDLE_VALUE) return;
    SetFileTime(file, nullptr, nullptr, &written);
}

namespace {

void ExitOnSignal(int) { std::exit(0); }

// A GUI process has no console: its standard handles are missing unless the
// starter passed some on.
bool HasStandardHandle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void InstallExitOnSignals() {
    std::signal(SIGINT, ExitOnSignal);
    std::signal(SIGTERM, ExitOnSignal);
    std::signal(SIGSEGV, ExitOnSignal);
}

bool ReadReplyLine(FILE* source, char* buffer, int size) {
    FlushStandardError();
    if (!source) {
        if (!HasStandardHandle(STD_INPUT_HANDLE) || _fileno(stdin) < 0) return false;
        source = stdin;
    }
    char line[64];
    if (size > static_cast<int>(sizeof line)) size = static_cast<int>(sizeof line);
    if (!std::fgets(line, size, source)) return false;
    std::memcpy(buffer, line, std::strlen(line) + 1);
    return true;
}

void WriteWarningText(FILE* target, const char* text) {
    if (!target) {
        if (!HasStandardHandle(STD_ERROR_HANDLE) || _fileno(stderr) < 0) return;
        target = stderr;
    }
    std::fputs(text, target);
    std::fflush(target);
}

void FlushStandardError() {
    if (HasStandardHandle(STD_ERROR_HANDLE) && _fileno(stderr) >= 0) std::fflush(stderr);
}
