#include "start_records.h"

#include <cstdlib>

#include "scenario_support.h"

namespace {

const char kRecordVariable[] = "BRIGHTMOSS_START_RECORD";
const DWORD kPollMs = 20;

// A line of the record (UTF-8) in the ANSI code page, in which the scenarios
// keep their paths. Read here with the system's own conversions rather than
// the product's, which the record is a check of. A line with a letter the
// code page lacks stays UTF-8: no path of an ANSI scenario can match it.
std::string InScenarioCodePage(const std::string& utf8) {
    if (utf8.empty()) return utf8;
    const int size = static_cast<int>(utf8.size());
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (units <= 0) return utf8;
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, &wide[0], units);
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units,
                                           nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy) return utf8;
    std::string ansi(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, &ansi[0], length, nullptr,
                        nullptr);
    return ansi;
}

// "key=value" fields split at tabs; the command line comes last and is taken
// whole.
bool ParseRecord(const std::string& line, StartRecord& record) {
    size_t at = 0;
    while (at < line.size()) {
        const size_t equals = line.find('=', at);
        if (equals == std::string::npos) return false;
        const std::string key = line.substr(at, equals - at);
        if (key == "command") {
            record.commandLine = line.substr(equals + 1);
            return true;
        }
        size_t end = line.find('\t', equals);
        if (end == std::string::npos) end = line.size();
        const std::string value = line.substr(equals + 1, end - equals - 1);
        if (key == "process") record.process = strtoul(value.c_str(), nullptr, 10);
        if (key == "program") record.program = value;
        if (key == "show") record.show = value;
        if (key == "priority") record.priority = strtoul(value.c_str(), nullptr, 10);
        at = end + 1;
    }
    return false;
}

} // namespace

std::string UseFreshStartRecord() {
    const std::string file = TempFolder() + "started-programs.txt";
    DeleteFileA(file.c_str());
    SetEnvironmentVariableA(kRecordVariable, file.c_str());
    return file;
}

std::vector<StartRecord> ReadStartRecords(const std::string& file) {
    std::vector<StartRecord> records;
    std::string bytes;
    if (!ReadFileBytes(file, bytes)) return records;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        StartRecord record;
        if (ParseRecord(InScenarioCodePage(bytes.substr(start, end - start)), record))
            records.push_back(record);
    }
    return records;
}

bool WaitForStart(const std::string& file, size_t index, StartRecord& record, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        const std::vector<StartRecord> records = ReadStartRecords(file);
        if (records.size() > index) {
            record = records[index];
            return true;
        }
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(kPollMs);
    }
}

bool SamePath(const std::string& a, const std::string& b) {
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

bool PlaceStartedProgram(const std::string& path) {
    char variable[MAX_PATH] = "";
    GetEnvironmentVariableA("TESSARINE_STARTED_PROGRAM", variable, MAX_PATH);
    const std::string source = UnixToWindowsPath(variable);
    return !source.empty() && MakeFolders(path.substr(0, path.rfind('\\'))) &&
           CopyFileA(source.c_str(), path.c_str(), FALSE);
}
