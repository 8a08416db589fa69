#include "start_record.h"

#include <windows.h>

#include <string>

namespace {

std::string ShowStateText() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return "default";
    return std::to_string(startup.wShowWindow);
}

} // namespace

void RecordHowStarted() {
    char file[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA(START_RECORD_VARIABLE, file, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    const std::string line = "process=" + std::to_string(GetCurrentProcessId()) +
                             "\tprogram=" + program + "\tshow=" + ShowStateText() +
                             "\tpriority=" + std::to_string(GetPriorityClass(GetCurrentProcess())) +
                             "\tcommand=" + GetCommandLineA() + "\r\n";
    // One write per start, appended, so that starts from several programs
    // and repeated starts all show.
    HANDLE out = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(out);
}
