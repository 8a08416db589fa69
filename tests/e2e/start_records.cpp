#include "start_records.h"

#include <cstdlib>

#include "scenario_support.h"

namespace {

const char kRecordVariable[] = "BRIGHTMOSS_START_RECORD";
const DWORD kPollMs = 20;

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
        if (ParseRecord(bytes.substr(start, end - start), record)) records.push_back(record);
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
