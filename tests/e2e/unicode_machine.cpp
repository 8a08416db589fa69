/*
 * Reads and drives the machine through the wide Windows calls while callers keep their texts in
 * UTF-8. Arguments are widened with Wide and results come back through Utf8, so names with letters
 * outside the ANSI code page survive the trip. The folder lookups end their result in a backslash,
 * ready for a name to be appended, and give an empty string on failure. Messages to windows of
 * other processes carry a time limit, so a hung program cannot stop a scenario. No state is kept
 * between calls; the two functions that need COM set it up and undo it themselves.
 */
#include "unicode_machine.h"

#include <objidl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>

namespace unicode {

namespace {

const DWORD kAnswerMs = 5000; // for a window of another process
const DWORD kPollMs = 50;

// An empty path stays empty: a backslash alone would turn a failed lookup into the root of the
// current drive. "C:\Windows" gains a backslash, "C:\" is left as it is.
std::string WithBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

} // namespace

// The first call measures, the second converts. The explicit length leaves the terminator out of
// the count. Empty text is answered beforehand, since the conversion treats a length of zero as an
// error. Invalid bytes do not make this fail; Decode is the strict one.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
    return wide;
}

// The length counts UTF-16 units without the terminator. Zero or less gives an empty string, so
// callers can pass on the 0 that a failed Windows call returns.
std::string Utf8(const wchar_t* wide, int length) {
    if (length <= 0) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, &text[0], size, nullptr, nullptr);
    return text;
}

std::string Utf8(const std::wstring& wide) {
    return Utf8(wide.data(), static_cast<int>(wide.size()));
}

// Strict: a byte sequence the code page does not allow gives false and leaves utf8 empty. The
// single byte E9 is refused as UTF-8, but as code page 1252 it decodes and comes out as the two
// bytes C3 A9.
bool Decode(const std::string& bytes, UINT codePage, std::string& utf8) {
    utf8.clear();
    if (bytes.empty()) return true;
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length == 0) return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                        static_cast<int>(bytes.size()), &wide[0], length);
    utf8 = Utf8(wide);
    return true;
}

bool IsAscii(const std::string& text) {
    // The cast matters where char is signed: E9 would be -23, below 0x80, and pass as ASCII.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string FromAnsi(const std::string& ansi) {
    if (ansi.empty()) return std::string();
    const int length =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], length);
    return Utf8(wide);
}

// A letter the code page lacks is replaced without notice, so going through ToAnsi and back
// through FromAnsi can give a different text.
std::string ToAnsi(const std::string& utf8) {
    const std::wstring wide = Wide(utf8);
    if (wide.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], size,
                        nullptr, nullptr);
    return text;
}

std::string ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path))) return std::string();
    return WithBackslash(Utf8(path, lstrlenW(path)));
}

std::string WindowsFolder() {
    wchar_t path[MAX_PATH] = L"";
    const UINT length = GetWindowsDirectoryW(path, MAX_PATH);
    return WithBackslash(Utf8(path, static_cast<int>(length)));
}

std::string TempFolder() {
    wchar_t path[MAX_PATH + 1] = L"";
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return WithBackslash(Utf8(path, static_cast<int>(length)));
}

std::string LongPath(const std::string& path) {
    wchar_t longPath[MAX_PATH] = L"";
    const DWORD length = GetLongPathNameW(Wide(path).c_str(), longPath, MAX_PATH);
    // A length of MAX_PATH or more is the room needed, not a result. In that case, and when the
    // call fails, as for a path that does not exist, the path comes back as given.
    return length > 0 && length < MAX_PATH ? Utf8(longPath, static_cast<int>(length)) : path;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would count as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Lets others read at the same time but not write, so the open fails while another program has
    // the file open for writing.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char block[65536];
    DWORD got = 0;
    bool ok = true;
    // A successful read of zero bytes is the end of the file; a failed read ends the loop with ok
    // false. A file of 100,000 bytes takes three reads: 65,536, 34,464 and 0. After a failure,
    // bytes keeps what was read before it.
    while ((ok = ReadFile(file, block, sizeof block, &got, nullptr) != 0) && got > 0)
        bytes.append(block, got);
    CloseHandle(file);
    return ok;
}

// Goes by way of local time, because DOS dates and times carry no time zone. They count in steps
// of two seconds and cover 1980 to 2107; a file time outside that range gives false.
bool DosTimeOf(const std::string& path, WORD& date, WORD& time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    FILETIME local;
    return FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) &&
           FileTimeToDosDateTime(&local, &date, &time);
}

// A missing folder gives an empty list, just as an empty one does. The names are sorted by their
// bytes, so "Z.txt" comes before "a.txt".
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(WithBackslash(folder) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(Utf8(found.cFileName, lstrlenW(found.cFileName)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the wide form, so letters beyond ASCII change as well, É to é for instance.
std::string Lower(const std::string& utf8) {
    std::wstring wide = Wide(utf8);
    if (!wide.empty()) CharLowerBuffW(&wide[0], static_cast<DWORD>(wide.size()));
    return Utf8(wide);
}

// The folder must end in a backslash, as names are appended directly. Adds to paths without
// clearing it, which the recursion relies on. Entries are lowered so that two listings compare
// without regard to case, and folders keep a final backslash to tell them from files: "c:\a\sub\"
// but "c:\a\x.txt".
void ListTree(const std::string& folder, std::set<std::string>& paths) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Utf8(found.cFileName, lstrlenW(found.cFileName));
        // Entering "." or ".." would list the same folders again without end.
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            paths.insert(Lower(folder + name + "\\"));
            // A junction or folder link is listed but not entered, since it can lead back to a
            // folder above it or out of the tree.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                ListTree(folder + name + "\\", paths);
        } else {
            paths.insert(Lower(folder + name));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A missing file, section or key gives an empty string, the same as an empty value. The buffer
// limits a value to 1023 characters.
std::string ReadIniString(const std::string& file, const std::string& section,
                          const std::string& key) {
    wchar_t value[1024] = L"";
    const DWORD length = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"",
                                                  value, 1024, Wide(file).c_str());
    return Utf8(value, static_cast<int>(length));
}

Link ReadLink(const std::string& linkPath) {
    Link contents;
    // Each successful CoInitialize needs its CoUninitialize, also when COM was already up on this
    // thread. A failed one must not be undone, so the result is remembered.
    const bool initialised = SUCCEEDED(CoInitialize(nullptr));
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(Wide(linkPath).c_str(), STGM_READ))) {
                wchar_t text[MAX_PATH] = L"";
                int icon = 0;
                auto taken = [&text] { return Utf8(text, lstrlenW(text)); };
                contents.loaded = true;
                // Asks for the path as the link stores it, with environment variables left
                // unexpanded.
                link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
                contents.path = taken();
                // Emptied before each further call, so that one that fails yields an empty text
                // and not the previous field again.
                text[0] = L'\0';
                link->GetWorkingDirectory(text, MAX_PATH);
                contents.workingDirectory = taken();
                text[0] = L'\0';
                link->GetDescription(text, MAX_PATH);
                contents.description = taken();
                text[0] = L'\0';
                link->GetIconLocation(text, MAX_PATH, &icon);
                contents.iconPath = taken();
            }
            file->Release();
        }
        // Both interfaces are released before CoUninitialize, after which they could no longer be
        // used.
        link->Release();
    }
    if (initialised) CoUninitialize();
    return contents;
}

// Sends the messages itself because GetWindowText does not fetch the text of a control in another
// process. A window that does not answer in time gives an empty string, like one without text.
std::string WindowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length))
        return std::string();
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]),
                             SMTO_ABORTIFHUNG, kAnswerMs, &copied))
        return std::string();
    // The text can change between the two messages and the announced length may be too high, so
    // the smaller count is the one to trust.
    return Utf8(text.data(), static_cast<int>(std::min<DWORD_PTR>(copied, length)));
}

bool SetText(HWND window, const std::string& text) {
    DWORD_PTR done = 0;
    // The widened text is a temporary that lives until the call returns, which is long enough
    // because the message is sent and not posted.
    return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()),
                               SMTO_ABORTIFHUNG, kAnswerMs, &done) != 0;
}

bool ListBoxLines(HWND list, std::vector<std::string>& lines) {
    lines.clear();
    DWORD_PTR count = 0;
    // LB_ERR is -1 and arrives here as a huge unsigned number, hence the cast; taken as a count it
    // would keep the loop below running.
    if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &count) ||
        static_cast<LRESULT>(count) == LB_ERR)
        return false;
    // When a line cannot be read the function gives false, and lines holds those read before it.
    for (DWORD_PTR i = 0; i < count; ++i) {
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(list, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length) ||
            static_cast<LRESULT>(length) == LB_ERR)
            return false;
        std::wstring text(length + 1, L'\0');
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]),
                                 SMTO_ABORTIFHUNG, kAnswerMs, &copied) ||
            static_cast<LRESULT>(copied) == LB_ERR)
            return false;
        lines.push_back(Utf8(text.data(), static_cast<int>(std::min(copied, length))));
    }
    return true;
}

bool OpenAsTheShellDoes(const std::string& path, std::string& error) {
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const std::wstring file = Wide(path);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Keeps the shell from showing an error box of its own, which would wait for a user. The verb
    // stays null from the initialiser, so the document type's default action runs, as on a double
    // click.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&info) != 0;
    if (!opened)
        error =
            "the shell could not open " + path + " (error " + std::to_string(GetLastError()) + ")";
    if (initialised) CoUninitialize();
    return opened;
}

// Looks before it checks the time, so even a timeout of 0 gets one look. The title is ignored: a
// window of this class counts once it is visible.
HWND WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowW(windowClass, nullptr);
        if (window && IsWindowVisible(window)) return window;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(kPollMs);
    }
}

std::string ProgramOf(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id);
    if (snapshot == INVALID_HANDLE_VALUE) return std::string();
    // The first module is the program itself.
    MODULEENTRY32W module = {};
    // Module32FirstW refuses a structure whose size has not been filled in.
    module.dwSize = sizeof module;
    const bool found = Module32FirstW(snapshot, &module) != 0;
    CloseHandle(snapshot);
    return found ? Utf8(module.szExePath, lstrlenW(module.szExePath)) : std::string();
}

} // namespace unicode
