/*
 * Helpers shared by the end-to-end scenarios: they look at the machine under test (files,
 * registry, ini files, processes) and drive the installer through its pages. The runner hands in
 * its paths by environment variables, and those in Unix form are turned into Windows paths before
 * use. Folder helpers return their path with a closing backslash, so a file name can be appended
 * directly. InstallerScenario starts the installer with Launch, which notes its process id; Click,
 * NextTo and ExpectEnded then work on the same run_, and TearDown closes whatever is still open.
 */
#include "scenario_support.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "resources/resource_ids.h"
#include "started_programs.h"

namespace {

// An unset, empty or overlong variable all give an empty string. When the buffer is too small the
// call returns the size it needs, hence the test against sizeof value.
std::string Environment(const char* name) {
    char value[4096] = "";
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    if (length == 0 || length >= sizeof value) return std::string();
    return value;
}

// An empty path stays empty, so a failed folder lookup does not turn into "\", the root of the
// current drive.
std::string WithBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string ShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, path))) return std::string();
    return WithBackslash(path);
}

} // namespace

std::string UnixToWindowsPath(const std::string& unixPath) {
    if (unixPath.empty() || unixPath[0] != '/') return unixPath;
    // Wine's own conversion knows the prefix's drive mapping.
    typedef WCHAR*(CDECL * DosNameFunction)(LPCSTR);
    // Only Wine's kernel32 exports this function; elsewhere the pointer is null and the fallback
    // below is used.
    auto toDos = reinterpret_cast<DosNameFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (toDos) {
        if (WCHAR* wide = toDos(unixPath.c_str())) {
            char narrow[MAX_PATH * 4] = "";
            WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
            // Wine allocates the string on the process heap and leaves freeing it to the caller;
            // by now its text is in narrow.
            HeapFree(GetProcessHeap(), 0, wide);
            return narrow;
        }
    }
    // Wine's usual drive Z: stands for the Unix root: "/tmp/a.zip" becomes "Z:\tmp\a.zip".
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string RunnerPath(const char* variable) { return UnixToWindowsPath(Environment(variable)); }
std::string InstallerExePath() { return UnixToWindowsPath(Environment("TESSARINE_SETUP_EXE")); }
std::string PayloadZipPath() { return UnixToWindowsPath(Environment("TESSARINE_PAYLOAD_ZIP")); }
std::string AgreementTextPath() {
    return UnixToWindowsPath(Environment("TESSARINE_AGREEMENT_TEXT"));
}
std::string HomePageAddress() { return Environment("TESSARINE_HOME_PAGE"); }

std::string ProgramFilesFolder() { return ShellFolder(CSIDL_PROGRAM_FILES); }
std::string AppDataFolder() { return ShellFolder(CSIDL_APPDATA); }
std::string WindowsFolder() {
    char path[MAX_PATH] = "";
    GetWindowsDirectoryA(path, MAX_PATH);
    return WithBackslash(path);
}
std::string TempFolder() {
    char path[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, path);
    return WithBackslash(path);
}
std::string DefaultInstallFolder() { return ProgramFilesFolder() + "Brightmoss\\Tessarine\\"; }
std::string ConfigFolder() { return AppDataFolder() + "Brightmoss\\"; }

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test a
// missing path would count as a folder.
bool FolderExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    FILE* in = fopen(path.c_str(), "rb");
    if (!in) return false;
    char block[65536];
    size_t got;
    while ((got = fread(block, 1, sizeof block, in)) > 0)
        bytes.append(block, got);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    // After an error, bytes holds what was read so far.
    bool ok = !ferror(in);
    fclose(in);
    return ok;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It stands first
    // in the condition so that the file is closed even after a short write.
    return fclose(out) == 0 && ok;
}

bool MakeFolders(const std::string& path) {
    std::string folder = WithBackslash(path);
    // The search starts behind "C:\". For "C:\A\B" it makes "C:\A", then "C:\A\B". Results are
    // ignored because a folder that already exists fails too; the check at the end decides.
    for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    return FolderExists(path);
}

std::vector<std::string> FilesMatching(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The order of a search depends on the file system; sorting lets callers compare lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    return FilesMatching(WithBackslash(folder) + "*");
}

::testing::AssertionResult SplitCrLfLines(const std::string& text,
                                          std::vector<std::string>& lines) {
    lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            return ::testing::AssertionFailure()
                   << "the last line has no line end: \"" << text.substr(start) << "\"";
        if (text.compare(end, 2, "\r\n") != 0)
            return ::testing::AssertionFailure()
                   << "line " << lines.size() + 1 << " does not end in CR LF: \""
                   << text.substr(start, end - start) << "\"";
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return ::testing::AssertionSuccess();
}

bool ReadRegistryString(HKEY root, const std::string& key, const std::string& value,
                        std::string& data, DWORD* type) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    char buffer[2048];
    // Goes in as the room in buffer and comes back as the bytes stored. A value over 2048 bytes
    // makes the query fail, and data is left untouched.
    DWORD size = sizeof buffer;
    DWORD kind = 0;
    LONG result = RegQueryValueExA(opened, value.c_str(), nullptr, &kind,
                                   reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    if (result != ERROR_SUCCESS) return false;
    if (type) *type = kind;
    // Keep the bytes as stored, terminating NUL included, so a caller sees it.
    data.assign(buffer, size);
    return true;
}

bool RegistryKeyExists(HKEY root, const std::string& key) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

std::string ReadIniString(const std::string& file, const std::string& section,
                          const std::string& key) {
    char value[1024] = "";
    // A missing file, section or key gives the same empty string as an empty value.
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
    return value;
}

bool IsProgramRunning(const std::string& exeName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !found;
         more = Process32Next(snapshot, &entry)) {
        const char* name = strrchr(entry.szExeFile, '\\');
        found = _stricmp(name ? name + 1 : entry.szExeFile, exeName.c_str()) == 0;
    }
    CloseHandle(snapshot);
    return found;
}

FILETIME FileTimeNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return now;
}

bool SetFileAge(const std::string& path, const FILETIME& base, int seconds) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ULARGE_INTEGER t;
    t.LowPart = base.dwLowDateTime;
    t.HighPart = base.dwHighDateTime;
    // File times count 100-nanosecond steps, 10,000,000 to a second. Negative seconds give an
    // earlier time: -60 wraps round as unsigned, and the addition wraps back to base minus
    // 600,000,000.
    t.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) * 10000000LL);
    FILETIME when = {t.LowPart, t.HighPart};
    // Only the last-write time changes; the null arguments leave creation and access times alone.
    bool ok = SetFileTime(file, nullptr, nullptr, &when) != 0;
    CloseHandle(file);
    return ok;
}

std::string Paragraphs(const std::vector<std::string>& paragraphs) {
    std::string text;
    for (const std::string& p : paragraphs)
        text += (text.empty() ? "" : "\n\n") + p;
    return text;
}

// One message box of four paragraphs, compared as a whole, so spacing and blank lines count.
std::vector<std::string> ExpectedStartupMessages() {
    return {Paragraphs({"This software is more than one year old. While it is fully functional, "
                        "there have been later releases of this package with enhanced "
                        "functionality.",
                        "Please visit our web page at:", "    " + HomePageAddress(),
                        "to download the current version of this application."})};
}

// Scenarios index this by PageIndex, so rows must keep the order of that enumeration. Next,
// Previous and Quit are not listed in any row.
const std::vector<std::vector<int>> kPageControls = {
    {IDC_WELCOME_TEXT},
    {IDC_INFORMATION_TEXT},
    {IDC_FOLDER_LABEL, IDC_INSTALL_PATH, IDC_BROWSE, IDC_FOLDER_TEXT},
    {IDC_AGREEMENT_TITLE, IDC_AGREEMENT_TEXT, IDC_AGREE},
    {IDC_WHATS_NEW, IDC_START_MENU, IDC_DESKTOP, IDC_OPTIONS_TEXT},
    {IDC_READY_TEXT, IDC_READY_PATH, IDC_READY_HINT},
    {IDC_PROGRESS_TEXT, IDC_PROGRESS_LIST},
    {IDC_UNPACKED_TEXT},
    {IDC_UPDATER_TEXT, IDC_INSTALL_UPDATER},
    {IDC_SUBSCRIPTION_TEXT, IDC_SUBSCRIBE, IDC_DONT_ASK_AGAIN},
    {IDC_FINISH_TEXT},
};

void InstallerScenario::TearDown() {
    // A scenario that failed half-way must not leave the installer running,
    // nor a program it started (the ad viewer, a browser) open.
    CloseInstaller(run_);
    // Comes after closing the installer, which could otherwise start another program behind the
    // sweep.
    EndStartedPrograms();
}

// A scenario may launch several times, so the programs of each recorded installer are looked up.
void InstallerScenario::EndStartedPrograms() {
    for (DWORD installer : installers_)
        for (const StartedProgram& program : ProgramsStartedBy(installer))
            EndProgram(program.process);
}

void InstallerScenario::Launch(const std::string& arguments, const std::string& exePath) {
    const std::string exe = exePath.empty() ? InstallerExePath() : exePath;
    ASSERT_FALSE(exe.empty()) << "TESSARINE_SETUP_EXE is not set";
    ASSERT_TRUE(StartInstaller(run_, exe, arguments)) << run_.error;
    // Recorded before the next assertion can return, so TearDown finds the started programs even
    // if the wizard never shows.
    installers_.push_back(run_.process.dwProcessId);
    ASSERT_TRUE(WaitForWizard(run_)) << run_.error;
    // The start's notices come once each, and before the wizard shows.
    EXPECT_EQ(run_.messages, ExpectedStartupMessages()) << "message boxes before the wizard";
    ASSERT_TRUE(WaitForPageControls(run_, kPageControls[kWelcomePage])) << run_.error;
}

void InstallerScenario::Click(int id) { ASSERT_TRUE(ClickControl(run_, id)) << run_.error; }

// Waits for the new page, so that the caller's next click does not land on the old one.
void InstallerScenario::NextTo(const std::vector<int>& pageControls) {
    ASSERT_NO_FATAL_FAILURE(Click(IDC_NEXT));
    ASSERT_TRUE(WaitForPageControls(run_, pageControls)) << run_.error;
}

void InstallerScenario::ExpectEnded(DWORD timeoutMs) {
    ASSERT_TRUE(WaitForInstallerExit(run_, timeoutMs)) << run_.error;
    // Looked at only after the process has ended; until then the window may rightly exist.
    EXPECT_FALSE(IsWindow(run_.shell)) << "the shell window outlived the process";
}
