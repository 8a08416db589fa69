// Starting documents, programs and web pages. The two waiting operations
// block the wizard's thread on purpose: the wizard goes on only once the user
// has closed the document's program or the browser.
#include "finish/launch_win.h"

#include <string>
#include <vector>

#include "config/product_definition.h"
#include "finish/command_lines.h"
#include "install/wide_text_win.h"
#include "shell/app_state_win.h"
#include "ui/message_box_win.h"

namespace {

// The browser that is used, whenever it exists, in place of the system's own
// choice for web pages.
const char kFixedBrowserPath[] = "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
const char kWhatsNewErrorText[] = "There has been an error displaying the What's New document.";
const char kInstallerErrorText[] = "There has been an error running the requested installer.";
// FindExecutableW answers an error code of 32 or less.
const INT_PTR kLastFindError = 32;

// The program associated with a file or address; false when there is none.
bool FindAssociatedProgram(const char* file, std::string& program) {
    wchar_t found[MAX_PATH] = L"";
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(FindExecutableW(Wide(file).c_str(), L"", found));
    if (result <= kLastFindError) return false;
    program = Utf8(found);
    return true;
}

bool FileExists(const char* path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool StartAndWait(const std::string& commandLine, int showState) {
    HANDLE process = nullptr;
    if (!StartProgram(commandLine.c_str(), showState, NORMAL_PRIORITY_CLASS, &process))
        return false;
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    return true;
}

// The full-screen background, redrawn at once around the browser's wait.
void RepaintShellWindow() {
    if (g_shellWindow == nullptr) return;
    InvalidateRect(g_shellWindow, nullptr, FALSE);
    UpdateWindow(g_shellWindow);
}

} // namespace

bool StartProgram(const char* commandLine, int showState, DWORD priorityClass, HANDLE* process) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (showState != kSystemShowState) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showState);
    }
    // CreateProcessW may write into the command line.
    const std::wstring wide = Wide(commandLine);
    std::vector<wchar_t> line(wide.begin(), wide.end());
    line.push_back(L'\0');
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                        priorityClass | CREATE_SUSPENDED, nullptr, nullptr, &startup, &started))
        return false;
    // The class is set once more before the program runs: some systems (Wine
    // among them) take no priority class from the creation flags.
    SetPriorityClass(started.hProcess, priorityClass);
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    if (process != nullptr)
        *process = started.hProcess;
    else
        CloseHandle(started.hProcess);
    return true;
}

int OpenWhatsNewDocument(HWND owner, const char* document) {
    std::string program;
    if (!FindAssociatedProgram(document, program) ||
        !StartAndWait(DocumentCommandLine(program, document), SW_SHOWMAXIMIZED)) {
        ShowMessage(owner, kWhatsNewErrorText);
        return 0;
    }
    return 1;
}

int RunInstallerProgram(HWND owner, const char* program) {
    if (!StartProgram(ProgramCommandLine(program).c_str(), SW_SHOWNORMAL, NORMAL_PRIORITY_CLASS,
                      nullptr)) {
        ShowMessage(owner, kInstallerErrorText);
        return 0;
    }
    return 1;
}

int OpenWebPage(HWND owner, const char* address, int maximise) {
    const std::string failure = WebPageFailureText(address);
    std::string browser = kFixedBrowserPath;
    if (!FileExists(kFixedBrowserPath) &&
        !FindAssociatedProgram(kProduct.BrowserLookupAddress, browser)) {
        ShowMessage(owner, failure);
        RepaintShellWindow();
        return 1;
    }
    HANDLE process = nullptr;
    if (!StartProgram(WebPageCommandLine(browser, address).c_str(),
                      maximise ? SW_SHOWMAXIMIZED : kSystemShowState, NORMAL_PRIORITY_CLASS,
                      &process)) {
        ShowMessage(owner, failure);
        return 1;
    }
    RepaintShellWindow();
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    RepaintShellWindow();
    return 1;
}
