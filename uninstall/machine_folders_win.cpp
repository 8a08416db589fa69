/*
 * Gathers what the uninstaller needs to know about this computer and user, and turns it into the
 * folder list that the item checks work with. MachineContext asks Windows and the shell for paths
 * and adds the product's names; MachineFolders then opens the folders it collected and records
 * them as objects. The first only builds lists of paths, which may hold duplicates or folders that
 * do not exist, and the second weeds those out through AddTrustedFolder.
 */
#include "uninstall/machine_folders_win.h"

#include <shlobj.h>

#include "config/product_names.h"
#include "install/path_text.h"
#include "install/wide_text_win.h"

namespace {

// The user's and the machine's own folders: never removed, nor one that
// holds them.
const int kMachineFolders[] = {
    CSIDL_WINDOWS,
    CSIDL_SYSTEM,
    CSIDL_SYSTEMX86,
    CSIDL_PROGRAM_FILES,
    CSIDL_PROGRAM_FILESX86,
    CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86,
    CSIDL_FONTS,
    CSIDL_PROFILE,
    CSIDL_PERSONAL,
    CSIDL_MYMUSIC,
    CSIDL_MYPICTURES,
    CSIDL_MYVIDEO,
    CSIDL_DESKTOPDIRECTORY,
    CSIDL_STARTMENU,
    CSIDL_PROGRAMS,
    CSIDL_STARTUP,
    CSIDL_APPDATA,
    CSIDL_LOCAL_APPDATA,
    CSIDL_TEMPLATES,
    CSIDL_FAVORITES,
    CSIDL_SENDTO,
    CSIDL_RECENT,
    CSIDL_NETHOOD,
    CSIDL_PRINTHOOD,
    CSIDL_COOKIES,
    CSIDL_INTERNET_CACHE,
    CSIDL_HISTORY,
    CSIDL_ADMINTOOLS,
    CSIDL_COMMON_APPDATA,
    CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_COMMON_STARTMENU,
    CSIDL_COMMON_PROGRAMS,
    CSIDL_COMMON_STARTUP,
    CSIDL_COMMON_DOCUMENTS,
    CSIDL_COMMON_TEMPLATES,
    CSIDL_COMMON_FAVORITES,
    CSIDL_COMMON_ADMINTOOLS,
    CSIDL_COMMON_MUSIC,
    CSIDL_COMMON_PICTURES,
    CSIDL_COMMON_VIDEO,
};
// Folders of the profile that have no CSIDL of their own.
const char* const kProfileFolders[] = {"Downloads", "Saved Games", "Contacts", "Links", "Searches"};

// Asks without the create flag, so a lookup never makes a folder. A folder that the shell cannot
// name gives an empty string, which AddFolder drops.
std::string ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path))) return std::string();
    return Utf8(path);
}

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
    if (!folder.empty()) folders.push_back(folder);
}

} // namespace

UninstallContext MachineContext() {
    UninstallContext context;
    context.productName = PRODUCT_NAME;
    context.groupName = PRODUCT_GROUP_NAME;
    context.groupItemList = PRODUCT_GROUP_ITEM_LIST;
    context.recordName = PRODUCT_RECORD_NAME;
    context.uninstallerName = PRODUCT_UNINSTALLER_NAME;
    context.makerFolderName = PRODUCT_MAKER;
    std::wstring own(32768, L'\0');
    // A path that does not fit returns the full buffer size, so a length equal to own.size() means
    // it was cut off, and ownPath is then left unset.
    const DWORD length = GetModuleFileNameW(nullptr, &own[0], static_cast<DWORD>(own.size()));
    if (length > 0 && length < own.size()) context.ownPath = Utf8(own.substr(0, length));
    wchar_t windows[MAX_PATH] = L"";
    if (GetWindowsDirectoryW(windows, MAX_PATH)) context.windowsFolder = Utf8(windows);
    context.programFilesFolder = ShellFolder(CSIDL_PROGRAM_FILES);
    const std::string appData = ShellFolder(CSIDL_APPDATA);
    // Without the application data folder all three configuration paths stay unset, so none of
    // them is built on an empty base.
    if (!appData.empty()) {
        context.configFolder = FolderPrefix(appData) + PRODUCT_MAKER;
        context.configSubfolder = FolderPrefix(context.configFolder) + PRODUCT_CONFIG_SUBFOLDER;
        context.profileFile = FolderPrefix(context.configFolder) + PRODUCT_PROFILE_FILE_NAME;
    }
    context.programsFolder = ShellFolder(CSIDL_PROGRAMS);
    // Filled without AddFolder, so an entry is an empty string when the shell names no such
    // folder.
    context.linkFolders = {ShellFolder(CSIDL_DESKTOPDIRECTORY), ShellFolder(CSIDL_STARTMENU)};

    // A reference into the context: whatever is added to folders below ends up in
    // protectedFolders.
    std::vector<std::string>& folders = context.protectedFolders;
    for (int csidl : kMachineFolders)
        AddFolder(folders, ShellFolder(csidl));
    wchar_t temp[MAX_PATH] = L"";
    if (GetTempPathW(MAX_PATH, temp)) AddFolder(folders, Utf8(temp));
    const std::string profile = NormalisePath(ShellFolder(CSIDL_PROFILE));
    if (!profile.empty()) {
        // For a profile C:\Users\name this adds C:\Users. The named subfolders that follow are
        // added without a look at the disk; those that do not exist fall out later in
        // AddTrustedFolder.
        AddFolder(folders, ParentOf(profile)); // the folder of every user's profile
        for (const char* name : kProfileFolders)
            AddFolder(folders, FolderPrefix(profile) + name);
    }
    // Where no installation lies: the system's own folders and the
    // temporary ones, which every user can write to.
    for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86})
        AddFolder(context.systemFolders, ShellFolder(csidl));
    // The temporary folder goes into both lists, as the Windows and system folders do.
    // protectedFolders alone would keep it from being removed, but would not stop an install
    // folder from lying inside it.
    if (GetTempPathW(MAX_PATH, temp)) AddFolder(context.systemFolders, Utf8(temp));
    const std::string programData = ShellFolder(CSIDL_COMMON_APPDATA);
    if (!programData.empty())
        AddFolder(context.systemFolders, FolderPrefix(programData) + "Microsoft");
    // The program-files folder holds other makers' folders: each is theirs.
    const std::string programFiles = NormalisePath(context.programFilesFolder);
    // With folders Other and the maker's own present, only Other is added. The maker's folder must
    // stay off the list, or RemoveItem would refuse to remove it, and also any folder found to
    // hold it. The comparison ignores case, as the file system does.
    if (!programFiles.empty())
        for (const std::string& name : NamesInFolder(programFiles))
            if (!SameUtf8PathIgnoringCase(name, PRODUCT_MAKER))
                AddFolder(folders, FolderPrefix(programFiles) + name);
    return context;
}

// Opens each folder to record its identity and final path, so the result describes the disk at the
// time of the call.
TrustedFolders MachineFolders(const UninstallContext& context) {
    TrustedFolders trusted;
    // The system's folders first: a folder both protects and marks is marked.
    for (const std::string& folder : context.systemFolders)
        AddTrustedFolder(trusted, folder, true);
    // C:\Windows, for example, is in both lists. AddTrustedFolder drops this second entry, so the
    // first keeps its mark; in the opposite order the mark would be lost and InstallFolderFault
    // would accept a folder inside it.
    for (const std::string& folder : context.protectedFolders)
        AddTrustedFolder(trusted, folder);
    return trusted;
}
