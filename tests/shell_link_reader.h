// Reads a shell link file back through the shell's link object, as the tests
// of the shortcuts and of the program group check what was made.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <string>

struct ShellLinkContents {
    bool loaded = false;
    std::string path, workingDirectory, description, iconPath;
};

inline ShellLinkContents ReadShellLink(const std::string& linkPath) {
    ShellLinkContents contents;
    const bool initialised = SUCCEEDED(CoInitialize(nullptr));
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wide, MAX_PATH);
            if (SUCCEEDED(file->Load(wide, STGM_READ))) {
                char text[MAX_PATH] = "";
                int icon = 0;
                contents.loaded = true;
                link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
                contents.path = text;
                link->GetWorkingDirectory(text, MAX_PATH);
                contents.workingDirectory = text;
                link->GetDescription(text, MAX_PATH);
                contents.description = text;
                text[0] = '\0';
                link->GetIconLocation(text, MAX_PATH, &icon);
                contents.iconPath = text;
            }
            file->Release();
        }
        link->Release();
    }
    if (initialised) CoUninitialize();
    return contents;
}

// The special folder's path with a final backslash; empty when there is none.
inline std::string ShellFolderPath(int csidl) {
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, path))) return std::string();
    std::string folder = path;
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}
