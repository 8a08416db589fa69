/*
 * Reads the installed-file record, tells whether the uninstall entry in the registry names it, and
 * carries out a finished plan. CarryOutPlan runs the removal from top to bottom and gathers an
 * outcome for each item it reports; the outcomes so far decide whether the record may go, and the
 * record's own outcome decides about the uninstall entry and the uninstaller. Paths scheduled for
 * the next start are collected in atRestart, which the folder step reads and extends. A failed
 * item becomes an outcome with a reason and does not stop the steps after it.
 */
#include "uninstall/uninstall_removal_win.h"

#include <windows.h>

#include "install/path_text.h"
#include "install/uninstall_entry.h"
#include "install/wide_text_win.h"
#include "uninstall/uninstall_group_win.h"
#include "uninstall/uninstall_programs_win.h"

namespace {

const wchar_t kUninstallStringValue[] = L"UninstallString";
// A record is a few kilobytes; anything far larger is not one.
const size_t kLargestRecord = 4 * 1024 * 1024;
const size_t kLargestMenuEntry = 64 * 1024;
const char kKeptToFinish[] =
    "kept, so that running the uninstaller again finishes the job once the items above can go";

bool Same(const std::string& a, const std::string& b) { return SameUtf8PathIgnoringCase(a, b); }

std::wstring UninstallSubkey(const std::string& product) {
    return Wide(kUninstallKeyPath + product);
}

std::string ReadStringValue(HKEY key, const wchar_t* name) {
    wchar_t data[2048] = L"";
    // Sizes here are in bytes. One character is held back because a registry string need not be
    // stored with its terminator: at most 4094 bytes are read, so the terminator lands at index
    // 2047 at the latest, the last of the array. A longer value, or one that is not REG_SZ, gives
    // an empty text.
    DWORD size = sizeof data - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return std::string();
    data[size / sizeof(wchar_t)] = L'\0';
    return Utf8(data);
}

// The entry stores a command line, not a path, so the record's path is parsed out of it. Empty
// when the key or value cannot be read or the command names no record.
std::string RegisteredRecordPath(const std::string& product) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, UninstallSubkey(product).c_str(), 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return std::string();
    const std::string command = ReadStringValue(key, kUninstallStringValue);
    RegCloseKey(key);
    return RecordPathFromCommandLine(command);
}

// Takes away the product's values first and the key only if nothing else is in it. The key must
// still name recordPath, compared as normalised text because a deleted file has no identity to
// compare.
RemovalOutcome RemoveUninstallEntry(const std::string& product, const std::string& recordPath) {
    const std::wstring subkey = UninstallSubkey(product);
    RemovalOutcome outcome;
    outcome.item = "the uninstall entry HKEY_LOCAL_MACHINE\\" + Utf8(subkey);
    HKEY key = nullptr;
    LONG status =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
    if (status == ERROR_FILE_NOT_FOUND) {
        outcome.result = RemovalResult::AlreadyGone;
        return outcome;
    }
    // From here each early return reports the entry as left, with its reason; only the last step
    // changes the result to Removed.
    outcome.result = RemovalResult::Left;
    if (status != ERROR_SUCCESS) {
        outcome.reason = "it could not be opened: " + SystemText(status);
        return outcome;
    }
    // Looked at again, by the path it names (the record has gone already):
    // an installation made meanwhile owns it.
    const std::string named =
        RecordPathFromCommandLine(ReadStringValue(key, kUninstallStringValue));
    if (!Same(NormalisePath(named), NormalisePath(recordPath))) {
        RegCloseKey(key);
        outcome.reason = "it belongs to the installation listed in " + named;
        return outcome;
    }
    for (const wchar_t* value : kUninstallEntryValues)
        RegDeleteValueW(key, value);
    // Counted after the deletions, so whatever remains was not put there under one of the
    // product's value names. Both counts must be 0 before the key itself is deleted.
    DWORD subkeys = 0, values = 0;
    status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                              nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || subkeys != 0 || values != 0) {
        outcome.reason = "its key holds values of other programs; only the product's were removed";
        return outcome;
    }
    status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, subkey.c_str());
    if (status != ERROR_SUCCESS) {
        outcome.reason = "it could not be removed: " + SystemText(status);
        return outcome;
    }
    outcome.result = RemovalResult::Removed;
    return outcome;
}

bool RunsUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Under Wine, saving a shortcut in a folder that the Linux desktop shows also
// makes a desktop entry of the same name beside it; it goes with the
// shortcut when it starts exactly that shortcut or the program it starts.
void RemoveMenuEntryBeside(const std::string& link, const std::string& target,
                           const TrustedFolders& trusted, std::vector<RemovalOutcome>& outcomes) {
    // Takes the four characters of ".lnk" off, so "Viewer.lnk" leads to "Viewer.desktop". The link
    // must therefore end in that extension.
    const std::string entry = link.substr(0, link.size() - 4) + ".desktop";
    std::string bytes, error;
    // The tests run from left to right, so the entry is read only under Wine and only after it was
    // checked as a file. If one fails, nothing is reported, since the record never named this
    // entry.
    if (!RunsUnderWine() || !IsItemThere(entry, ItemKind::File, trusted) ||
        !ReadSmallFile(entry, kLargestMenuEntry, bytes, error) ||
        !IsMenuEntryFor(bytes, link, target))
        return;
    outcomes.push_back(RemoveItem(entry, ItemKind::File, trusted, true));
}

void RemoveShortcut(const PlannedLink& link, const TrustedFolders& trusted,
                    std::vector<RemovalOutcome>& outcomes) {
    // The record may name a shortcut of the user's: it goes only when it
    // starts a program of this installation.
    const std::string target = SavedLinkTarget(link.path);
    if (IsItemThere(link.path, ItemKind::File, trusted) &&
        !StartsInstalledProgram(target, link.target)) {
        // The false is holdsRecord: a shortcut that belongs to the user stays without holding back
        // the record, so the uninstallation can still finish.
        outcomes.push_back({link.path, RemovalResult::Left,
                            "it does not start a program of this installation", false});
        return;
    }
    outcomes.push_back(RemoveItem(link.path, ItemKind::File, trusted, true));
    RemoveMenuEntryBeside(link.path, target, trusted, outcomes);
}

bool IsAmong(const std::string& path, const std::vector<std::string>& paths) {
    for (const std::string& p : paths)
        if (Same(p, path)) return true;
    return false;
}

// A null new name means deletion at the next start. Windows carries these out in the order they
// were scheduled and removes a folder only when it is empty by then, so contents must be scheduled
// before their folder.
bool ScheduleRemovalAtRestart(const std::string& path) {
    return MoveFileExW(Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

// A folder left holding nothing but what goes at the next start (the
// running uninstaller, when it runs from the install folder) goes then too.
void RemoveFolder(const std::string& folder, const TrustedFolders& trusted,
                  std::vector<std::string>& atRestart, std::vector<RemovalOutcome>& outcomes) {
    if (GetFileAttributesW(Wide(folder).c_str()) == INVALID_FILE_ATTRIBUTES)
        return; // never made, or gone already
    RemovalOutcome outcome = RemoveItem(folder, ItemKind::Folder, trusted, false);
    if (outcome.result == RemovalResult::Left && !atRestart.empty() &&
        IsItemThere(folder, ItemKind::Folder, trusted)) {
        // Only a folder that holds something, all of it going then: an empty
        // one that cannot go now is no business of the next start.
        const std::vector<std::string> names = NamesInFolder(folder);
        bool onlyScheduled = !names.empty();
        for (const std::string& name : names)
            onlyScheduled = onlyScheduled && IsAmong(FolderPrefix(folder) + name, atRestart);
        if (onlyScheduled && ScheduleRemovalAtRestart(folder)) {
            // Added so that the parent folder, which comes later in the deepest-first order, can
            // count this one as going too. With only the uninstaller in C:\A\B and only B in C:\A,
            // B is scheduled first and then A.
            atRestart.push_back(folder);
            outcome.result = RemovalResult::AtRestart;
            outcome.reason.clear();
        }
    }
    outcomes.push_back(outcome);
}

} // namespace

bool ReadRecordText(const std::string& path, std::string& text, std::string& error) {
    std::string bytes;
    if (!ReadSmallFile(path, kLargestRecord, bytes, error)) return false;
    // The record's bytes are taken to be in the system's ANSI code page, and the rest of the
    // program works with the UTF-8 text made here.
    if (!DecodeRecordText(bytes, GetACP(), text)) {
        error = "it is not text in this computer's code page";
        return false;
    }
    return true;
}

bool IsRegisteredRecord(const std::string& product, const std::string& recordPath,
                        std::string& registeredRecord) {
    // Filled in even when the answer is false, so that the question can name the other
    // installation's record. An entry whose record no longer exists gives false, as that file has
    // no identity.
    registeredRecord = RegisteredRecordPath(product);
    FileIdentity ours, registered;
    return !registeredRecord.empty() && IdentityOf(recordPath, ours) &&
           IdentityOf(registeredRecord, registered) && SameIdentity(ours, registered);
}

std::vector<RemovalOutcome> CarryOutPlan(const UninstallPlan& plan, const UninstallContext& context,
                                         const TrustedFolders& trusted) {
    std::vector<RemovalOutcome> outcomes = RefusedOutcomes(plan);
    for (const std::string& kept : plan.kept)
        outcomes.push_back({kept, RemovalResult::Kept, "", false});

    std::vector<std::string> programs;
    for (const std::string& file : plan.files)
        if (IsInsideFolder(file, NormalisePath(plan.installPath))) programs.push_back(file);
    CloseInstalledPrograms(programs, trusted);

    if (!plan.groupName.empty()) RemoveProgramGroup(plan, trusted, outcomes);
    for (const PlannedLink& link : plan.links)
        RemoveShortcut(link, trusted, outcomes);
    for (const std::string& file : plan.files)
        outcomes.push_back(RemoveItem(file, ItemKind::File, trusted, true));

    // The record goes first: only once it is gone may the entry and the
    // uninstaller, which a second run needs, go too.
    std::vector<std::string> atRestart;
    bool finished = false;
    // Looks at every outcome so far, but only those with holdsRecord set hold the record back; a
    // refused line is reported as left and still lets the removal finish.
    if (!InstallationItemLeft(outcomes)) {
        outcomes.push_back(RemoveItem(plan.recordPath, ItemKind::File, trusted, false));
        // A record that was already gone counts as finished too. If it could not be deleted, the
        // entry and the uninstaller stay with it.
        finished = outcomes.back().result != RemovalResult::Left;
    } else {
        outcomes.push_back({plan.recordPath, RemovalResult::Left, kKeptToFinish, false});
    }
    if (plan.registered)
        outcomes.push_back(finished ? RemoveUninstallEntry(context.productName, plan.recordPath)
                                    : RemovalOutcome{"the uninstall entry", RemovalResult::Left,
                                                     kKeptToFinish, false});
    if (plan.ownFileNamed && !finished) {
        outcomes.push_back({context.ownPath, RemovalResult::Left, kKeptToFinish, false});
    } else if (plan.ownFileNamed) {
        // Windows does not delete the file of a running program, so the uninstaller's own file can
        // only be scheduled.
        RemovalOutcome own = {context.ownPath, RemovalResult::AtRestart, "", false};
        if (ScheduleRemovalAtRestart(context.ownPath)) {
            atRestart.push_back(context.ownPath);
        } else {
            own.result = RemovalResult::Left;
            own.reason =
                "the uninstaller could not schedule its own removal: " + SystemText(GetLastError());
        }
        outcomes.push_back(own);
    }
    // Comes last, because the files must be gone and atRestart must already hold the uninstaller's
    // path for a folder to be found empty or holding only scheduled items. It runs even when the
    // removal is not finished.
    for (const std::string& folder : plan.folders)
        RemoveFolder(folder, trusted, atRestart, outcomes);
    return outcomes;
}
