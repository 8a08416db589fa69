/*
 * Gathers the machine's folders for the planning, reads the record's bytes, and carries a finished
 * plan out. CarryOutPlan drives the removal and collects outcomes, each with an item, a result
 * and, where something stays, a reason. The list atRestart runs through its steps: what cannot go
 * now is scheduled with Windows and noted there, and the later folder steps treat a noted name as
 * already gone. Files therefore have to come before the folders that hold them, and inner folders
 * before outer ones.
 */
#include "uninstall_removal_win.h"

#include <windows.h>

#include <shlobj.h>

#include "install/path_text.h"
#include "product_info.h"
#include "uninstall_group_win.h"

namespace {

const char kUninstallKeyPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kRecordName[] = "INSTALLD.TXT";
const char kUninstallerName[] = "VORNUNIN.EXE";
// A record is a few kilobytes; anything far larger is not one.
const DWORD kLargestRecord = 4 * 1024 * 1024;
// How many names of a folder's leftovers the summary shows.
const size_t kNamesShown = 3;

// Gives an empty text when the folder is not known, which callers have to test before they build a
// path on it.
std::string ShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, path))) return std::string();
    return path;
}

// The system's text ends in a full stop and a line break, which are cut off so that it can stand
// inside a longer message: "Access is denied." becomes "Access is denied". Inserts are ignored
// because no arguments are passed for them. An error without a text is given by its number.
std::string SystemText(DWORD error) {
    char text[512] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        text[--length] = '\0';
    if (length == 0) return "system error " + std::to_string(error);
    return text;
}

bool IsInUse(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Why a file or folder could not be removed, as the user can act on it.
std::string RemovalFailure(const std::string& path, DWORD error) {
    // The attributes are looked at first, because deleting a read-only file fails with the same
    // "access denied" as deleting a running program. The caller has to save the error code
    // beforehand, since this call may overwrite it.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return "it is read-only";
    if (IsInUse(error)) return "it is in use by a program";
    if (error == ERROR_ACCESS_DENIED) return "it is in use by a program, or access to it is denied";
    return "it could not be removed: " + SystemText(error);
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A null target makes the move a deletion. Windows carries such requests out at the next start in
// the order they were made, and a folder goes then only if it is empty, so contents must be
// scheduled before their folder.
bool ScheduleRemovalAtRestart(const std::string& path) {
    return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

// A file in use by a program (the card viewer still showing, say) goes when
// Windows next starts, and its folders after it; one that is read-only was
// made so by someone and stays.
RemovalOutcome RemoveFile(const std::string& path, std::vector<std::string>& atRestart) {
    RemovalOutcome outcome;
    outcome.item = path;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A file that is missing already is no failure: the user may have deleted it, or an
        // earlier run may have.
        outcome.result = IsMissing(error) ? RemovalResult::AlreadyGone : RemovalResult::Left;
        if (!IsMissing(error)) outcome.reason = "it could not be reached: " + SystemText(error);
        return outcome;
    }
    // The record names files, so a folder now standing under that name is something else and is
    // left alone.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        outcome.result = RemovalResult::Left;
        outcome.reason = "it is a folder, not the file that was installed";
        return outcome;
    }
    if (DeleteFileA(path.c_str())) return outcome;
    const DWORD error = GetLastError();
    // The file can still vanish between the look at its attributes and the deletion.
    if (IsMissing(error)) {
        outcome.result = RemovalResult::AlreadyGone;
        return outcome;
    }
    outcome.reason = RemovalFailure(path, error);
    outcome.result = RemovalResult::Left;
    // A running program's own file cannot be deleted either: access is denied.
    if ((IsInUse(error) || error == ERROR_ACCESS_DENIED) &&
        !(attributes & FILE_ATTRIBUTE_READONLY) && ScheduleRemovalAtRestart(path)) {
        // The reason set above is kept, so the outcome also tells why the file has to wait for the
        // restart.
        outcome.result = RemovalResult::AtRestart;
        atRestart.push_back(path);
    }
    return outcome;
}

// When a folder was made, in local time as the record's time stamp is.
bool FolderMadeAt(const std::string& folder, StampTime& made) {
    // File times are kept in UTC, so the creation time is converted before it can be compared with
    // the record's local stamp. False means that the time is unknown, and the caller then leaves
    // the folder.
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    SYSTEMTIME t;
    if (!GetFileAttributesExA(folder.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftCreationTime, &local) || !FileTimeToSystemTime(&local, &t))
        return false;
    made = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    return true;
}

// Compares whole paths as text apart from case, so both sides have to be spelt the same way,
// without a final backslash on one of them only.
bool IsAmong(const std::string& path, const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        if (SamePathIgnoringCase(p, path)) return true;
    return false;
}

// Wine's own ntdll exports this function and that of Windows does not. The library is loaded in
// every process, so asking for its handle is enough.
bool RunsUnderWine() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Under Wine, saving a shortcut in a folder that the Linux desktop shows also
// makes a desktop entry of the same name beside it; it goes with the
// shortcut when it starts the shortcut's program.
void RemoveMenuEntryBeside(const std::string& link, const std::string& target,
                           std::vector<RemovalOutcome>& outcomes,
                           std::vector<std::string>& atRestart) {
    const size_t kEntryLimit = 64 * 1024;
    if (!RunsUnderWine() || link.size() <= 4) return;
    // Replaces the four characters of ".lnk": "C:\Menu\Viewer.lnk" gives "C:\Menu\Viewer.desktop".
    // The shortcut itself may be gone by now, as only its name is used.
    const std::string entry = link.substr(0, link.size() - 4) + ".desktop";
    std::string bytes, error;
    // The name alone proves nothing, so the entry is read and must name the shortcut's program.
    // When it is absent, unreadable, too large or for another program, it is passed over without
    // an outcome.
    if (GetFileAttributesA(entry.c_str()) == INVALID_FILE_ATTRIBUTES ||
        !ReadRecordFile(entry, bytes, error) || bytes.size() > kEntryLimit ||
        !IsMenuEntryFor(bytes, target))
        return;
    outcomes.push_back(RemoveFile(entry, atRestart));
}

// A folder goes only when empty. One that holds nothing but what goes at the
// next start (the running uninstaller) goes then too, after it.
RemovalOutcome RemoveFolder(const std::string& folder, std::vector<std::string>& atRestart) {
    RemovalOutcome outcome;
    outcome.item = FolderPrefix(folder);
    if (RemoveDirectoryA(folder.c_str())) return outcome;
    // Saved at once, because listing the folder below makes further system calls that can replace
    // the error.
    const DWORD error = GetLastError();
    std::vector<std::string> left;
    for (const std::string& name : NamesInFolder(folder))
        if (!IsAmong(FolderPrefix(folder) + name, atRestart)) left.push_back(name);
    // An empty list alone is not enough, since a folder that cannot be listed gives one too. Only
    // together with "not empty" does it show that everything inside is waiting for the restart.
    // The folder is then noted itself, so that the folder above it can follow in the same way.
    if (left.empty() && error == ERROR_DIR_NOT_EMPTY && ScheduleRemovalAtRestart(folder)) {
        atRestart.push_back(folder);
        outcome.result = RemovalResult::AtRestart;
        return outcome;
    }
    outcome.result = RemovalResult::Left;
    if (left.empty()) {
        outcome.reason = RemovalFailure(folder, error);
        return outcome;
    }
    outcome.reason = "the folder still holds ";
    // Five leftovers give "a, b, c and 2 more"; three or fewer are named in full.
    for (size_t i = 0; i < left.size() && i < kNamesShown; ++i)
        outcome.reason += (i ? ", " : "") + left[i];
    if (left.size() > kNamesShown)
        outcome.reason += " and " + std::to_string(left.size() - kNamesShown) + " more";
    return outcome;
}

std::string ReadStringValue(HKEY key, const char* name) {
    char data[2048] = "";
    // One byte is held back for the closing zero, which a registry text need not have. A value
    // that is absent, longer than 2047 bytes or not plain text gives an empty result.
    DWORD size = sizeof data - 1, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return std::string();
    data[size < sizeof data ? size : sizeof data - 1] = '\0';
    return data;
}

// The entry goes only when it names this record: after a reinstallation
// elsewhere it belongs to the newer installation.
RemovalOutcome RemoveUninstallEntry(const std::string& product, const std::string& recordPath) {
    const std::string subkey = kUninstallKeyPrefix + product;
    RemovalOutcome outcome;
    outcome.item = "the uninstall entry HKEY_LOCAL_MACHINE\\" + subkey;
    HKEY key = nullptr;
    // Asks only for the rights used below: to read and count the values, and to delete them.
    LONG status =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
    if (status == ERROR_FILE_NOT_FOUND) {
        outcome.result = RemovalResult::AlreadyGone;
        return outcome;
    }
    outcome.result = RemovalResult::Left;
    if (status != ERROR_SUCCESS) {
        outcome.reason = "it could not be opened: " + SystemText(status);
        return outcome;
    }
    const std::string named = RecordPathFromCommandLine(ReadStringValue(key, "UninstallString"));
    // Both paths are normalised first, so that a different slash, doubled backslashes or another
    // case do not make the same record look like a foreign one.
    if (!named.empty() && !SamePathIgnoringCase(NormalisePath(named), NormalisePath(recordPath))) {
        RegCloseKey(key);
        outcome.reason = "it belongs to the installation listed in " + named;
        return outcome;
    }
    // The results are not checked here: a value that was never there does no harm, and one that
    // could not be deleted shows in the count that follows.
    RegDeleteValueA(key, "DisplayName");
    RegDeleteValueA(key, "UninstallString");
    DWORD subkeys = 0, values = 0;
    status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                              nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    // The key itself goes only when nothing is left in it, neither values nor subkeys. If the
    // count fails, it is kept as well.
    if (status != ERROR_SUCCESS || subkeys != 0 || values != 0) {
        outcome.reason = "its key holds values of other programs; only the product's were removed";
        return outcome;
    }
    status = RegDeleteKeyA(HKEY_LOCAL_MACHINE, subkey.c_str());
    if (status != ERROR_SUCCESS) {
        outcome.reason = "it could not be removed: " + SystemText(status);
        return outcome;
    }
    outcome.result = RemovalResult::Removed;
    return outcome;
}

} // namespace

// Gives the bare names, folders included, without the "." and ".." entries that Windows lists. A
// folder that cannot be searched gives an empty list, the same as an empty folder, so a caller
// that must tell them apart needs another sign.
std::vector<std::string> NamesInFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((FolderPrefix(folder) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Fills in what the planning needs to know about this machine. A folder that Windows does not
// report stays empty or is left out.
UninstallContext MachineContext() {
    UninstallContext context;
    context.productName = PRODUCT_NAME;
    context.recordName = kRecordName;
    context.uninstallerName = kUninstallerName;
    char own[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, own, MAX_PATH);
    // A length equal to the buffer's size means that the path was cut short; a cut path could name
    // another file, so ownPath then stays empty.
    if (length > 0 && length < MAX_PATH) context.ownPath = own;
    char windows[MAX_PATH] = "";
    if (GetWindowsDirectoryA(windows, MAX_PATH)) context.windowsFolder = windows;
    context.programFilesFolder = ShellFolder(CSIDL_PROGRAM_FILES);
    const std::string appData = ShellFolder(CSIDL_APPDATA);
    // Without this test an unknown application data folder would leave a relative path made of the
    // product's folder names alone.
    if (!appData.empty()) {
        context.configFolder = FolderPrefix(appData) + PRODUCT_MAKER;
        context.configSubfolder = FolderPrefix(appData) + PRODUCT_CONFIG_FOLDER;
    }
    context.programsFolder = ShellFolder(CSIDL_PROGRAMS);
    context.linkFolders = {ShellFolder(CSIDL_DESKTOPDIRECTORY), ShellFolder(CSIDL_STARTMENU)};
    const int machineFolders[] = {
        CSIDL_WINDOWS,       CSIDL_SYSTEM,   CSIDL_PROGRAM_FILES,    CSIDL_APPDATA,
        CSIDL_LOCAL_APPDATA, CSIDL_PROFILE,  CSIDL_DESKTOPDIRECTORY, CSIDL_STARTMENU,
        CSIDL_PROGRAMS,      CSIDL_PERSONAL, CSIDL_COMMON_APPDATA,   CSIDL_PROGRAM_FILES_COMMON,
    };
    for (int csidl : machineFolders) {
        const std::string folder = ShellFolder(csidl);
        // Some of these folders do not exist on every system, so the unknown ones are skipped.
        if (!folder.empty()) context.protectedFolders.push_back(folder);
    }
    char temp[MAX_PATH] = "";
    if (GetTempPathA(MAX_PATH, temp)) context.protectedFolders.push_back(temp);
    return context;
}

bool ReadRecordFile(const std::string& path, std::string& bytes, std::string& error) {
    // Sharing for reading only keeps other programs from changing the file between the size query
    // and the read.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = SystemText(GetLastError());
        return false;
    }
    const DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE && size <= kLargestRecord;
    if (!ok) error = "it is far too large to be a list of installed files";
    bytes.assign(ok ? size : 0, '\0');
    DWORD read = 0;
    // An empty file is not read at all and succeeds with empty bytes. A read that delivers fewer
    // bytes than the size counts as a failure, so half a record is never passed on.
    if (ok && size > 0 && (!ReadFile(file, &bytes[0], size, &read, nullptr) || read != size)) {
        error = SystemText(GetLastError());
        ok = false;
    }
    CloseHandle(file);
    return ok;
}

// Carries the plan out from the shortcuts to the outermost folders. A step that fails is reported
// in its outcome and the next one still runs, so one stubborn file does not stop the rest.
std::vector<RemovalOutcome> CarryOutPlan(const UninstallPlan& plan,
                                         const UninstallContext& context) {
    std::vector<RemovalOutcome> outcomes;
    for (const RefusedLine& line : plan.refused)
        outcomes.push_back(
            {"line " + std::to_string(line.number) + " of the list, \"" + line.text + "\"",
             RemovalResult::Left, "not followed: " + line.reason});
    std::vector<std::string> atRestart;
    if (!plan.groupName.empty())
        RemoveProgramGroup(plan.groupName, context.programsFolder, outcomes);
    // The two lists run in step: the plan must hold a target, if only an empty one, for every
    // link.
    for (size_t i = 0; i < plan.links.size(); ++i) {
        outcomes.push_back(RemoveFile(plan.links[i], atRestart));
        RemoveMenuEntryBeside(plan.links[i], plan.linkTargets[i], outcomes, atRestart);
    }
    for (const std::string& file : plan.files)
        outcomes.push_back(RemoveFile(file, atRestart));
    // The entry and the record go after the files they stand for, so a run broken off earlier
    // still leaves the list for another try.
    outcomes.push_back(RemoveUninstallEntry(context.productName, plan.recordPath));
    outcomes.push_back(RemoveFile(plan.recordPath, atRestart));

    if (plan.ownFileNamed) {
        RemovalOutcome own = {context.ownPath, RemovalResult::AtRestart, ""};
        // The running program cannot delete its own file, so it is scheduled without an attempt.
        // This has to come before the folders: only when the file is noted in atRestart can its
        // folder be scheduled too.
        if (ScheduleRemovalAtRestart(context.ownPath)) {
            atRestart.push_back(context.ownPath);
        } else {
            own.result = RemovalResult::Left;
            own.reason =
                "the uninstaller could not schedule its own removal: " + SystemText(GetLastError());
        }
        outcomes.push_back(own);
    }
    for (const std::string& folder : plan.folders) {
        if (!IsFolder(folder)) continue; // never made, or gone already
        outcomes.push_back(RemoveFolder(folder, atRestart));
    }
    // Above an install folder elsewhere, up to the first folder that holds
    // something or that was there before the installation.
    for (const std::string& folder : plan.parentFolders) {
        if (!IsFolder(folder)) continue;
        bool holdsSomething = false;
        // What waits for the restart does not count as content. An install folder that is only
        // scheduled therefore does not keep the folder above it from being considered.
        for (const std::string& name : NamesInFolder(folder))
            holdsSomething = holdsSomething || !IsAmong(FolderPrefix(folder) + name, atRestart);
        StampTime made;
        // Stops the climb instead of skipping one level, because a folder that stays keeps every
        // folder above it from being empty. With a stamp of 07:23:08, a folder made at 07:22:30
        // may go, while one made the day before ends the loop. Without a stamp or a creation time
        // nothing shows who made the folder, so it stays.
        if (holdsSomething || !plan.haveStartTime || !FolderMadeAt(folder, made) ||
            !MadeByInstallation(made, plan.startTime))
            break;
        outcomes.push_back(RemoveFolder(folder, atRestart));
    }
    return outcomes;
}
