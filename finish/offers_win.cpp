// The maker's offers. The updater's INI file belongs to the updater and is
// only read; the update list's switch lives in a file of the maker's own in
// the Windows folder, so that every product of the maker honours it.
#include "finish/offers.h"

#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "finish/command_lines.h"
#include "finish/launch.h"
#include "finish/offer_rules.h"

namespace {

const char kUpdaterPathKey[] = "ApplicationPath";
const char kUpdateListSection[] = "UpdateList";
const char kUpdateListKey[] = "SupressUpdateListMessage";
const DWORD kUpdaterPathCapacity = 260; // 259 characters and the NUL

std::string Expand(HWND owner, const char* text) { return ExpandPathMacros(owner, text); }

} // namespace

int IsUpdaterInstalled(HWND owner) {
    const std::string file = Expand(owner, kProduct.UpdaterProfileFile);
    char path[kUpdaterPathCapacity] = "";
    GetPrivateProfileStringA(kProduct.UpdaterProfileSection, kUpdaterPathKey, "", path,
                             kUpdaterPathCapacity, file.c_str());
    return UpdaterPathShowsInstalled(path) ? 1 : 0;
}

int IsUpdateListPromptSuppressed(HWND owner) {
    const std::string file = Expand(owner, kProduct.UpdateListProfileFile);
    return GetPrivateProfileIntA(kUpdateListSection, kUpdateListKey, 0, file.c_str()) != 0 ? 1 : 0;
}

int SetUpdateListPromptSuppressed(HWND owner, int suppressed) {
    const std::string file = Expand(owner, kProduct.UpdateListProfileFile);
    return WritePrivateProfileStringA(kUpdateListSection, kUpdateListKey,
                                      UpdateListSwitchText(suppressed), file.c_str())
               ? 1
               : 0;
}

int OpenUpdateListPage(HWND owner) {
    OpenWebPage(owner, kProduct.UpdateListPageAddress, 1);
    return 1;
}

int RunAdViewer(HWND owner, const char* graphic) {
    const std::string commandLine =
        AdViewerCommandLine(Expand(owner, kProduct.AdViewerProgram), graphic);
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    if (StartProgram(commandLine.c_str(), SW_SHOWNORMAL, HIGH_PRIORITY_CLASS, nullptr))
        UpdateWindow(owner);
    SetCursor(previous);
    return 1;
}
