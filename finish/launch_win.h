// Starting documents, programs and web pages for the finishing actions.
#pragma once
#include <windows.h>

// Opens the document with the program associated with its type, maximised,
// and waits until that program has ended. 0 (after a message) when no
// program is associated or it cannot be started.
int OpenWhatsNewDocument(HWND owner, const char* document);
// Starts the program in its normal window state without waiting for it.
// 0 (after a message) when it cannot be started.
int RunInstallerProgram(HWND owner, const char* program);
// Opens the page in the browser and waits until the browser has ended.
// Always 1: a failure has been told to the user.
int OpenWebPage(HWND owner, const char* address, int maximise);

// Leaves the show state to the system (no STARTF_USESHOWWINDOW).
constexpr int kSystemShowState = -1;

// Starts a command line by the launching rules: no application name,
// inherited handles, the installer's environment and current folder. With
// process null the started program is left to itself; otherwise its handle
// is returned for a wait and the caller closes it.
bool StartProgram(const char* commandLine, int showState, DWORD priorityClass, HANDLE* process);
