// The payload packer's logic. The archive is plain ZIP as the installer's own
// reader expects it: sizes and CRC-32 in the local headers (no data
// descriptors), MS-DOS host, no extra fields, one folder level, and the end
// record directly behind the central directory, followed by the comment.
#include "tools/payload_packer.h"

#include "install/list_entries.h"
#include "install/windows_names.h"
#include "payload/dos_date_time.h"
#include "wizard/build_age.h"

#include <zlib.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

constexpr size_t kMaxMemberNameLength = 100; // leaves room for the install folder in 260
constexpr size_t kMaxCommentLength = 65535;  // the end record's 16-bit field
constexpr size_t kMaxMembers = 65535;        // the end record's 16-bit entry count
constexpr char kInstallPathMacro[] = "%%INSTALLPATH%%";

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint16_t kVersionStored = 10;   // 1.0: stored data only
constexpr uint16_t kVersionDeflated = 20; // 2.0: deflate; the high byte 0 is the MS-DOS host
constexpr uint32_t kArchiveAttribute = 0x20;
constexpr int kRawDeflateWindowBits = -15; // negative: no zlib header or trailer
constexpr int kDeflateMemoryLevel = 9;

char FoldCase(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool MatchFrom(const char* pattern, const char* name) {
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            while (pattern[1] == '*')
                ++pattern;
            for (const char* rest = name;; ++rest) {
                if (MatchFrom(pattern + 1, rest)) return true;
                if (!*rest) return false;
            }
        }
        if (!*name) return false;
        if (*pattern != '?' && FoldCase(*pattern) != FoldCase(*name)) return false;
    }
    return *name == '\0';
}

// The last component of a source pattern that searches the install folder
// root itself; empty when the pattern looks anywhere else.
std::string RootComponent(const std::string& source) {
    const size_t macroLength = sizeof(kInstallPathMacro) - 1;
    if (source.compare(0, macroLength, kInstallPathMacro) != 0) return "";
    std::string rest = source.substr(macroLength);
    // The macro's expansion ends in a backslash; a doubled one counts once.
    size_t start = rest.find_first_not_of('\\');
    if (start == std::string::npos) return "";
    rest = rest.substr(start);
    if (rest.find_first_of("\\/:") != std::string::npos) return "";
    return rest;
}

// Why the name cannot name a file in the install folder root; empty if it can.
std::string NameProblem(const std::string& name) {
    if (name.empty()) return "a member has an empty name";
    if (name.size() > kMaxMemberNameLength)
        return "member name longer than " + std::to_string(kMaxMemberNameLength) +
               " characters: " + name;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || std::strchr("\\/:*?\"<>|", c))
            return "member name with a character Windows file names cannot hold, or a "
                   "folder part: " +
                   name;
    }
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.')
        return "member name that Windows would change (leading or trailing blank or dot): " + name;
    if (IsWindowsDeviceName(name)) return "member name of a Windows device: " + name;
    return "";
}

void Put16(std::vector<unsigned char>& out, uint32_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}

void Put32(std::vector<unsigned char>& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

void PutText(std::vector<unsigned char>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

bool RawDeflate(const std::vector<unsigned char>& data, std::vector<unsigned char>& out,
                std::string& error) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits,
                     kDeflateMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        error = "zlib could not start deflating";
        return false;
    }
    out.resize(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<unsigned char*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        error = "zlib could not deflate a member";
        return false;
    }
    return true;
}

struct CentralEntry {
    const PayloadMember* member;
    uint32_t crc;
    uint32_t compressedSize;
    uint32_t localHeaderOffset;
};

void PutCommonHeaderFields(std::vector<unsigned char>& out, const CentralEntry& entry) {
    const PayloadMember& member = *entry.member;
    Put16(out, member.method == MemberMethod::Stored ? kVersionStored : kVersionDeflated);
    Put16(out, 0); // general purpose flags: no encryption, no data descriptor
    Put16(out, static_cast<uint16_t>(member.method));
    Put16(out, member.dosTime);
    Put16(out, member.dosDate);
    Put32(out, entry.crc);
    Put32(out, entry.compressedSize);
    Put32(out, static_cast<uint32_t>(member.data.size()));
    Put16(out, static_cast<uint32_t>(member.name.size()));
    Put16(out, 0); // extra field length
}

} // namespace

bool MatchesFilePattern(const std::string& pattern, const std::string& name) {
    return MatchFrom(pattern.c_str(), name.c_str());
}

bool IsMovedByRelocationList(const std::string& name, const char* relocationList) {
    for (const std::string& entry : SplitListEntries(relocationList)) {
        std::string source, destination;
        // The installer skips an entry without a tab; one without a
        // destination is not counted on to move anything.
        if (!SplitEntryFields(entry, '\t', source, destination) || destination.empty()) continue;
        std::string component = RootComponent(source);
        if (!component.empty() && MatchesFilePattern(component, name)) return true;
    }
    return false;
}

std::vector<std::string> CheckPayload(const std::vector<PayloadMember>& members,
                                      const std::string& comment, const char* relocationList) {
    std::vector<std::string> problems;
    if (members.empty()) problems.push_back("the payload has no members");
    if (members.size() > kMaxMembers) problems.push_back("the payload has too many members");
    if (comment.size() > kMaxCommentLength) problems.push_back("the archive comment is too long");
    // The reader finds the end record by searching backwards for its signature,
    // so the comment behind it must not hold one.
    if (comment.find("PK\x05\x06") != std::string::npos)
        problems.push_back("the archive comment holds the end record's signature");

    std::set<std::string> seen;
    for (const PayloadMember& member : members) {
        std::string problem = NameProblem(member.name);
        if (!problem.empty()) {
            problems.push_back(problem);
            continue;
        }
        std::string folded = member.name;
        for (char& c : folded)
            c = FoldCase(c);
        if (!seen.insert(folded).second)
            problems.push_back("two members share a name (Windows ignores letter case): " +
                               member.name);
        if (member.data.size() > UINT32_MAX)
            problems.push_back("member larger than 4 GiB: " + member.name);
        if (member.method == MemberMethod::Stored) {
            if (!IsMovedByRelocationList(member.name, relocationList))
                problems.push_back("stored member that no required relocation moves (the "
                                   "uninstaller would never learn of it; deflate it): " +
                                   member.name);
            else if (member.data.empty())
                problems.push_back("empty stored member (a relocation never moves an empty "
                                   "file, so the uninstaller would never learn of it): " +
                                   member.name);
        }
    }
    return problems;
}

bool BuildZipArchive(const std::vector<PayloadMember>& members, const std::string& comment,
                     std::vector<unsigned char>& archive, std::string& error) {
    archive.clear();
    std::vector<CentralEntry> entries;
    std::vector<unsigned char> deflated;
    for (const PayloadMember& member : members) {
        CentralEntry entry{&member, 0, 0, static_cast<uint32_t>(archive.size())};
        entry.crc = static_cast<uint32_t>(
            crc32(0, member.data.data(), static_cast<uInt>(member.data.size())));
        const std::vector<unsigned char>* data = &member.data;
        if (member.method == MemberMethod::Deflated) {
            if (!RawDeflate(member.data, deflated, error)) return false;
            data = &deflated;
        }
        entry.compressedSize = static_cast<uint32_t>(data->size());
        Put32(archive, kLocalHeaderSignature);
        PutCommonHeaderFields(archive, entry);
        PutText(archive, member.name);
        archive.insert(archive.end(), data->begin(), data->end());
        entries.push_back(entry);
        // The reader keeps offsets and lengths in signed 32-bit values.
        if (archive.size() > INT32_MAX) {
            error = "the archive would exceed 2 GiB";
            return false;
        }
    }

    const uint32_t centralOffset = static_cast<uint32_t>(archive.size());
    for (const CentralEntry& entry : entries) {
        Put32(archive, kCentralHeaderSignature);
        Put16(archive, kVersionDeflated); // made by: 2.0 on MS-DOS
        PutCommonHeaderFields(archive, entry);
        Put16(archive, 0); // file comment length
        Put16(archive, 0); // disk number start
        Put16(archive, 0); // internal attributes
        Put32(archive, kArchiveAttribute);
        Put32(archive, entry.localHeaderOffset);
        PutText(archive, entry.member->name);
    }
    const uint32_t centralSize = static_cast<uint32_t>(archive.size()) - centralOffset;

    Put32(archive, kEndRecordSignature);
    Put16(archive, 0); // this disk
    Put16(archive, 0); // disk of the central directory
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put16(archive, static_cast<uint32_t>(entries.size()));
    Put32(archive, centralSize);
    Put32(archive, centralOffset);
    Put16(archive, static_cast<uint32_t>(comment.size()));
    PutText(archive, comment);
    if (archive.size() > INT32_MAX) {
        error = "the archive would exceed 2 GiB";
        return false;
    }
    return true;
}

bool BuildDateToDosDateTime(const char* buildDate, uint16_t& dosTime, uint16_t& dosDate) {
    constexpr size_t kDayOffset = 4; // "Mmm dd yyyy", the day padded with a blank or a zero
    const int month = BuildMonth(buildDate);
    const int year = BuildYear(buildDate);
    if (month == 0 || std::strlen(buildDate) != 11 || buildDate[3] != ' ' || buildDate[6] != ' ')
        return false;
    const char tens = buildDate[kDayOffset], ones = buildDate[kDayOffset + 1];
    if ((tens != ' ' && !std::isdigit(static_cast<unsigned char>(tens))) ||
        !std::isdigit(static_cast<unsigned char>(ones)))
        return false;
    const int day = (tens == ' ' ? 0 : tens - '0') * 10 + (ones - '0');
    // Outside these the packed fields cannot hold the date.
    if (day > 31 || year < 1980 || year > 1980 + 127) return false;
    const uint16_t time = static_cast<uint16_t>(12 << 11);
    const uint16_t date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    // The reader's decoding decides which days exist (30 February, 29 February
    // outside leap years), so every stamp is one it sets on the files.
    CivilTime decoded;
    if (!DecodeDosDateTime(date, time, &decoded)) return false;
    dosTime = time;
    dosDate = date;
    return true;
}

std::string FormatPayloadValues(uint32_t length, uint32_t checksum) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "// Written by pack-payload from the payload it packed; do not edit.\n"
                  "#pragma once\n"
                  "#define PAYLOAD_LENGTH %uu\n"
                  "#define PAYLOAD_CHECKSUM %uu // 0x%08X\n",
                  static_cast<unsigned>(length), static_cast<unsigned>(checksum),
                  static_cast<unsigned>(checksum));
    return text;
}
