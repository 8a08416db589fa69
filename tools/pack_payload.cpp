// pack-payload: packs the product's files into the installer's payload archive
// and writes the header with the payload's length and CRC-32, which the
// installer compares with what it carries before unpacking.
//
//   pack-payload [--list] MANIFEST ARCHIVE HEADER
//   pack-payload --unchecked SOURCE_ARCHIVE ARCHIVE HEADER
//
// The manifest names the members in archive order, one per line, fields
// separated by tabs:
//   comment   TEXT           the archive comment
//   stored    NAME  PATH     a member kept as it is
//   deflated  NAME  PATH     a member compressed with deflate
// Empty lines and lines starting with "#" are ignored. Every member carries
// the product's build date as its time. Each output is rewritten only when its
// content changes, so that an unchanged payload rebuilds nothing that depends
// on it.
//
// --unchecked is for tests only, never for a build that ships: the payload is
// SOURCE_ARCHIVE byte for byte, with none of the packer's refusals, so that
// tests can build installers that carry hostile archives.
#include "config/product_definition.h"
#include "tools/payload_packer.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a temporary file and a rename, and leaves a file that already
// holds exactly these bytes untouched (its time stamp included).
bool WriteIfChanged(const std::string& path, const void* data, size_t length) {
    std::vector<unsigned char> existing;
    if (ReadWholeFile(path, existing) && existing.size() == length &&
        (length == 0 || std::memcmp(existing.data(), data, length) == 0))
        return true;
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

bool ReadManifest(const std::string& path, std::vector<PayloadMember>& members,
                  std::string& comment) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "pack-payload: cannot read the manifest %s\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNumber = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = SplitTabs(line);
        if (fields[0] == "comment" && fields.size() == 2) {
            comment = fields[1];
            continue;
        }
        if ((fields[0] != "stored" && fields[0] != "deflated") || fields.size() != 3) {
            std::fprintf(stderr, "pack-payload: %s:%d: not a manifest line: %s\n", path.c_str(),
                         lineNumber, line.c_str());
            ok = false;
            continue;
        }
        PayloadMember member;
        member.name = fields[1];
        member.method = fields[0] == "stored" ? MemberMethod::Stored : MemberMethod::Deflated;
        struct stat status;
        if (stat(fields[2].c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            !ReadWholeFile(fields[2], member.data)) {
            std::fprintf(stderr, "pack-payload: cannot read %s (member %s)\n", fields[2].c_str(),
                         member.name.c_str());
            ok = false;
            continue;
        }
        members.push_back(std::move(member));
    }
    return ok;
}

// One fixed time for every member, not the files' own times, which change
// with every build.
bool StampMembersWithBuildDate(std::vector<PayloadMember>& members) {
    uint16_t dosTime = 0, dosDate = 0;
    if (!BuildDateToDosDateTime(kProduct.BuildDate, dosTime, dosDate)) {
        std::fprintf(stderr, "pack-payload: the product's build date is no date: %s\n",
                     kProduct.BuildDate);
        return false;
    }
    for (PayloadMember& member : members) {
        member.dosTime = dosTime;
        member.dosDate = dosDate;
    }
    return true;
}

void PrintListing(const std::vector<PayloadMember>& members,
                  const std::vector<unsigned char>& archive) {
    // The compressed sizes are read back from the local headers just written.
    size_t offset = 0;
    for (const PayloadMember& member : members) {
        auto at = [&](size_t i) { return static_cast<uint32_t>(archive[offset + i]); };
        uint32_t compressed = at(18) | at(19) << 8 | at(20) << 16 | at(21) << 24;
        std::printf("  %-8s %10zu %10u  %s\n",
                    member.method == MemberMethod::Stored ? "stored" : "deflated",
                    member.data.size(), compressed, member.name.c_str());
        offset += 30 + member.name.size() + compressed;
    }
}

// Writes the payload and its header; 0, or 1 with a message.
int WritePayload(const std::vector<unsigned char>& archive, const std::string& archivePath,
                 const std::string& headerPath) {
    const uint32_t length = static_cast<uint32_t>(archive.size());
    const uint32_t checksum = static_cast<uint32_t>(crc32(0, archive.data(), length));
    const std::string header = FormatPayloadValues(length, checksum);
    if (!WriteIfChanged(archivePath, archive.data(), archive.size()) ||
        !WriteIfChanged(headerPath, header.data(), header.size())) {
        std::fprintf(stderr, "pack-payload: cannot write %s or %s\n", archivePath.c_str(),
                     headerPath.c_str());
        return 1;
    }
    return 0;
}

int PackUnchecked(const std::string& sourcePath, const std::string& archivePath,
                  const std::string& headerPath) {
    std::vector<unsigned char> archive;
    if (!ReadWholeFile(sourcePath, archive)) {
        std::fprintf(stderr, "pack-payload: cannot read %s\n", sourcePath.c_str());
        return 1;
    }
    if (WritePayload(archive, archivePath, headerPath) != 0) return 1;
    std::printf("pack-payload: %s taken unchecked, %zu bytes\n", sourcePath.c_str(),
                archive.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--unchecked") == 0)
        return PackUnchecked(argv[2], argv[3], argv[4]);
    bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    if (argc != (list ? 5 : 4)) {
        std::fprintf(stderr, "usage: pack-payload [--list] MANIFEST ARCHIVE HEADER\n"
                             "       pack-payload --unchecked SOURCE_ARCHIVE ARCHIVE HEADER "
                             "(tests only)\n");
        return 2;
    }
    const std::string manifestPath = argv[list ? 2 : 1];
    const std::string archivePath = argv[list ? 3 : 2];
    const std::string headerPath = argv[list ? 4 : 3];

    std::vector<PayloadMember> members;
    std::string comment;
    if (!ReadManifest(manifestPath, members, comment) || !StampMembersWithBuildDate(members))
        return 1;

    std::vector<std::string> problems =
        CheckPayload(members, comment, kProduct.RequiredRelocationList);
    if (!problems.empty()) {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "pack-payload: refused: %s\n", problem.c_str());
        return 1;
    }

    std::vector<unsigned char> archive;
    std::string error;
    if (!BuildZipArchive(members, comment, archive, error)) {
        std::fprintf(stderr, "pack-payload: %s\n", error.c_str());
        return 1;
    }
    if (WritePayload(archive, archivePath, headerPath) != 0) return 1;
    const uint32_t length = static_cast<uint32_t>(archive.size());
    const uint32_t checksum = static_cast<uint32_t>(crc32(0, archive.data(), length));

    if (list) PrintListing(members, archive);
    size_t stored = 0;
    for (const PayloadMember& member : members)
        if (member.method == MemberMethod::Stored) ++stored;
    std::printf("pack-payload: %zu members (%zu stored, %zu deflated), %u bytes, CRC-32 %08X\n",
                members.size(), stored, members.size() - stored, static_cast<unsigned>(length),
                static_cast<unsigned>(checksum));
    return 0;
}
