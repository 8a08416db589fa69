// Stand-in until the folder chooser is built: always cancelled.
#include "ui/folder_chooser.h"

int BrowseForInstallFolder(HWND, char*) { return 0; }
