// The DDE tests' servers (the test server, built as progman.exe beside the
// test program): started with options, or prepared for a start of "PROGMAN"
// by name, all writing to one log, and all ended when a test ends.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_files_win.h"

namespace dde_test {

using Lines = std::vector<std::string>;

const char kServerClass[] = "TsrTestDdeServer";
const DWORD kServerStartMs = 20000;

inline std::string ProgramFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}

inline std::string ShortPath(const std::string& path) {
    char shortPath[MAX_PATH] = "";
    const DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    return length > 0 && length < MAX_PATH ? shortPath : path;
}

inline Lines SplitLines(const std::string& bytes) {
    Lines lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The window of the running test server of that name, or none.
inline HWND FindServer(const std::string& name) { return FindWindowA(kServerClass, name.c_str()); }

class TestServers {
  public:
    explicit TestServers(std::string log) : log_(std::move(log)) {
        SetEnvironmentVariableA("TSR_PROGMAN_OPTIONS", nullptr);
    }
    ~TestServers() { EndAll(); }

    // Starts a server with the given options and waits until it takes
    // messages.
    void Start(const std::string& options) {
        std::string commandLine =
            "\"" + ProgramFolder() + "progman.exe\" --log " + log_ + " " + options;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &started))
            << commandLine;
        WaitForInputIdle(started.hProcess, kServerStartMs);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    // The server that a start of "PROGMAN" by name will bring.
    void PrepareStartByName(const std::string& options) {
        SetEnvironmentVariableA("TSR_PROGMAN_OPTIONS", ("--log " + log_ + " " + options).c_str());
    }

    // Closes every server and waits until each has ended, so that the log
    // holds all they did; the next start by name is not prepared.
    void EndAll() {
        std::vector<HANDLE> processes;
        EnumWindows(CloseServer, reinterpret_cast<LPARAM>(&processes));
        for (HANDLE process : processes) {
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
        SetEnvironmentVariableA("TSR_PROGMAN_OPTIONS", nullptr);
    }

    Lines Log() const { return SplitLines(test_files::ReadFileBytes(log_)); }
    void ClearLog() const { DeleteFileA(log_.c_str()); }

  private:
    static BOOL CALLBACK CloseServer(HWND window, LPARAM processes) {
        char windowClass[64] = "";
        GetClassNameA(window, windowClass, sizeof windowClass);
        if (lstrcmpA(windowClass, kServerClass) != 0) return TRUE;
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id))
            reinterpret_cast<std::vector<HANDLE>*>(processes)->push_back(process);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return TRUE;
    }

    std::string log_;
};

} // namespace dde_test
