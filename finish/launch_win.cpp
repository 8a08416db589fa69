// Stand-ins until launching is built: nothing is started, and each reports
// failure, never success.
#include "finish/launch.h"

int OpenWhatsNewDocument(HWND, const char*) { return 0; }
int RunInstallerProgram(HWND, const char*) { return 0; }
int OpenWebPage(HWND, const char*, int) { return 0; }
