// Path macros: "%%NAME%%" tokens in stored paths, expanded at the moment of use.
// The expansion rules live here, free of Windows; the values come from a
// MacroValues source (the Windows one asks the shell and path box 102).
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kExpansionCapacity = 1024; // characters, plus the NUL
constexpr size_t kMacroNameCapacity = 260;  // characters, plus the NUL

struct WindowsVersion {
    int major;
    int minor;
    int build; // the whole 32-bit field, printed signed
    int platform;
    std::string servicePack;
};

// Raw values as the system reports them. A lookup that fails returns false;
// the expansion then adds the fallbacks and backslashes itself.
struct MacroValues {
    virtual ~MacroValues() = default;
    virtual bool ProgramFilesFolder(std::string& path) = 0; // lookup; path may be empty
    virtual bool WindowsFolder(std::string& path) = 0;
    virtual bool AppDataFolder(std::string& path) = 0;
    virtual bool DocumentFolder(std::string& path) = 0;
    virtual bool SystemFolder(std::string& path) = 0;
    virtual std::string InstallPathText() = 0; // text of path box 102, at most 259 characters
    virtual bool Version(WindowsVersion& version) = 0;
};

// Adds a backslash when the text is not empty and lacks one at its end: the
// form of every folder value.
std::string WithFinalBackslash(std::string path);

// Expands every macro of text into the process-wide expansion buffer and
// returns it; the next expansion overwrites it, so callers copy at once.
const char* ExpandPathMacrosWith(MacroValues& values, const char* text);

// "%d.%d BUILD:%d PLATFORM:%d %s"
std::string FormatWindowsVersion(const WindowsVersion& version);
