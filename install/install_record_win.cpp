// The install log, the installed-file record and the uninstall entry. The
// byte layout of both files lives in record_file.cpp; this file gathers
// what they hold from the dialog, the clock and the registry.
#include "install/install_record.h"

#include <cstdio>
#include <ctime>

#include "config/path_macros.h"
#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/record_file.h"
#include "install/status_lines.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"

namespace {

const char kUninstallKeyPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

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
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

std::wstring UninstallSubkey() { return Wide(std::string(kUninstallKeyPrefix) + kProduct.ProductName); }

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteUninstallEntry(const std::string& uninstaller, const std::string& recordPath) {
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
    RegCloseKey(key);
}

} // namespace

int WriteInstallLog(HWND dialog) {
    // An empty path box names no install folder; the bare file name would land
    // in the working folder, over whatever log of that name lies there.
    const std::string folder = ExpandedInstallFolder(dialog);
    if (folder.empty()) return 0;
    const std::string path = folder + kProduct.InstallLogName;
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
        WriteUninstallEntry(inInstallFolder, recordPath);
    else if (IsFile(inWindowsFolder))
        WriteUninstallEntry(inWindowsFolder, recordPath);
}
