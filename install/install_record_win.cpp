// The install log, the installed-file record and the uninstall entry. The
// byte layout of both files lives in record_file.cpp; this file gathers
// what they hold from the dialog, the clock and the registry.
#include "install/install_record_win.h"

#include <cstdio>
#include <ctime>
#include <set>

#include "config/path_macros.h"
#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "config/product_names.h"
#include "config/product_version.h"
#include "install/record_file.h"
#include "install/scheduled_removals.h"
#include "install/status_lines.h"
#include "install/uninstall_entry.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"

namespace {

// Every line of the progress list, each fetched at its own length.
std::vector<std::string> ProgressListLines(HWND dialog) {
    std::vector<std::string> lines;
    HWND list = GetDlgItem(dialog, IDC_PROGRESS_LIST);
    if (list == nullptr) return lines;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length <= 0) continue;
        std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT fetched = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                             reinterpret_cast<LPARAM>(text.data()));
        if (fetched > 0 && fetched <= length)
            lines.push_back(Utf8(std::wstring(text.data(), static_cast<size_t>(fetched))));
    }
    return lines;
}

bool SetStringValue(HKEY key, const wchar_t* name, const std::string& data) {
    const std::wstring wide = Wide(data);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SetNumberValue(HKEY key, const wchar_t* name, DWORD number) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number) == ERROR_SUCCESS;
}

std::wstring UninstallSubkey() {
    return Wide(std::string(kUninstallKeyPath) + kProduct.ProductName);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsAbsolutePath(const std::string& path) {
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') ||
           path.compare(0, 2, "\\\\") == 0;
}

// What the record's files hold on disk now, in KiB rounded up. Tagged
// entries (folders, links, the group) and the record's own bare name are no
// files of their own; a file named twice counts once, a missing one not at all.
DWORD RecordedKibibytes(HWND dialog) {
    std::string record;
    if (!ReadInstalledFileRecord(dialog, record)) return 0;
    std::set<std::wstring> counted;
    unsigned long long bytes = 0;
    for (const std::string& text : LiveRecordTexts(record)) {
        if (!IsAbsolutePath(text)) continue;
        std::wstring path = Wide(text);
        std::wstring folded = path;
        CharUpperBuffW(&folded[0], static_cast<DWORD>(folded.size()));
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !counted.insert(folded).second)
            continue;
        bytes += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    const unsigned long long kibibytes = (bytes + 1023) / 1024;
    return kibibytes > MAXDWORD ? MAXDWORD : static_cast<DWORD>(kibibytes);
}

std::string TodayText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

void WriteUninstallEntry(HWND dialog, const std::string& uninstaller,
                         const std::string& recordPath) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    wchar_t noClass[] = L"";
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, UninstallSubkey().c_str(), 0, noClass,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return;
    // The record's path stands unquoted, and so does the program's unless it
    // holds a blank: that is what the uninstaller parses, and a blank in an
    // unquoted program path would let Windows start "C:\Program.exe" instead.
    const bool quoted = uninstaller.find(' ') != std::string::npos;
    const std::string program = quoted ? "\"" + uninstaller + "\"" : uninstaller;
    SetStringValue(key, L"DisplayName", kProduct.ProductName);
    SetStringValue(key, L"UninstallString", program + " " + recordPath);
    SetStringValue(key, L"QuietUninstallString",
                   program + " " + kQuietUninstallSwitch + " " + recordPath);
    SetStringValue(key, L"DisplayVersion", PRODUCT_FILE_VERSION_TEXT);
    SetStringValue(key, L"Publisher", PRODUCT_MAKER);
    SetStringValue(key, L"DisplayIcon", ExpandedText(dialog, kProduct.ShortcutTarget));
    SetStringValue(key, L"InstallLocation", ExpandedInstallFolder(dialog));
    SetStringValue(key, L"InstallDate", TodayText());
    SetStringValue(key, L"URLInfoAbout", kProduct.HomePageAddress);
    SetNumberValue(key, L"EstimatedSize", RecordedKibibytes(dialog));
    SetNumberValue(key, L"VersionMajor", PRODUCT_VERSION_MAJOR);
    SetNumberValue(key, L"VersionMinor", PRODUCT_VERSION_MINOR);
    // The installer neither changes nor repairs an installation.
    SetNumberValue(key, L"NoModify", 1);
    SetNumberValue(key, L"NoRepair", 1);
    RegCloseKey(key);
}

} // namespace

int WriteInstallLog(HWND dialog) {
    // An empty path box names no install folder; the bare file name would land
    // in the working folder, over whatever log of that name lies there.
    const std::string folder = ExpandedInstallFolder(dialog);
    if (folder.empty()) return 0;
    return WriteInstallLogTo(dialog, folder + kProduct.InstallLogName);
}

int WriteInstallLogTo(HWND dialog, const std::string& path) {
    SystemCodePage codePage;
    const std::string text = InstallLogText(kProduct.ProductName, ProgressListLines(dialog));
    return WriteWholeFile(path, EncodeTextFile(text, codePage)) ? 1 : 0;
}

const char* GetRecordPath(HWND dialog) {
    static char recordPath[kExpansionCapacity + 32];
    const std::string path = ExpandedInstallFolder(dialog) + kProduct.RecordName;
    snprintf(recordPath, sizeof recordPath, "%s", path.c_str());
    return recordPath;
}

void StartInstalledFileRecord(HWND dialog, const char* profileFile, const char* installPath,
                              const char* application) {
    const std::string profile = profileFile != nullptr ? profileFile : "";
    const std::string folder = installPath != nullptr ? installPath : "";
    const std::string product = application != nullptr ? application : "";
    const std::string header = RecordHeaderText(FormatTimeStamp(time(nullptr)), profile, folder,
                                                kProduct.RecordName, product);
    SystemCodePage codePage;
    WriteWholeFile(GetRecordPath(dialog), EncodeTextFile(header, codePage));
}

void AppendRecordEntry(HWND dialog, const char* entry) {
    if (entry == nullptr) return;
    SystemCodePage codePage;
    AppendRecordEntryTo(GetRecordPath(dialog), entry, codePage);
}

void AppendRecordLines(HWND dialog, const std::vector<std::string>& lines) {
    SystemCodePage codePage;
    AppendRecordLinesTo(GetRecordPath(dialog), lines, codePage);
}

void RecordMovedFile(HWND dialog, const std::string& source, const std::string& destination) {
    SystemCodePage codePage;
    RecordRelocation(GetRecordPath(dialog), source, destination, codePage);
}

bool ReadInstalledFileRecord(HWND dialog, std::string& text) {
    SystemCodePage codePage;
    return ReadRecordText(GetRecordPath(dialog), codePage, text);
}

void RegisterUninstaller(HWND dialog, bool unpackedWhole) {
    const std::string recordPath = GetRecordPath(dialog);
    const std::string inInstallFolder = ExpandedInstallFolder(dialog) + kProduct.UninstallerName;
    const std::string inWindowsFolder =
        WithFinalBackslash(ExpandedText(dialog, "%%WINDOWSFOLDER%%")) + kProduct.UninstallerName;
    if (!IsFile(recordPath)) return;
    if (unpackedWhole && IsFile(inInstallFolder))
        WriteUninstallEntry(dialog, inInstallFolder, recordPath);
    else if (IsFile(inWindowsFolder))
        WriteUninstallEntry(dialog, inWindowsFolder, recordPath);
}
