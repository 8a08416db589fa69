// The agreement text and the staleness notice.
#pragma once
#include <windows.h>

char* LoadResourceText(int resourceId); // caller frees with free(); null when missing
void LoadAgreementText(HWND dialog);    // fills 106, or ends the wizard as damaged
int CheckBuildAge(HWND owner);          // 1 when it showed the notice that the build is stale
