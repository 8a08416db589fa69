// The machine as the scenarios of users beyond the ANSI code page see it:
// through the system's UTF-16 calls, with every text in UTF-8. The ANSI
// helpers of scenario_support.h see such a user's folders as question marks.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace unicode {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide, int length);
// Bytes of the code page's text (CP_UTF8 included) as UTF-8; false when they
// are no text of that code page.
bool Decode(const std::string& bytes, UINT codePage, std::string& utf8);
bool IsAscii(const std::string& text);
// The ANSI code page's text, as the helpers of scenario_support.h take it,
// and back; a character the code page lacks becomes its default character.
std::string FromAnsi(const std::string& ansi);
std::string ToAnsi(const std::string& utf8);

// A special folder and the Windows folder, each ending in a backslash.
std::string ShellFolder(int csidl);
std::string WindowsFolder();
std::string TempFolder();
std::string LongPath(const std::string& path);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
bool ReadFileBytes(const std::string& path, std::string& bytes);
// The last-write time as the local DOS date and time a ZIP member carries.
bool DosTimeOf(const std::string& path, WORD& date, WORD& time);
// Names of the normal files in a folder (no subfolders), sorted.
std::vector<std::string> FilesIn(const std::string& folder);
// Every file and folder below a folder (ending in a backslash), in lower
// case, folders ending in a backslash; links are not followed.
void ListTree(const std::string& folder, std::set<std::string>& paths);
std::string Lower(const std::string& utf8);

std::string ReadIniString(const std::string& file, const std::string& section,
                          const std::string& key);

struct Link {
    bool loaded = false;
    std::string path, workingDirectory, description, iconPath;
};
Link ReadLink(const std::string& linkPath);

// A window's text, asked of the window itself (another process's too).
std::string WindowText(HWND window);
bool SetText(HWND window, const std::string& text);
// The lines of a list box, another process's too.
bool ListBoxLines(HWND list, std::vector<std::string>& lines);
// Opens a file as the desktop does on a double click (a link: what it leads
// to). Under Wine the shell names no process for a link it opened.
bool OpenAsTheShellDoes(const std::string& path, std::string& error);
// A visible top-level window with the class, of any process, waited for.
HWND WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs);
// The program file of the process that owns the window.
std::string ProgramOf(HWND window);

} // namespace unicode
