/*
 * Drives the installer and the uninstaller for the scenarios and takes stock of the machine around
 * them. A scenario takes a listing first, installs by walking the wizard's pages, runs the
 * uninstaller with its question answered yes, and then has a second listing compared with the
 * first. The comparison works on sets of lower-case paths in which folders end in a backslash, so
 * a path must be brought into that form before it is looked up. Files scheduled for removal at the
 * next start count as gone.
 */
#include "uninstall_fixture.h"

#include <shlobj.h>

#include <algorithm>

#include "resources/resource_ids.h"
#include "tests/support/unix_programs_win.h"
#include "unicode_machine.h"

namespace {

const char kUninstallRoot[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Every value below a registry key as "key\name=data".
void ListValues(HKEY root, const std::string& key, std::map<std::string, std::string>& values) {
    HKEY opened;
    // A key that cannot be opened adds no values and is no failure, so an absent key simply gives
    // an empty part of the listing.
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    char name[512];
    BYTE data[4096];
    for (DWORD i = 0;; ++i) {
        // The call replaces both sizes with the lengths it returned, so they are set anew each
        // round. Otherwise a short name would leave too little room for a longer one after it and
        // end the loop early.
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(opened, i, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
        values[key + "\\" + name] = std::string(reinterpret_cast<char*>(data), dataSize);
    }
    // The names are collected and the key is closed before going deeper, so no chain of open keys
    // builds up along the way down.
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(opened, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    RegCloseKey(opened);
    for (const std::string& subkey : subkeys)
        ListValues(root, key + "\\" + subkey, values);
}

} // namespace

std::string Lower(std::string text) {
    // Works in place on the by-value copy and goes by length, so the caller's text stays as it was
    // and an empty text is fine.
    CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

void ListTree(const std::string& folder, PathSet& paths) {
    std::set<std::string> listed;
    // The walk itself uses the UTF-16 helper and only its results are turned back, so a folder
    // whose name the code page lacks can still be entered.
    unicode::ListTree(unicode::FromAnsi(folder), listed);
    for (const std::string& path : listed)
        paths.insert(unicode::ToAnsi(path));
}

PathSet PendingRemovals() {
    PathSet paths;
    std::string data;
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations",
                            data))
        return paths;
    // Pairs of NUL-terminated strings: "\??\source", then an empty destination.
    std::vector<std::string> strings;
    for (size_t at = 0; at < data.size();) {
        const size_t end = data.find('\0', at);
        strings.push_back(data.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // A single string left at the end, such as the one from the list's closing NUL, has no partner
    // and is passed over.
    for (size_t i = 0; i + 1 < strings.size(); i += 2) {
        std::string source = strings[i];
        if (source.compare(0, 4, "\\??\\") == 0) source.erase(0, 4);
        // Only an empty destination means removal; with a destination the entry is a rename and is
        // not reported.
        if (strings[i + 1].empty()) paths.insert(Lower(source));
    }
    return paths;
}

bool RestartWindows() {
    char command[] = "wineboot.exe -r";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // True means that the command ended within 60 seconds, whatever its exit code. The handles are
    // closed in either case.
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ended;
}

PathSet Minus(const PathSet& a, const PathSet& b) {
    PathSet out;
    // set_difference needs both inputs in the same sorted order, which the sets provide.
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

std::string Joined(const PathSet& paths) {
    std::string text;
    for (const std::string& p : paths)
        text += "\n    " + p;
    return text.empty() ? " (none)" : text;
}

bool MakeSymbolicLink(const std::string& linkPath, const std::string& target) {
    // The scenarios' paths are in the ANSI code page, the helper's in UTF-8.
    return unix_programs::MakeSymbolicLink(unicode::FromAnsi(linkPath), unicode::FromAnsi(target));
}

bool MakeShortcut(const std::string& linkPath, const std::string& target) {
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    bool saved = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(target.c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t wide[MAX_PATH] = L"";
            MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wide, MAX_PATH);
            // Stays false if an earlier step failed. IPersistFile takes UTF-16, hence the
            // conversion, and both interfaces are released before COM is shut down.
            saved = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return saved;
}

MachineListing UninstallScenario::ListMachine() const {
    MachineListing listing;
    ListTree("C:\\", listing.paths);
    // The system's own scratch space comes and goes as programs run.
    const std::string temp = Lower(TempFolder());
    // erase returns the next element, which keeps the walk valid while entries are dropped.
    for (auto it = listing.paths.begin(); it != listing.paths.end();)
        it = it->compare(0, temp.size(), temp) == 0 ? listing.paths.erase(it) : std::next(it);
    ListValues(HKEY_LOCAL_MACHINE, kUninstallRoot, listing.uninstallValues);
    return listing;
}

void UninstallScenario::InstallWith(const InstallOptions& options) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Each round deals with one page and ends by waiting for a control of the following one, so
    // the loop stops with the last page before the installation on screen.
    for (int page = kWelcomePage; page < kReadyPage; ++page) {
        if (page == kInstallFolderPage && !options.folder.empty()) {
            HWND edit = GetDlgItem(run_.wizard, IDC_INSTALL_PATH);
            DWORD_PTR result = 0;
            // The timeout turns a wizard that does not answer into a failed test instead of a
            // hanging one.
            ASSERT_TRUE(edit &&
                        SendMessageTimeoutA(edit, WM_SETTEXT, 0,
                                            reinterpret_cast<LPARAM>(options.folder.c_str()),
                                            SMTO_NORMAL, kDefaultWaitMs, &result));
        }
        if (page == kAgreementPage) {
            ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
        }
        if (page == kOptionsPage) {
            const struct {
                int id;
                bool wanted;
            } boxes[] = {{IDC_WHATS_NEW, options.whatsNew},
                         {IDC_START_MENU, options.startMenu},
                         {IDC_DESKTOP, options.desktop}};
            // A click toggles a box, so only those that differ from the wish are clicked, whatever
            // the wizard's defaults are.
            for (const auto& box : boxes)
                if (IsControlChecked(run_, box.id) != box.wanted) {
                    ASSERT_NO_FATAL_FAILURE(Click(box.id));
                }
        }
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page + 1]));
    }
    ASSERT_NO_FATAL_FAILURE(InstallFromReadyPage());
    CloseInstaller(run_);
}

std::string UninstallScenario::UninstallString() const {
    std::string data;
    EXPECT_TRUE(ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallString", data));
    // Registry text may carry its closing NUL, which would spoil comparisons and the command line.
    if (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
}

void UninstallScenario::RunUninstall(const std::string& commandLine, UninstallerRun& run) {
    ASSERT_TRUE(RunUninstaller(commandLine, Confirmation::Yes, run)) << run.error;
    SCOPED_TRACE(run.summary);
    // Fatal because the first message is read here and by callers afterwards. The exit status is
    // left for them to judge.
    ASSERT_EQ(run.messages.size(), 1u) << "one question, nothing more";
    EXPECT_NE(run.messages[0].find("remove Tessarine by Brightmoss"), std::string::npos)
        << run.messages[0];
    EXPECT_FALSE(run.summary.empty()) << "no summary was shown";
}

void UninstallScenario::ExpectMachineAsBefore(const MachineListing& before,
                                              const PathSet& leftovers) const {
    const MachineListing after = ListMachine();
    const PathSet pending = PendingRemovals();
    PathSet added = Minus(after.paths, before.paths);
    PathSet unexplained;
    for (const std::string& p : added) {
        // The listing has "c:\x\" for a folder where a pending removal has "c:\x", so the
        // backslash is dropped for that lookup only.
        std::string bare = p;
        if (bare.back() == '\\') bare.pop_back();
        if (!leftovers.count(p) && !pending.count(bare)) unexplained.insert(p);
    }
    EXPECT_TRUE(unexplained.empty()) << "left behind:" << Joined(unexplained);
    // Leftovers are not merely tolerated: one that is absent fails too.
    EXPECT_EQ(Minus(leftovers, after.paths), PathSet()) << "expected to stay";
    EXPECT_EQ(Minus(before.paths, after.paths), PathSet()) << "removed, though not installed";
    EXPECT_EQ(after.uninstallValues, before.uninstallValues) << "values under the uninstall key";
}

std::string UninstallScenario::Uninstaller() const {
    // In lower case to match the listings; opening the file is unaffected, as Windows ignores case
    // in names.
    return Lower(folders_.windows + "VORNUNIN.EXE");
}

std::string UninstallScenario::GroupFolder() const {
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, path);
    return std::string(path) + "\\Tessarine\\";
}
