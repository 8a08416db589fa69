#include "stand_in_program.h"

#include <string>

#include "install/wide_text_win.h"

namespace stand_in {
namespace {

const wchar_t kRecordVariable[] = L"TESSARINE_STAND_IN_RECORD";
const DWORD kAwaitMs = 60000;

std::string ShowStateText() {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return "default";
    return std::to_string(startup.wShowWindow);
}

// Runs before main: a copy started with the variable set notes its start
// and ends, and no test ever runs in it.
bool ActAsStandIn() {
    wchar_t file[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(kRecordVariable, file, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    wchar_t program[MAX_PATH] = L"";
    const DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::string line = std::to_string(GetCurrentProcessId()) + "\t" +
                             Utf8(std::wstring(program, programLength)) + "\t" + ShowStateText() +
                             "\t" + Utf8(GetCommandLineW()) + "\n";
    // The test reads the record while copies write to it; an open that meets
    // another's is tried again.
    HANDLE out = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 500 && out == INVALID_HANDLE_VALUE; ++attempt) {
        out = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) Sleep(10);
    }
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(out);
    }
    ExitProcess(0);
}

const bool kActedAsStandIn = ActAsStandIn();

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; fields.size() < 3 && (tab = line.find('\t', start)) != std::string::npos;
         start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

Record::Record() : file_(folder_.path + "starts.txt") {
    (void)kActedAsStandIn;
    SetEnvironmentVariableW(kRecordVariable, Wide(file_).c_str());
}

Record::~Record() { SetEnvironmentVariableW(kRecordVariable, nullptr); }

bool Record::Place(const std::string& path) const {
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryW(Wide(path.substr(0, at)).c_str(), nullptr);
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return CopyFileW(self, Wide(path).c_str(), FALSE) != 0;
}

std::vector<Start> Record::Starts() const {
    std::vector<Start> starts;
    // Read shared for writing, so that a copy starting now can still note itself.
    const std::string bytes = test_files::ReadFileBytes(file_);
    // A line is whole once its line feed is there.
    for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::vector<std::string> fields = Fields(bytes.substr(start, end - start));
        if (fields.size() != 4) continue;
        starts.push_back(
            {static_cast<DWORD>(std::stoul(fields[0])), fields[1], fields[2], fields[3]});
    }
    return starts;
}

bool Record::AwaitStarts(size_t count) const {
    const DWORD begun = GetTickCount();
    std::vector<Start> starts;
    while ((starts = Starts()).size() < count) {
        if (GetTickCount() - begun > kAwaitMs) return false;
        Sleep(20);
    }
    // A copy ends right after its note; its file can be removed only then.
    for (const Start& start : starts) {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, start.process);
        if (process == nullptr) continue; // ended already
        const DWORD waited = WaitForSingleObject(process, kAwaitMs);
        CloseHandle(process);
        if (waited != WAIT_OBJECT_0) return false;
    }
    return true;
}

} // namespace stand_in
