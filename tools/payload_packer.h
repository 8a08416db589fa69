// The payload packer's logic: the rules a payload must keep and the ZIP
// archive that carries it. Kept apart from the command-line tool so that the
// rules and the archive layout can be tested without files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MemberMethod : uint16_t { Stored = 0, Deflated = 8 };

struct PayloadMember {
    std::string name; // as stored in the archive and unpacked into the install folder
    MemberMethod method = MemberMethod::Deflated;
    std::vector<unsigned char> data;
    uint16_t dosTime = 0;
    uint16_t dosDate = (1 << 5) | 1; // 1 January 1980, the earliest MS-DOS date
};

// Matches a file name against the last component of a search pattern the way
// the Windows file search matches long names: "*" any run of characters, "?"
// exactly one, letter case ignored. The search's extra leniencies (short 8.3
// names, "?" matching nothing before a dot) only ever widen a match, so
// leaving them out errs on the side of refusing a payload.
bool MatchesFilePattern(const std::string& pattern, const std::string& name);

// True when an entry of the relocation list moves a file of this name out of
// the install folder root, where the payload unpacks.
bool IsMovedByRelocationList(const std::string& name, const char* relocationList);

// Every reason the members and the archive comment cannot make a payload, one
// message each; empty when they can. The installed-file record learns of a
// member only when it is inflated or when a relocation moves it, so a stored
// member must be moved by the required relocation list, and must not be empty
// (an empty file is never moved).
std::vector<std::string> CheckPayload(const std::vector<PayloadMember>& members,
                                      const std::string& comment, const char* relocationList);

// Builds the archive: local headers with their data in member order, the
// central directory, the end record and the comment. Deflated data is raw
// deflate at the best compression. False with a message when zlib fails.
bool BuildZipArchive(const std::vector<PayloadMember>& members, const std::string& comment,
                     std::vector<unsigned char>& archive, std::string& error);

// The MS-DOS time and date that every member carries: noon of the product's
// build date ("Apr 16 2008", "Apr  6 2008" too), so that the same files pack
// to the same archive whenever and wherever they are built. False when the
// text is no such date or lies outside the MS-DOS years 1980 to 2107.
bool BuildDateToDosDateTime(const char* buildDate, uint16_t& dosTime, uint16_t& dosDate);

// The generated header with the payload's length and CRC-32.
std::string FormatPayloadValues(uint32_t length, uint32_t checksum);
