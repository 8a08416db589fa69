// Every item is checked as the object it is on disk at the moment it is
// removed, and removed through the handle that was checked: a name in the
// record is only a way to reach an object, and an object reached through a
// link, a junction, a short 8.3 alias or a name that Windows trims is not
// the object the installation made.
//
// The check: the item is opened without following a reparse point; it must
// not be one, it must be of the kind expected (file or folder), and its
// final path, as the system resolves it, must be the path that the record
// names below the machine folder it lies in (Wine's Unix symbolic links
// show no reparse attribute, but the final path shows where they lead).
// A folder must not be one of the machine's or the user's own. Only then is
// the item marked for deletion through the same handle.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "uninstall/uninstall_summary.h"

// The object behind a path: its volume and its file index on it.
struct FileIdentity {
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
};
bool SameIdentity(const FileIdentity& a, const FileIdentity& b);

// The machine's and the user's own folders, as objects: their final paths
// and identities. Items are reached through them, and none of them, nor a
// folder that holds one, is ever removed.
struct TrustedFolders {
    struct Folder {
        std::string path;      // normalised, as the shell names it
        std::string finalPath; // normalised, as the system resolves it
        FileIdentity identity;
        bool holdsNoInstallation = false; // the system's: no install folder lies in it
    };
    std::vector<Folder> folders;
};

// Adds a folder that exists; one that cannot be opened is left out.
void AddTrustedFolder(TrustedFolders& trusted, const std::string& path,
                      bool holdsNoInstallation = false);

// The object's final path, normalised; false when the system cannot say.
bool FinalPathOf(HANDLE object, std::string& path);
// The identity and final path of the object a path leads to, following
// links; false when it cannot be opened.
bool IdentityOf(const std::string& path, FileIdentity& identity, std::string* finalPath = nullptr);

// Why the folder may not be the install folder (it is reached through a link
// or under another name, it is or holds one of the trusted folders, it lies
// in one of the system's), or empty when it may.
std::string InstallFolderFault(const std::string& folder, const TrustedFolders& trusted);

enum class ItemKind { File, Folder };

// Removes one item after the checks above. holdsRecord marks an item of the
// installation whose staying keeps the record (see RemovalOutcome).
RemovalOutcome RemoveItem(const std::string& path, ItemKind kind, const TrustedFolders& trusted,
                          bool holdsRecord);

// True when the item is there as itself, by the same checks (a link or an
// alias in its place is not it).
bool IsItemThere(const std::string& path, ItemKind kind, const TrustedFolders& trusted);

// Names of everything in a folder but "." and "..".
std::vector<std::string> NamesInFolder(const std::string& folder);

// The program a shortcut file starts, read back through the shell's link
// object, in its long form; empty when it cannot be read. COM must be
// initialised.
std::string SavedLinkTarget(const std::string& link);

// A whole small file as bytes; false when it cannot be read or is larger.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& bytes, std::string& error);
