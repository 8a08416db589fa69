// The install log, the installed-file record and the uninstall entry. The
// byte layout of both files lives in record_file.cpp; this file gathers
// what they hold from the dialog, the clock and the registry.
#include "install/install_record.h"

#include <ctime>
#include <string>
#include <vector>

#include "config/path_macros.h"
#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/record_file.h"
#include "install/status_lines.h"
#include "resources/resource_ids.h"

namespace {

const char kUninstallKeyPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Every line of the progress list, each fetched at its own length.
std::vector<std::string> ProgressListLines(HWND dialog) {
    std::vector<std::string> lines;
    HWND list = GetDlgItem(dialog, IDC_PROGRESS_LIST);
    if (list == nullptr) return lines;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length <= 0) continue;
        std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
        const LRESULT fetched = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                             reinterpret_cast<LPARAM>(text.data()));
        if (fetched > 0 && fetched <= length)
            lines.emplace_back(text.data(), static_cast<size_t>(fetched));
    }
    return lines;
}

bool SetStringValue(HKEY key, const char* name, const std::string& data) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

void WriteUninstallEntry(HWND dialog, const std::string& installPath) {
    const std::string subkey = std::string(kUninstallKeyPrefix) + kProduct.ProductName;
    HKEY key = nullptr;
    DWORD disposition = 0;
    char noClass[] = "";
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return;
    // Both paths stand unquoted: that is what the uninstaller parses.
    const std::string uninstall =
        WithFinalBackslash(ExpandPathMacros(dialog, "%%WINDOWSFOLDER%%")) +
        kProduct.UninstallerName + " " + WithFinalBackslash(installPath) + kProduct.RecordName;
    SetStringValue(key, "DisplayName", kProduct.ProductName);
    SetStringValue(key, "UninstallString", uninstall);
    RegCloseKey(key);
}

} // namespace

int WriteInstallLog(HWND dialog) {
    // An empty path box names no install folder; the bare file name would land
    // in the working folder, over whatever log of that name lies there.
    const std::string folder = ExpandedInstallFolder(dialog);
    if (folder.empty()) return 0;
    const std::string path = folder + kProduct.InstallLogName;
    const std::string text = InstallLogText(kProduct.ProductName, ProgressListLines(dialog));
    return WriteWholeFile(path, text) ? 1 : 0;
}

const char* GetRecordPath(HWND dialog) {
    static char recordPath[kExpansionCapacity + 32];
    const std::string path = ExpandedInstallFolder(dialog) + kProduct.RecordName;
    lstrcpynA(recordPath, path.c_str(), sizeof recordPath);
    return recordPath;
}

void StartInstalledFileRecord(HWND dialog, const char* profileFile, const char* installPath,
                              const char* application) {
    const std::string profile = profileFile != nullptr ? profileFile : "";
    const std::string folder = installPath != nullptr ? installPath : "";
    const std::string product = application != nullptr ? application : "";
    const std::string recordPath = GetRecordPath(dialog);
    const std::string header = RecordHeaderText(FormatTimeStamp(time(nullptr)), profile, folder,
                                                kProduct.RecordName, product);
    // No record, no uninstall entry: the entry would name a list that is not there.
    if (!WriteWholeFile(recordPath, header)) return;
    WriteUninstallEntry(dialog, folder);
}

void AppendRecordEntry(HWND dialog, const char* entry) {
    if (entry == nullptr) return;
    AppendRecordEntryTo(GetRecordPath(dialog), entry);
}
