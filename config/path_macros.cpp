/*
 * Expands "%%NAME%%" tokens in one pass over the text. Plain characters go straight to the output,
 * while a token's name is looked up in the given source and its value appended. Values are not
 * scanned again, so a "%%" inside one stays literal. All output lands in one static buffer, which
 * makes each result short-lived and concurrent expansions from several threads unsafe.
 */
#include "config/path_macros.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "config/product_definition.h"

namespace {

// The extra byte leaves room for the NUL when the text fills the whole capacity.
char g_expansion[kExpansionCapacity + 1];

struct Output {
    size_t length = 0;

    // A value that would pass the capacity is cut there: nothing is written
    // beyond the buffer, and the expansion stays a prefix of the full text.
    void Append(const std::string& text) {
        for (char c : text)
            Put(c);
    }
    void Put(char c) {
        if (length < kExpansionCapacity) g_expansion[length++] = c;
    }
};

// Names match in any letter case.
std::string MacroValue(MacroValues& values, const char* name) {
    std::string path;
    if (strcasecmp(name, "PROGRAMFILES") == 0) {
        // The fallback is returned as stored, with no backslash added. A lookup that succeeds with
        // an empty path yields an empty value instead.
        if (!values.ProgramFilesFolder(path)) return kProduct.ProgramFilesFallback;
        return WithFinalBackslash(path);
    }
    if (strcasecmp(name, "WINDOWSFOLDER") == 0) {
        if (!values.WindowsFolder(path)) return "";
        return WithFinalBackslash(path);
    }
    if (strcasecmp(name, "SYSTEMFOLDER") == 0) {
        if (!values.SystemFolder(path)) return "";
        return WithFinalBackslash(path);
    }
    if (strcasecmp(name, "CONFIGFOLDER") == 0) {
        if (!values.AppDataFolder(path)) return "";
        return WithFinalBackslash(path) + kProduct.MakerFolderName + '\\';
    }
    if (strcasecmp(name, "DOCUMENTFOLDER") == 0) {
        if (!values.DocumentFolder(path)) return "";
        return WithFinalBackslash(path);
    }
    if (strcasecmp(name, "INSTALLPATH") == 0) {
        return WithFinalBackslash(values.InstallPathText());
    }
    if (strcasecmp(name, "WINDOWSVERSION") == 0) {
        WindowsVersion version;
        if (!values.Version(version)) return "";
        return FormatWindowsVersion(version);
    }
    return ""; // an undefined name vanishes
}

} // namespace

std::string WithFinalBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string FormatWindowsVersion(const WindowsVersion& version) {
    // Four int values of up to 11 characters and 19 fixed ones make 63, so 256 characters of
    // service pack and the NUL just fit; snprintf cuts anything longer.
    char text[64 + 256];
    snprintf(text, sizeof text, "%d.%d BUILD:%d PLATFORM:%d %s", version.major, version.minor,
             version.build, version.platform, version.servicePack.c_str());
    return text;
}

// The text must not lie in g_expansion, which is overwritten while p still reads. With a Windows
// folder of "C:\WIN", "%%WINDOWSFOLDER%%a.ini" becomes "C:\WIN\a.ini".
const char* ExpandPathMacrosWith(MacroValues& values, const char* text) {
    Output out;
    const char* p = text;
    while (*p != '\0') {
        if (p[0] == '%' && p[1] == '%') {
            p += 2;
            const char* close = strstr(p, "%%");
            // No later pair exists either, so the rest is copied literally: "a%%b" gives "ab".
            if (close == nullptr) continue; // the opening pair is dropped
            char name[kMacroNameCapacity + 1];
            size_t nameLength = static_cast<size_t>(close - p);
            // A cut name matches no macro, yet p still skips the whole token.
            if (nameLength > kMacroNameCapacity) nameLength = kMacroNameCapacity;
            memcpy(name, p, nameLength);
            name[nameLength] = '\0';
            p = close + 2;
            out.Append(MacroValue(values, name));
        } else {
            out.Put(*p++);
        }
    }
    g_expansion[out.length] = '\0';
    return g_expansion;
}
