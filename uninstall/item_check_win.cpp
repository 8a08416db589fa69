/*
 * Deletes single files and folders, but only after the opened object has proved to be the one its
 * path names. RemoveItem opens one handle, has Fault examine it, marks that same handle for
 * deletion, closes it and then looks at the path again. Fault compares the path the system reports
 * for the handle with the one ExpectedFinalPath builds from the TrustedFolders list, so
 * AddTrustedFolder must have filled that list beforehand. InstallFolderFault and IsItemThere run
 * the same Fault and delete nothing. The remaining functions list folder names, read a shortcut's
 * target and load a small file.
 */
#include "uninstall/item_check_win.h"

#include <shlobj.h>

#include "install/path_text.h"
#include "install/wide_text_win.h"

namespace {

// The delete disposition of ntdll: present from Windows 2000 on, unlike
// SetFileInformationByHandle.
typedef LONG NtStatus;
// The native call writes its result into this block, so the layout must match what ntdll expects.
// The union makes the first member as wide as a pointer, which puts information at offset 8 in a
// 64-bit process.
struct IoStatus {
    union {
        NtStatus status;
        void* pointer;
    };
    ULONG_PTR information;
};
typedef NtStatus(WINAPI* SetInformationFileFn)(HANDLE, IoStatus*, void*, ULONG, int);
typedef ULONG(WINAPI* StatusToErrorFn)(NtStatus);
typedef DWORD(WINAPI* FinalPathFn)(HANDLE, LPWSTR, DWORD, DWORD);
const int kFileDispositionInformation = 13;
const NtStatus kDirectoryNotEmpty = static_cast<NtStatus>(0xC0000101);
const size_t kNamesShown = 3;
const DWORD kLongestPath = 32768;

// Sharing everything keeps this open from clashing with programs that already read or write the
// file. It still fails with a sharing violation when DELETE is asked for and another handle does
// not share deletion.
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Looks an export up at run time in a module that is already loaded; GetModuleHandleW neither
// loads it nor adds a reference. The result is null when the system lacks the function, so callers
// test it and take their fallback.
template <typename Fn> Fn SystemFunction(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    return handle ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(handle, name)))
                  : nullptr;
}

bool Same(const std::string& a, const std::string& b) { return SameUtf8PathIgnoringCase(a, b); }

// A name that the system rejects as malformed can name no object, so it counts as missing too.
bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME;
}

bool IsInUse(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all. With followLinks false
// only the last part of the path is opened as itself: links in the folders above it are still
// followed, which is why Fault also compares final paths.
HANDLE OpenObject(const std::string& path, DWORD access, bool followLinks) {
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return CreateFileW(Wide(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

FileIdentity IdentityOfHandle(const BY_HANDLE_FILE_INFORMATION& info) {
    FileIdentity id;
    id.volume = info.dwVolumeSerialNumber;
    id.indexHigh = info.nFileIndexHigh;
    id.indexLow = info.nFileIndexLow;
    return id;
}

// The final path that the item must have: the one of the deepest trusted
// folder that it lies in, or of its drive root, followed by the rest of its
// own path. Empty when none is known.
std::string ExpectedFinalPath(const std::string& path, const TrustedFolders& trusted) {
    // Takes the longest listed path that holds the item. With C:\Users and C:\Users\Public both
    // listed, C:\Users\Public\a.txt is measured from the second, so a listed folder that has been
    // redirected elsewhere is followed to its real place.
    const TrustedFolders::Folder* base = nullptr;
    for (const TrustedFolders::Folder& folder : trusted.folders)
        if (SameOrInside(path, folder.path) &&
            (base == nullptr || folder.path.size() > base->path.size()))
            base = &folder;
    std::string basePath, baseFinal;
    if (base != nullptr) {
        basePath = base->path;
        baseFinal = base->finalPath;
    } else {
        // The drive root, or the share of a network path.
        std::string root = path;
        // Climbs until ParentOf has nothing more to give, which leaves the root.
        while (!ParentOf(root).empty())
            root = ParentOf(root);
        FileIdentity ignored;
        if (!IdentityOf(root, ignored, &baseFinal)) return std::string();
        basePath = root;
    }
    // The base itself has no rest to append, and its prefix with the closing backslash would be
    // longer than the path, making substr throw.
    if (Same(path, basePath)) return baseFinal;
    return FolderPrefix(baseFinal) + path.substr(FolderPrefix(basePath).size());
}

// The two failures are kept apart because Fault treats them differently: Unreadable refuses the
// item, while NotAvailable, when the function does not exist, falls back to LinkOnTheWay.
enum class FinalPath { Known, Unreadable, NotAvailable };

FinalPath ReadFinalPath(HANDLE object, std::string& path) {
    static const FinalPathFn finalPath =
        SystemFunction<FinalPathFn>(L"kernel32.dll", "GetFinalPathNameByHandleW");
    if (finalPath == nullptr) return FinalPath::NotAvailable;
    std::wstring buffer(kLongestPath, L'\0');
    // Flags of 0 ask for the normalised name with a drive letter, in which short 8.3 parts come
    // back long. Success returns the length without the terminator; a buffer that is too small
    // returns the size needed, hence the test against kLongestPath.
    const DWORD length = finalPath(object, &buffer[0], kLongestPath, 0);
    if (length == 0 || length >= kLongestPath) return FinalPath::Unreadable;
    buffer.resize(length);
    std::string text = Utf8(buffer);
    // The UNC form must be tested first, as it also begins with the shorter prefix.
    // \\?\UNC\server\share\a becomes \\server\share\a, and \\?\C:\a becomes C:\a.
    if (text.compare(0, 8, "\\\\?\\UNC\\") == 0)
        text = "\\\\" + text.substr(8);
    else if (text.compare(0, 4, "\\\\?\\") == 0)
        text = text.substr(4);
    // A place outside every drive (Wine's Unix namespace, say) normalises to
    // nothing: it is no path that the record can name.
    path = NormalisePath(text);
    return path.empty() ? FinalPath::Unreadable : FinalPath::Known;
}

// Without GetFinalPathNameByHandle (before Windows Vista) every reparse
// point shows its attribute: none may lie on the way to the item, the item
// itself included.
bool LinkOnTheWay(const std::string& path) {
    // Tests the item and then each folder above it; the root, which has no parent, ends the walk
    // untested. For C:\A\b.txt these are C:\A\b.txt and C:\A.
    for (std::string folder = path; !folder.empty() && !ParentOf(folder).empty();
         folder = ParentOf(folder)) {
        const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

// Matches a listed folder by identity, and also a folder that contains one. The order of the
// arguments to SameOrInside matters: C:\Users matches because a listed profile lies in it, while
// C:\Program Files\App does not match merely for lying in the listed C:\Program Files. With an
// empty finalPath only the identity counts.
bool IsTrusted(const FileIdentity& id, const std::string& finalPath,
               const TrustedFolders& trusted) {
    for (const TrustedFolders::Folder& folder : trusted.folders)
        if (SameIdentity(id, folder.identity) ||
            (!finalPath.empty() && SameOrInside(folder.finalPath, finalPath)))
            return true;
    return false;
}

// Five names a to e give "the folder still holds a, b, c and 2 more". An empty result means that
// no name could be listed, and RemoveItem then reports the system's error instead.
std::string LeftoverNames(const std::string& folder) {
    const std::vector<std::string> names = NamesInFolder(folder);
    if (names.empty()) return std::string();
    std::string text = "the folder still holds ";
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        text += (i ? ", " : "") + names[i];
    if (names.size() > kNamesShown)
        text += " and " + std::to_string(names.size() - kNamesShown) + " more";
    return text;
}

// The checks on an opened item; empty when it is the item, else why not.
std::string Fault(HANDLE object, const std::string& path, ItemKind kind,
                  const TrustedFolders& trusted, BY_HANDLE_FILE_INFORMATION& info) {
    // Fills info for the caller as well: RemoveItem reads the attributes from it once the fault is
    // empty.
    if (!GetFileInformationByHandle(object, &info))
        return "it could not be examined: " + SystemText(GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "it is a link to another place, and nothing is removed through a link";
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder != (kind == ItemKind::Folder))
        return folder ? "it is a folder, not the file that was installed"
                      : "it is a file, not the folder that was made";
    // Wine shows a Unix link's attribute through its path, not its handle.
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return "it is a link to another place, and nothing is removed through a link";
    std::string finalPath;
    switch (ReadFinalPath(object, finalPath)) {
    case FinalPath::Known: {
        const std::string expected = ExpectedFinalPath(path, trusted);
        // An expected path that cannot be worked out refuses the item too. An item recorded as
        // C:\PROGRA~1\App\a.txt fails here when its final path is C:\Program Files\App\a.txt,
        // because the two differ by more than case.
        if (expected.empty() || !Same(finalPath, expected))
            return "it is reached through a link or under another name (it is " +
                   (kind == ItemKind::Folder ? FolderPrefix(finalPath) : finalPath) + ")";
        break;
    }
    case FinalPath::Unreadable:
        return "where it leads cannot be told: the system does not name its final path";
    case FinalPath::NotAvailable:
        if (LinkOnTheWay(path))
            return "it is reached through a link, and nothing is removed through a link";
        break;
    }
    // Comes last because it needs both info and finalPath, which stays empty when the system has
    // no function to report it.
    if (kind == ItemKind::Folder && IsTrusted(IdentityOfHandle(info), finalPath, trusted))
        return "it is one of this computer's or this user's own folders";
    return std::string();
}

} // namespace

// A file index is unique only within its volume, so the volume serial number and both halves of
// the index must agree.
bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

bool FinalPathOf(HANDLE object, std::string& path) {
    return ReadFinalPath(object, path) == FinalPath::Known;
}

// Opens with links followed, so it describes the target, not the link. When it returns false,
// neither identity nor finalPath has been changed.
bool IdentityOf(const std::string& path, FileIdentity& identity, std::string* finalPath) {
    HANDLE object = OpenObject(path, FILE_READ_ATTRIBUTES, true);
    if (object == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(object, &info) != 0;
    if (known) identity = IdentityOfHandle(info);
    // When the system names no final path, the given path stands in for it, so a successful call
    // still fills finalPath.
    if (known && finalPath != nullptr && !FinalPathOf(object, *finalPath)) *finalPath = path;
    CloseHandle(object);
    return known;
}

// Stores the folder's identity and final path as they are at this moment; later checks compare
// against this stored copy.
void AddTrustedFolder(TrustedFolders& trusted, const std::string& path, bool holdsNoInstallation) {
    TrustedFolders::Folder folder;
    folder.holdsNoInstallation = holdsNoInstallation;
    folder.path = NormalisePath(path);
    if (folder.path.empty() || !IdentityOf(folder.path, folder.identity, &folder.finalPath)) return;
    // The first entry for a path wins, and a later one is dropped along with its
    // holdsNoInstallation flag. Callers therefore add the folders that need the flag first.
    for (const TrustedFolders::Folder& known : trusted.folders)
        if (Same(known.path, folder.path)) return;
    trusted.folders.push_back(folder);
}

std::string InstallFolderFault(const std::string& folder, const TrustedFolders& trusted) {
    HANDLE object = OpenObject(folder, FILE_READ_ATTRIBUTES, false);
    if (object == INVALID_HANDLE_VALUE)
        return "it could not be examined: " + SystemText(GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    std::string fault = Fault(object, folder, ItemKind::Folder, trusted, info);
    std::string finalPath;
    // Fault has already refused a listed folder itself and any folder holding one; this adds the
    // opposite case, a folder lying inside a marked one. With C:\Windows marked, C:\Windows\App is
    // refused. Unmarked folders such as the program-files folder do not count here, since
    // installations belong there.
    if (fault.empty() && FinalPathOf(object, finalPath))
        for (const TrustedFolders::Folder& system : trusted.folders)
            if (system.holdsNoInstallation && SameOrInside(finalPath, system.finalPath))
                fault = "it lies in " + FolderPrefix(system.path) +
                        ", which is the system's, not an installation's";
    CloseHandle(object);
    return fault;
}

RemovalOutcome RemoveItem(const std::string& path, ItemKind kind, const TrustedFolders& trusted,
                          bool holdsRecord) {
    RemovalOutcome outcome;
    outcome.item = kind == ItemKind::Folder ? FolderPrefix(path) : path;
    outcome.holdsRecord = holdsRecord;
    // The result starts as Left, so each early return below reports the item as still present
    // unless it sets AlreadyGone. Removed is set only at the very end, after the path has been
    // found missing.
    outcome.result = RemovalResult::Left;
    // DELETE is needed to mark the object through this handle, and FILE_READ_ATTRIBUTES for the
    // examination in Fault. Links are not followed, so a link in the item's place is opened itself
    // and refused.
    HANDLE object = OpenObject(path, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, false);
    if (object == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsMissing(error))
            outcome.result = RemovalResult::AlreadyGone;
        else if (IsInUse(error))
            outcome.reason = "it is in use by a program";
        else if (error == ERROR_ACCESS_DENIED)
            outcome.reason = "it is in use by a program, or access to it is denied";
        else
            outcome.reason = "it could not be reached: " + SystemText(error);
        return outcome;
    }
    BY_HANDLE_FILE_INFORMATION info;
    outcome.reason = Fault(object, path, kind, trusted, info);
    // The system would refuse to delete a read-only file with a plain access error, which further
    // down reads as being in use. Testing it here gives the true reason, and the attribute is left
    // as it is.
    if (outcome.reason.empty() && kind == ItemKind::File &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        outcome.reason = "it is read-only";
    if (!outcome.reason.empty()) {
        CloseHandle(object);
        return outcome;
    }
    static const SetInformationFileFn setInformation =
        SystemFunction<SetInformationFileFn>(L"ntdll.dll", "NtSetInformationFile");
    static const StatusToErrorFn toError =
        SystemFunction<StatusToErrorFn>(L"ntdll.dll", "RtlNtStatusToDosError");
    IoStatus io = {};
    BOOLEAN deleteIt = TRUE;
    // This only marks the object; it disappears when its last handle is closed. The information
    // passed is a single BOOLEAN, and a folder that still has contents is refused by the system.
    const NtStatus status = setInformation ? setInformation(object, &io, &deleteIt, sizeof deleteIt,
                                                            kFileDispositionInformation)
                                           : static_cast<NtStatus>(0xC0000002); // not implemented
    // Must come before the path is looked at again below, because our own open handle would keep
    // the object there.
    CloseHandle(object);
    if (status != 0) {
        const DWORD error = toError ? toError(status) : ERROR_GEN_FAILURE;
        // The raw status is tested as well as the translated error, since without
        // RtlNtStatusToDosError the error is only ERROR_GEN_FAILURE.
        if (status == kDirectoryNotEmpty || error == ERROR_DIR_NOT_EMPTY)
            outcome.reason = LeftoverNames(path);
        else if (error == ERROR_ACCESS_DENIED || IsInUse(error))
            outcome.reason = "it is in use by a program, or access to it is denied";
        // Also reached for a folder that was not empty but whose names could not be listed.
        if (outcome.reason.empty())
            outcome.reason = "it could not be removed: " + SystemText(error);
        return outcome;
    }
    // Another program that shares deletion may hold it open: the file goes
    // only when that program lets go, so it is still there until then.
    const DWORD after = GetFileAttributesW(Wide(path).c_str());
    // Only an error that means missing proves the removal. A file waiting for another program's
    // handle to close typically answers with access denied, which counts as still there.
    if (after != INVALID_FILE_ATTRIBUTES || !IsMissing(GetLastError())) {
        outcome.reason = "it is still there: a program holds it open, and it goes when that "
                         "program closes it";
        return outcome;
    }
    outcome.result = RemovalResult::Removed;
    outcome.reason.clear();
    return outcome;
}

// Asks for attributes only, so a file that another program holds without sharing can still be
// found. A read-only file counts as there, because that test belongs to RemoveItem and not to
// Fault.
bool IsItemThere(const std::string& path, ItemKind kind, const TrustedFolders& trusted) {
    HANDLE object = OpenObject(path, FILE_READ_ATTRIBUTES, false);
    if (object == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool itself = Fault(object, path, kind, trusted, info).empty();
    CloseHandle(object);
    return itself;
}

// Gives bare names without the folder, subfolders included. The list is empty both for an empty
// folder and for one that cannot be searched, so callers cannot tell these apart.
std::vector<std::string> NamesInFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(FolderPrefix(folder) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Utf8(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string SavedLinkTarget(const std::string& link) {
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return std::string();
    std::string target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = L"";
        // GetPath succeeds with S_FALSE when the shortcut holds no file path, so the test is for
        // S_OK exactly.
        if (SUCCEEDED(file->Load(Wide(link).c_str(), STGM_READ)) &&
            shellLink->GetPath(path, MAX_PATH, nullptr, 0) == S_OK) {
            // The installer hands Program Manager short 8.3 paths.
            std::wstring longPath(kLongestPath, L'\0');
            // This fails when the target no longer exists; the path is then kept as the shortcut
            // stores it. A length of kLongestPath or more means that the buffer was too small.
            const DWORD length = GetLongPathNameW(path, &longPath[0], kLongestPath);
            target =
                length > 0 && length < kLongestPath ? Utf8(longPath.substr(0, length)) : Utf8(path);
        }
        file->Release();
    }
    shellLink->Release();
    return NormalisePath(target);
}

bool ReadSmallFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    // Deletion is not shared, so nobody can delete or rename the file while it is being read.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = SystemText(GetLastError());
        return false;
    }
    const DWORD size = GetFileSize(file, nullptr);
    // The limit is inclusive: with a limit of 100, a file of 100 bytes is read and one of 101 is
    // refused before any memory is set aside for it.
    bool ok = size != INVALID_FILE_SIZE && size <= limit;
    if (!ok) error = "it is far too large";
    bytes.assign(ok ? size : 0, '\0');
    DWORD read = 0;
    // An empty file succeeds without a read. Fewer bytes than the size count as failure, and bytes
    // then keeps its full length with unread zeros, so callers must look at the result first.
    if (ok && size > 0 && (!ReadFile(file, &bytes[0], size, &read, nullptr) || read != size)) {
        error = SystemText(GetLastError());
        ok = false;
    }
    CloseHandle(file);
    return ok;
}
