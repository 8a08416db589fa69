// The product's entry in Windows' list of installed programs, as the
// installer writes it and the uninstaller takes it away. The uninstaller
// removes the key only once it holds none but these values, so a value the
// installer writes and this list lacks would keep the entry for good.
#pragma once

inline constexpr char kUninstallKeyPath[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Between the uninstaller and the record's path: no question, no summary,
// no message; the exit status alone tells how it went.
inline constexpr char kQuietUninstallSwitch[] = "/S";

inline constexpr const wchar_t* kUninstallEntryValues[] = {
    L"DisplayName",   L"UninstallString", L"QuietUninstallString", L"DisplayVersion",
    L"Publisher",     L"DisplayIcon",     L"InstallLocation",      L"InstallDate",
    L"EstimatedSize", L"URLInfoAbout",    L"VersionMajor",         L"VersionMinor",
    L"NoModify",      L"NoRepair",
};
