// Stand-ins until the offers are built: neither offer page is suppressed,
// nothing is written or started, and each action reports failure.
#include "finish/offers.h"

int IsUpdaterInstalled(HWND) { return 0; }
int IsUpdateListPromptSuppressed(HWND) { return 0; }
int SetUpdateListPromptSuppressed(HWND, int) { return 0; }
int OpenUpdateListPage(HWND) { return 0; }
int RunAdViewer(HWND, const char*) { return 0; }
