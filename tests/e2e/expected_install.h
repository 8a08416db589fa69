// What a complete installation must leave behind, worked out from the payload
// archive that the installer carries and the product's lists as the installer
// is meant to apply them: where every member ends up, the installed-file
// record line by line, the install log line by line.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct PayloadMember {
    std::string name;
    bool deflated = false;
    uint32_t crc = 0;
    uint32_t size = 0;
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
};

// Reads the members of a ZIP archive from its central directory, in order.
bool ReadPayloadMembers(const std::string& zipPath, std::vector<PayloadMember>& members,
                        std::string& error);

uint32_t Crc32Of(const std::string& bytes);

// Windows file-search matching of one name against a pattern's last part:
// letter case ignored; a long name that is no valid 8.3 name also matches
// through its short name's extension (the first three letters of its own).
bool MatchesSearchPattern(const std::string& name, const std::string& pattern);

// The folders an installation uses, each ending in a backslash.
struct InstallFolders {
    std::string install;
    std::string config; // the application data folder's Brightmoss\ .
    std::string windows;
};

// One member after the relocation lists: its final path, and which entry of
// the required list moved it (0 when it stays in the install folder).
struct PlacedMember {
    PayloadMember member;
    std::string finalPath;
    std::string recordDestination; // the path as the record names it
    int relocationEntry = 0;
};

std::vector<PlacedMember> PlaceMembers(const std::vector<PayloadMember>& members,
                                       const InstallFolders& folders);

// One line of a text file as expected: exact text, or a pattern in which
// "<TIME>" stands for a ctime stamp of 24 characters.
struct ExpectedLine {
    std::string text;
    bool timeStamp = false; // text is a prefix and the rest is a time stamp
};

// The record of a successful installation as written when every step works,
// up to the relocation lines (which come in the system's search order per
// entry and are checked separately), from the header on.
std::vector<ExpectedLine> ExpectedRecordHead(const std::vector<PlacedMember>& placed,
                                             const InstallFolders& folders);
// The relocation lines of one entry of the required list.
std::vector<std::string> ExpectedRelocationLines(const std::vector<PlacedMember>& placed,
                                                 int entry);

// The install log's header and unpacking lines (title through the last
// member line).
std::vector<ExpectedLine> ExpectedLogHead(const std::vector<PayloadMember>& members,
                                          const InstallFolders& folders);

// True when text is a time stamp in ctime form for a moment between from and
// to (local time, a second of slack either way).
bool IsTimeStamp(const std::string& text, time_t from, time_t to);

// The Windows version text as the installer formats it, of the system's true
// version.
std::string WindowsVersionText();
