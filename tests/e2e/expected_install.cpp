#include "expected_install.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "scenario_support.h"

namespace {

uint16_t Read16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t Read32(const std::string& b, size_t at) {
    return Read16(b, at) | static_cast<uint32_t>(Read16(b, at + 2)) << 16;
}

const uint32_t kEndRecordSignature = 0x06054b50;
const uint32_t kCentralHeaderSignature = 0x02014b50;
const size_t kEndRecordSize = 22;
const size_t kCentralHeaderSize = 46;
const uint16_t kMethodDeflated = 8;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool WildcardMatch(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*')
        return WildcardMatch(pattern + 1, name) || (*name && WildcardMatch(pattern, name + 1));
    if (*name == '\0') return false;
    if (*pattern != '?' && Upper(*pattern) != Upper(*name)) return false;
    return WildcardMatch(pattern + 1, name + 1);
}

// The required relocation list: source pattern in the install folder, and
// where matches go. Single names go to exactly the destination path.
struct Relocation {
    const char* pattern;
    enum { kHtml, kTheme, kTopLevel, kWindows } destination;
};
const Relocation kRequiredRelocations[] = {
    {"*.HTM", Relocation::kHtml},           {"HTML*.GIF", Relocation::kHtml},
    {"HTML*.JPG", Relocation::kHtml},       {"HTML*.PNG", Relocation::kHtml},
    {"THEME*.DLL", Relocation::kTheme},     {"*.TopLevel", Relocation::kTopLevel},
    {"VORNUNIN.EXE", Relocation::kWindows},
};

ExpectedLine Line(const std::string& text) { return {text, false}; }
ExpectedLine Stamp(const std::string& prefix) { return {prefix, true}; }

} // namespace

bool ReadPayloadMembers(const std::string& zipPath, std::vector<PayloadMember>& members,
                        std::string& error) {
    members.clear();
    std::string zip;
    if (!ReadFileBytes(zipPath, zip)) {
        error = "cannot read " + zipPath;
        return false;
    }
    if (zip.size() < kEndRecordSize) {
        error = "too short for an archive";
        return false;
    }
    size_t end = zip.size() - kEndRecordSize + 1;
    do {
        --end;
    } while (end > 0 && Read32(zip, end) != kEndRecordSignature);
    if (Read32(zip, end) != kEndRecordSignature) {
        error = "no end record";
        return false;
    }
    const uint16_t count = Read16(zip, end + 10);
    size_t at = Read32(zip, end + 16);
    for (uint16_t i = 0; i < count; ++i) {
        if (at + kCentralHeaderSize > zip.size() || Read32(zip, at) != kCentralHeaderSignature) {
            error = "central directory damaged at member " + std::to_string(i);
            return false;
        }
        PayloadMember m;
        m.deflated = Read16(zip, at + 10) == kMethodDeflated;
        m.dosTime = Read16(zip, at + 12);
        m.dosDate = Read16(zip, at + 14);
        m.crc = Read32(zip, at + 16);
        m.size = Read32(zip, at + 24);
        const uint16_t nameLength = Read16(zip, at + 28);
        m.name = zip.substr(at + kCentralHeaderSize, nameLength);
        at += kCentralHeaderSize + nameLength + Read16(zip, at + 30) + Read16(zip, at + 32);
        members.push_back(m);
    }
    return true;
}

uint32_t Crc32Of(const std::string& bytes) {
    static uint32_t table[256];
    if (table[1] == 0)
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool MatchesSearchPattern(const std::string& name, const std::string& pattern) {
    if (WildcardMatch(pattern.c_str(), name.c_str())) return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot - 1 <= 3) return false;
    // The short name keeps the first three letters of a longer extension.
    return WildcardMatch(pattern.c_str(), name.substr(0, dot + 4).c_str());
}

std::vector<PlacedMember> PlaceMembers(const std::vector<PayloadMember>& members,
                                       const InstallFolders& folders) {
    std::vector<PlacedMember> placed;
    for (const PayloadMember& m : members) {
        PlacedMember p;
        p.member = m;
        p.finalPath = folders.install + m.name;
        // Empty files are found but never moved.
        for (int entry = 1; m.size > 0 && entry <= 7; ++entry) {
            const Relocation& r = kRequiredRelocations[entry - 1];
            if (!MatchesSearchPattern(m.name, r.pattern)) continue;
            p.relocationEntry = entry;
            switch (r.destination) {
            case Relocation::kHtml: p.finalPath = folders.install + "html\\" + m.name; break;
            case Relocation::kTheme: p.finalPath = folders.install + "theme\\" + m.name; break;
            case Relocation::kTopLevel:
                // The list writes a backslash behind a folder that ends in one.
                p.recordDestination = folders.config + "\\Tessarine\\toplevel\\" + m.name;
                p.finalPath = folders.config + "Tessarine\\toplevel\\" + m.name;
                break;
            case Relocation::kWindows: p.finalPath = folders.windows + "VORNUNIN.EXE"; break;
            }
            if (p.recordDestination.empty()) p.recordDestination = p.finalPath;
            break;
        }
        placed.push_back(p);
    }
    return placed;
}

std::vector<ExpectedLine> ExpectedRecordHead(const std::vector<PlacedMember>& placed,
                                             const InstallFolders& folders) {
    const std::string profile = folders.config + "vorntsr.ini";
    std::vector<ExpectedLine> lines = {
        Line(";Installed file list -- do not edit"),
        Stamp(";"),
        Line(" INIFILE:" + profile),
        Line(" INSTALLPATH:" + folders.install),
        Line(" INSTALLD.TXT"),
        Line(" APPLICATION:Tessarine"),
        Line(" " + folders.install + "InstallLog.txt"),
        Line(""),
        Line(" " + folders.install + "INSTALLD.TXT"),
        Line(""),
        Line(" " + profile),
        Line(""),
    };
    for (const PlacedMember& p : placed) {
        if (!p.member.deflated) continue;
        // A moved member's line is cancelled in place.
        lines.push_back(Line((p.relocationEntry ? ";" : " ") + folders.install + p.member.name));
        lines.push_back(Line(""));
    }
    for (const std::string& folder :
         {folders.install + "html", folders.install + "theme",
          folders.config + "Tessarine\\toplevel", folders.config + "Tessarine\\cache",
          folders.config + "Tessarine\\search"}) {
        lines.push_back(Line(" MKDIR:" + folder));
        lines.push_back(Line(""));
    }
    return lines;
}

std::vector<std::string> ExpectedRelocationLines(const std::vector<PlacedMember>& placed,
                                                 int entry) {
    std::vector<std::string> lines;
    for (const PlacedMember& p : placed)
        if (p.relocationEntry == entry) lines.push_back(" " + p.recordDestination);
    return lines;
}

std::vector<ExpectedLine> ExpectedLogHead(const std::vector<PayloadMember>& members,
                                          const InstallFolders& folders) {
    std::vector<ExpectedLine> lines = {
        Line("Installation log for Tessarine"),   Line(""),
        Line("Installation of Tessarine"),        Stamp("Beginning at "),
        Line("Install path: " + folders.install), Line("Windows version: " + WindowsVersionText()),
    };
    for (const PayloadMember& m : members)
        lines.push_back(Line(m.deflated ? "Inflating: " + m.name + " " : "Extracting " + m.name));
    return lines;
}

bool IsTimeStamp(const std::string& text, time_t from, time_t to) {
    if (text.size() != 24) return false;
    for (time_t t = from - 1; t <= to + 1; ++t) {
        const char* formatted = ctime(&t);
        if (formatted && text.compare(0, 24, formatted, 24) == 0) return true;
    }
    return false;
}

std::string WindowsVersionText() {
    // The system's true version, which the installer's manifest lets it see:
    // GetVersionExA here would answer as to a program without one.
    using GetVersionFunction = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto getVersion = ntdll ? reinterpret_cast<GetVersionFunction>(
                                  reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                            : nullptr;
    RTL_OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!getVersion || getVersion(&version) != 0) return std::string();
    char servicePack[128] = "";
    WideCharToMultiByte(CP_ACP, 0, version.szCSDVersion, -1, servicePack, sizeof servicePack,
                        nullptr, nullptr);
    char text[256];
    snprintf(text, sizeof text, "%d.%d BUILD:%d PLATFORM:%d %s",
             static_cast<int>(version.dwMajorVersion), static_cast<int>(version.dwMinorVersion),
             static_cast<int>(version.dwBuildNumber), static_cast<int>(version.dwPlatformId),
             servicePack);
    return text;
}
