// make-hostile-archive: writes the hostile archives that the end-to-end
// scenarios build installers from (with pack-payload --unchecked), each a
// kind of archive that no installer should ever trust.
//
//   make-hostile-archive KIND OUTPUT [SOURCE MEMBER]
//
//   names        members whose names climb out of the install folder, are
//                absolute or name a drive, between two harmless members
//   overlap      entries that point into one another's data, or at one local
//                header twice
//   lying-sizes  a deflated member whose declared size is too short, a stored
//                one whose declared size runs on over the next member
//   truncated    a deflated member whose stream is cut in half
//   bomb         a member that inflates to 16 MiB from a few KiB
//   wrong-crc    SOURCE with the CRC-32 of MEMBER changed in both its headers
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/unit/zip_test_archive.h"

using namespace ziptest;

namespace {

Member Text(const std::string& name, uint32_t seed, uint16_t method = 8) {
    Member m;
    m.name = name;
    m.data = "This file is named " + name + ".\r\n" + TextLike(3000, seed);
    m.method = method;
    return m;
}

Archive Names() {
    Archive a;
    a.members.push_back(Text("before.txt", 1));
    const char* const escaping[] = {"..\\escape-parent.txt",        "../escape-slash.txt",
                                    "sub\\..\\..\\escape-deep.txt", "\\escape-rooted.txt",
                                    "/escape-rooted.txt",           "C:\\escape-drive.txt",
                                    "C:escape-drive-folder.txt",    "...\\escape-dots.txt"};
    uint32_t seed = 2;
    for (const char* name : escaping)
        a.members.push_back(Text(name, seed++));
    a.members.push_back(Text("after.txt", seed));
    return a;
}

// Where the local header of member i lies when Build lays the members out.
uint32_t LocalHeaderOffset(const Archive& a, size_t i) {
    uint32_t offset = 0;
    for (size_t k = 0; k < i; ++k)
        offset +=
            static_cast<uint32_t>(30 + a.members[k].name.size() + MemberData(a.members[k]).size());
    return offset;
}

Archive Overlap() {
    Archive a;
    a.members.push_back(Text("first.txt", 1));
    // A stored member whose data is a whole member of its own.
    Archive inner;
    inner.members.push_back(Text("inner.txt", 2, 0));
    const std::string quoted = Build(inner).substr(0, 30 + 9 + inner.members[0].data.size());
    Member outer;
    outer.name = "outer.txt";
    outer.data = quoted;
    a.members.push_back(outer);
    Member hidden = inner.members[0];
    hidden.localHeaderOffset = LocalHeaderOffset(a, 1) + 30 + 9;
    a.members.push_back(hidden);
    Member again = a.members[0];
    again.localHeaderOffset = 0;
    a.members.push_back(again);
    return a;
}

Archive LyingSizes() {
    Archive a;
    Member shortened = Text("short.txt", 1);
    shortened.localCompressedSize = static_cast<uint32_t>(MemberData(shortened).size() / 2);
    a.members.push_back(shortened);
    Member lengthened = Text("long.txt", 2, 0);
    lengthened.localCompressedSize = static_cast<uint32_t>(lengthened.data.size() + 100);
    a.members.push_back(lengthened);
    a.members.push_back(Text("last.txt", 3));
    return a;
}

Archive Truncated() {
    Archive a;
    Member cut = Text("cut.txt", 1);
    cut.data += TextLike(60000, 7);
    const std::string stream = Deflate(cut.data);
    cut.stored = stream.substr(0, stream.size() / 2);
    a.members.push_back(cut);
    a.members.push_back(Text("after.txt", 2));
    return a;
}

Archive Bomb() {
    Archive a;
    Member bomb;
    bomb.name = "bomb.dat";
    bomb.data = std::string(16 << 20, '\0');
    bomb.method = 8;
    bomb.level = 9;
    a.members.push_back(bomb);
    a.members.push_back(Text("after.txt", 1));
    return a;
}

uint32_t Get32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Get16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
void Flip(std::string& b, size_t at) { b[at] = static_cast<char>(b[at] ^ 0x5A); }

// Changes the CRC-32 of one member in its central entry and its local header.
bool WrongCrc(std::string& zip, const std::string& member) {
    size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > zip.size()) return false;
    size_t at = Get32(zip, end + 16);
    for (unsigned i = 0, count = Get16(zip, end + 10); i < count && at + 46 <= zip.size(); ++i) {
        const size_t nameLength = Get16(zip, at + 28);
        if (zip.compare(at + 46, nameLength, member) == 0 && nameLength == member.size()) {
            Flip(zip, at + 16);
            Flip(zip, Get32(zip, at + 42) + 14);
            return true;
        }
        at += 46 + nameLength + Get16(zip, at + 30) + Get16(zip, at + 32);
    }
    return false;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-hostile-archive KIND OUTPUT [SOURCE MEMBER]\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::string bytes;
    if (kind == "names") {
        bytes = Build(Names());
    } else if (kind == "overlap") {
        bytes = Build(Overlap());
    } else if (kind == "lying-sizes") {
        bytes = Build(LyingSizes());
    } else if (kind == "truncated") {
        bytes = Build(Truncated());
    } else if (kind == "bomb") {
        bytes = Build(Bomb());
    } else if (kind == "wrong-crc" && argc == 5) {
        if (!ReadFile(argv[3], bytes) || !WrongCrc(bytes, argv[4])) {
            std::fprintf(stderr, "make-hostile-archive: no member %s in %s\n", argv[4], argv[3]);
            return 1;
        }
    } else {
        std::fprintf(stderr, "make-hostile-archive: unknown kind %s\n", kind.c_str());
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        std::fprintf(stderr, "make-hostile-archive: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
