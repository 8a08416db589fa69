// Stand-ins until the offers are built: neither offer page is suppressed, and
// nothing is written or started.
#include "finish/offers.h"

int IsUpdaterInstalled(HWND) { return 0; }
int IsUpdateListPromptSuppressed(HWND) { return 0; }
int SetUpdateListPromptSuppressed(HWND, int) { return 0; }
int OpenUpdateListPage(HWND) { return 1; }
int RunAdViewer(HWND, const char*) { return 1; }
