// Tests that run under Wine reach the Unix side of the machine: a Windows
// path's Unix name, Unix programs started as Windows ones are, and the
// symbolic links that a user of the machine can make (Wine shows them
// without a reparse attribute on their handles). Windows paths in UTF-8.
// Self-contained, with its own conversion: the end-to-end scenarios use it,
// and they link none of the installer's code.
#pragma once

#include <windows.h>

#include <string>

namespace unix_programs {

inline std::wstring Widened(const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], length);
    wide.resize(wide.size() - 1);
    return wide;
}

// Empty when the path has no Unix name (not under Wine).
inline std::string UnixPathOf(const std::string& windowsPath) {
    typedef char*(CDECL * UnixNameFunction)(LPCWSTR);
    auto toUnix = reinterpret_cast<UnixNameFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) return std::string();
    char* name = toUnix(Widened(windowsPath).c_str());
    if (name == nullptr) return std::string();
    const std::string path = name;
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

// Wine starts a Unix program as it starts a Windows one, but tells neither
// its end nor its exit status: the caller waits for what it does.
inline bool StartUnixProgram(std::string command) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

template <typename Predicate> bool WaitFor(Predicate holds, DWORD timeoutMs = 10000) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20))
        if (holds()) return true;
    return false;
}

inline bool Exists(const std::string& path) {
    return GetFileAttributesW(Widened(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A Unix symbolic link at linkPath that leads to target, both Windows paths.
inline bool MakeSymbolicLink(const std::string& linkPath, const std::string& target) {
    const std::string unixLink = UnixPathOf(linkPath), unixTarget = UnixPathOf(target);
    return !unixLink.empty() && !unixTarget.empty() &&
           StartUnixProgram("/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"") &&
           WaitFor([&] { return Exists(linkPath); });
}

// Removes a folder with everything below it, following no link.
inline bool RemoveTreeWithoutFollowingLinks(const std::string& folder) {
    const std::string unixFolder = UnixPathOf(folder);
    return !unixFolder.empty() && StartUnixProgram("/bin/rm -rf \"" + unixFolder + "\"") &&
           WaitFor([&] { return !Exists(folder); });
}

} // namespace unix_programs
