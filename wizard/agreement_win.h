// The agreement text and the staleness notice.
#pragma once
#include <windows.h>

// The resource's bytes as they are (the agreement's are code page 1252), with
// CR LF line ends; the caller frees them with free(). Null when missing.
char* LoadResourceText(int resourceId);
void LoadAgreementText(HWND dialog); // fills 106, or ends the wizard as damaged
int CheckBuildAge(HWND owner);       // 1 when it showed the notice that the build is stale
