#include "start_record.h"

#include <windows.h>

#include <string>

#include "install/wide_text_win.h"

namespace {

std::string ShowStateText() {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return "default";
    return std::to_string(startup.wShowWindow);
}

} // namespace

void RecordHowStarted() {
    wchar_t file[MAX_PATH] = L"";
    const DWORD length =
        GetEnvironmentVariableW(Wide(START_RECORD_VARIABLE).c_str(), file, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    wchar_t program[MAX_PATH] = L"";
    const DWORD programLength = GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::string line = "process=" + std::to_string(GetCurrentProcessId()) +
                             "\tprogram=" + Utf8(std::wstring(program, programLength)) +
                             "\tshow=" + ShowStateText() +
                             "\tpriority=" + std::to_string(GetPriorityClass(GetCurrentProcess())) +
                             "\tcommand=" + Utf8(GetCommandLineW()) + "\r\n";
    // One write per start, appended, so that starts from several programs
    // and repeated starts all show.
    HANDLE out = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(out);
}
