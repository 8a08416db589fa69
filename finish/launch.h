// Starting documents, programs and web pages.
#pragma once
#include <windows.h>

int OpenWhatsNewDocument(HWND owner, const char* document);
int RunInstallerProgram(HWND owner, const char* program);
int OpenWebPage(HWND owner, const char* address, int maximise);
