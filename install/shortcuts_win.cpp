// Shortcuts through the shell's COM link object. COM is initialised and
// uninitialised around each shortcut, so the two are independent of each
// other and of any other COM use in the process.
#include "install/shortcuts_win.h"

#include <objidl.h>
#include <shlobj.h>

#include <string>

#include "config/path_macros_win.h"
#include "install/install_record_win.h"
#include "install/shortcut_text.h"
#include "install/wide_text_win.h"

namespace {

int AddShortcut(HWND dialog, int csidl, const char* target, const char* name) {
    const std::string program = target != nullptr ? target : "";
    const std::string description = name != nullptr ? name : "";
    // Only a successful initialisation is balanced: uninitialising after a
    // failed one would take away another user's.
    const bool initialised = SUCCEEDED(CoInitialize(nullptr));
    std::string folder;
    if (!SpecialFolderPath(csidl, folder) || folder.empty()) {
        if (initialised) CoUninitialize();
        return 0;
    }
    const std::string linkPath = ShortcutFilePath(folder, description);
    const HRESULT result = CreateShortcut(program.c_str(), linkPath.c_str(), description.c_str());
    if (initialised) CoUninitialize();
    // Recorded even when the save failed: the uninstaller then finds no file.
    AppendRecordLines(dialog, ShortcutRecordLines(linkPath, description, program));
    return SUCCEEDED(result) ? 1 : 0;
}

} // namespace

int AddDesktopShortcut(HWND dialog, const char* target, const char* name) {
    return AddShortcut(dialog, CSIDL_DESKTOPDIRECTORY, target, name);
}

int AddStartMenuShortcut(HWND dialog, const char* target, const char* name) {
    return AddShortcut(dialog, CSIDL_STARTMENU, target, name);
}

HRESULT CreateShortcut(const char* target, const char* linkPath, const char* description) {
    if (target == nullptr || linkPath == nullptr || description == nullptr) return E_POINTER;
    const std::string workingDirectory = ShortcutWorkingDirectory(target);
    IShellLinkW* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (FAILED(result)) return result;
    link->SetPath(Wide(target).c_str());
    link->SetDescription(Wide(description).c_str());
    link->SetWorkingDirectory(Wide(workingDirectory).c_str());

    IPersistFile* file = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(result)) {
        link->Release();
        return result;
    }
    // A path too long for the system is not saved under a cut-off name.
    const std::wstring widePath = Wide(linkPath);
    if (widePath.size() >= MAX_PATH || !IsUtf8Text(linkPath))
        result = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    else
        result = file->Save(widePath.c_str(), TRUE);
    file->Release();
    link->Release();
    return result;
}
