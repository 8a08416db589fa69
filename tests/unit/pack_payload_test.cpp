// The payload packer: which members it refuses, and the archive it writes,
// read back by hand and inflated with zlib.
#include "config/product_definition.h"
#include "payload/member_name.h"
#include "tools/payload_packer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Follows a payload through the packer's steps: matching names against patterns and relocation
// lists, refusing unsuitable members, writing the zip archive, turning the build date into a DOS
// time stamp and formatting the header with length and checksum. Member builds the input for the
// checks and for the archive. The archive is decoded here with Read16, Read32 and RawInflate
// instead of the packer's own code, so a mistake in writing cannot be cancelled by the same
// mistake in reading.
struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// The pattern has to cover the whole name. In "a*b*c" against "aXbYbZc" the first star can take
// "X" and the second "YbZ", since a star may run over a letter that also follows it. Two stars in
// a row act as one.
TEST(PackPayload, MatchesPatternsLikeTheFileSearch) {
    const PatternCase cases[] = {
        {"HTML*.GIF", "htmllogo.gif", true},      // letter case ignored
        {"HTML*.GIF", "HTML.GIF", true},          // "*" may match nothing
        {"HTML*.GIF", "logo.gif", false},         // the fixed prefix counts
        {"HTML*.GIF", "htmllogo.gif.bak", false}, // the fixed suffix must end the name
        {"*.TopLevel", "arts.toplevel", true},
        {"*.TopLevel", "arts.toplevel2", false},
        {"*.HTM", "manual.html", false}, // only the short name would match: not counted
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false}, // "?" is exactly one character
        {"?.txt", ".txt", false},
        {"a*b*c", "aXbYbZc", true}, // backtracking over several stars
        {"a**c", "ac", true},
        {"VORNUNIN.EXE", "vornunin.exe", true}, // a name without wildcards
        {"VORNUNIN.EXE", "vornunin.ex", false},
        {"*", "anything.at.all", true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(MatchesFilePattern(c.pattern, c.name), c.matches)
            << c.pattern << " against " << c.name;
}

struct RelocationCase {
    const char* name;
    bool moved;
};

// Uses the product's real list, so changing an entry there can fail this test. That is intended:
// CheckPayload relies on the same list to decide which members may be stored.
TEST(PackPayload, KnowsWhatTheProductsRequiredRelocationsMove) {
    const RelocationCase cases[] = {
        {"htmlcover.jpg", true}, {"HTMLDIAGRAM.PNG", true},  {"htmlnew.gif", true},
        {"manual.htm", true},    {"THEMEMOSS.DLL", true},    {"themeblue.dll", true},
        {"Arts.TopLevel", true}, {"science.toplevel", true}, {"VORNUNIN.EXE", true},
        {"tsrreg.png", false},  // the ad card stays in the install folder
        {"picture.jpg", false}, // pictures without the HTML prefix stay too
        {"tsr.exe", false},      {"document.icn", false},    {"vornunin.exe.old", false},
    };
    for (const RelocationCase& c : cases)
        EXPECT_EQ(IsMovedByRelocationList(c.name, kProduct.RequiredRelocationList), c.moved)
            << c.name;
}

// An entry counts only if the installer would act on it and its source names files directly in the
// install folder. In the long entry the macro has 15 characters and 250 stars follow, 265 in all,
// so a cut at 260 falls among the stars and takes the extension, the tab and the destination with
// it.
TEST(PackPayload, OnlyEntriesThatSearchTheInstallFolderRootMove) {
    // Uncut, this entry would move every ".gif": the cut drops its tab and more.
    const std::string longSource = "%%INSTALLPATH%%" + std::string(250, '*') + ".gif\tdest\\";
    const struct {
        const char* why;
        std::string list;
        bool moved;
    } cases[] = {
        {"plain entry", "%%INSTALLPATH%%*.gif\t%%INSTALLPATH%%html\\", true},
        {"doubled backslash after the macro", "%%INSTALLPATH%%\\*.gif\tx\\", true},
        {"runs of separators", ";;%%INSTALLPATH%%*.txt\tx;;;%%INSTALLPATH%%*.gif\tx;;", true},
        {"several tabs", "%%INSTALLPATH%%*.gif\t\t\tx\\", true},
        {"no tab: the installer skips the entry", "%%INSTALLPATH%%*.gif x\\", false},
        {"no destination after the tab", "%%INSTALLPATH%%*.gif\t", false},
        {"a subfolder of the install folder", "%%INSTALLPATH%%html\\*.gif\tx\\", false},
        {"another folder", "%%WINDOWSFOLDER%%*.gif\tx\\", false},
        {"entry cut at 260 characters loses its tab", longSource, false},
        {"empty list", "", false},
    };
    // The name is the same for all rows, so only the entry's form decides the answer.
    for (const auto& c : cases)
        EXPECT_EQ(IsMovedByRelocationList("aaaaabc.gif", c.list.c_str()), c.moved) << c.why;
    // The required list does move this file. The optional list must not claim it, or its entries
    // would have leaked into the set of files that are sure to move.
    EXPECT_FALSE(IsMovedByRelocationList("Arts.toplevel", kProduct.OptionalRelocationList));
}

// Copies the data by length, so bytes of value zero inside it survive. Time and date keep the
// defaults of PayloadMember unless a test sets them.
PayloadMember Member(const char* name, MemberMethod method, const std::string& data = "data") {
    PayloadMember member;
    member.name = name;
    member.method = method;
    member.data.assign(data.begin(), data.end());
    return member;
}

// The install record gets an entry for a member from its "Inflating" line; a stored member is
// reported as "Extracting" and enters the record only when a relocation moves it. So a stored
// member must be one that a required relocation moves, and it must not be empty, because empty
// files are not moved. Otherwise the uninstaller would never learn of it.
TEST(PackPayload, RefusesPayloadsTheUninstallerCouldNotFollow) {
    const MemberMethod S = MemberMethod::Stored, D = MemberMethod::Deflated;
    const struct {
        const char* why;
        std::vector<PayloadMember> members;
        // Zip readers find the end record by searching for its signature from the end of the
        // archive, so the same four bytes inside the comment could be mistaken for the record.
        std::string comment;
        const char* problem; // a part of the one expected message; null: accepted
    } cases[] = {
        {"stored pictures that move, the rest deflated",
         {Member("htmlcover.jpg", S), Member("tsrreg.png", D), Member("empty.txt", D, "")},
         "comment",
         nullptr},
        {"stored member that stays in the install folder",
         {Member("tsrreg.png", S)},
         "",
         "no required relocation moves"},
        {"empty stored member is never moved", {Member("htmlnone.gif", S, "")}, "", "empty"},
        {"folder part", {Member("html/manual.htm", D)}, "", "folder part"},
        {"backslash folder part", {Member("html\\manual.htm", D)}, "", "folder part"},
        {"same name but for letter case",
         {Member("readme.txt", D), Member("README.TXT", D)},
         "",
         "share a name"},
        {"device name", {Member("con.txt", D)}, "", "device"},
        {"console device", {Member("CONOUT$.log", D)}, "", "device"},
        {"device name with a blank before the extension", {Member("aux .txt", D)}, "", "device"},
        {"longer names that begin like devices",
         {Member("console.txt", D), Member("lpt10.txt", D)},
         "",
         nullptr},
        {"trailing dot", {Member("readme.", D)}, "", "trailing"},
        {"name too long", {Member(std::string(101, 'a').c_str(), D)}, "", "longer than"},
        {"empty name", {Member("", D)}, "", "empty name"},
        {"no members", {}, "", "no members"},
        {"end record signature in the comment",
         {Member("readme.txt", D)},
         std::string("see PK\x05\x06 here"),
         "signature"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems =
            CheckPayload(c.members, c.comment, kProduct.RequiredRelocationList);
        if (!c.problem) {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on the empty list.
            EXPECT_TRUE(problems.empty()) << c.why << ": " << problems.front();
            continue;
        }
        // Each bad payload must give exactly one message, which shows that one fault does not set
        // off the other checks. Stopping here also keeps the index below in range.
        ASSERT_EQ(problems.size(), 1u) << c.why;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.why << ": " << problems[0];
    }
}

TEST(PackPayload, NeverPacksANameTheInstallersReaderRefuses) {
    const char* const names[] = {"readme.txt", "con",      "CONIN$",   "conout$.txt", "Nul.tar.gz",
                                 "com1",       "LPT9.doc", "prn .txt", "..",          "...",
                                 ". .",        "a..b.txt", "com0.txt", "auxiliary",   "C:readme"};
    for (const char* name : names) {
        const bool packed = CheckPayload({Member(name, MemberMethod::Deflated)}, "",
                                         kProduct.RequiredRelocationList)
                                .empty();
        // Works in one direction only: whatever the packer accepts, the installer's reader must
        // accept too. The packer may be stricter, so a refused name passes without asking the
        // reader.
        EXPECT_TRUE(!packed || IsSafeMemberName(name, true)) << name;
    }
}

// Zip numbers are stored low byte first. Both bytes must lie inside the archive, as the index is
// not checked.
uint32_t Read16(const std::vector<unsigned char>& a, size_t at) { return a[at] | a[at + 1] << 8; }
// The bytes 50 4B 05 06 read as 0x06054b50. Read16 returns an unsigned value, so shifting the
// upper half by 16 cannot run into a sign bit.
uint32_t Read32(const std::vector<unsigned char>& a, size_t at) {
    return Read16(a, at) | Read16(a, at + 2) << 16;
}

std::vector<unsigned char> RawInflate(const unsigned char* data, size_t length, size_t expected) {
    // One byte more than expected, so a stream that is a byte too long shows up as a longer result
    // instead of being cut to fit. It also gives an empty member a real buffer.
    std::vector<unsigned char> out(expected + 1);
    z_stream stream{};
    // Negative window bits mean raw deflate data without zlib's header and checksum, which is how
    // zip members are stored.
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    // zlib declares its input pointer without const in the default build, but inflate does not
    // write through it.
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u); // the member's data is exactly one deflate stream
    // Cut to what was really produced, so that comparing the vectors also compares the lengths.
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(PackPayload, WritesAnArchiveTheInstallersReaderCanWalk) {
    std::string noise;
    // The fixed start value gives the same bytes on every run. The top byte of each step is used
    // because the low bits of such a generator repeat in short cycles.
    uint32_t seed = 12345;
    for (int i = 0; i < 5000; ++i)
        noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    // 300 lines of 40 characters make 12000 very repetitive bytes, which the last check of this
    // test needs.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Tessarine keeps a catalogue of topics.\r\n";
    std::vector<PayloadMember> members = {Member("htmlnoise.gif", MemberMethod::Stored, noise),
                                          Member("readme.txt", MemberMethod::Deflated, text),
                                          Member("empty.txt", MemberMethod::Deflated, "")};
    // Values other than the defaults, and different from each other, so swapped or forgotten
    // fields are noticed.
    members[1].dosTime = 0x6b2f;
    // 28 << 9 | 4 << 5 | 16, the DOS form of 16 April 2008.
    members[1].dosDate = 0x3890;
    const std::string comment(174, 'c');

    std::vector<unsigned char> zip;
    std::string error;
    ASSERT_TRUE(BuildZipArchive(members, comment, zip, error)) << error;

    // The end record sits directly in front of the comment.
    const size_t end = zip.size() - 22 - comment.size();
    // The record has 22 fixed bytes before the comment, so a stray byte at the end would shift the
    // signature. The test stops then, since the offsets read below would be meaningless.
    ASSERT_EQ(Read32(zip, end), 0x06054b50u);
    EXPECT_EQ(Read16(zip, end + 4), 0u); // this disk
    EXPECT_EQ(Read16(zip, end + 6), 0u);
    // The number of members on this disk and, in the next check, in the whole archive; they agree
    // because there is only one disk.
    EXPECT_EQ(Read16(zip, end + 8), 3u);
    EXPECT_EQ(Read16(zip, end + 10), 3u);
    EXPECT_EQ(Read16(zip, end + 20), comment.size());
    EXPECT_EQ(std::string(zip.end() - comment.size(), zip.end()), comment);
    const uint32_t centralSize = Read32(zip, end + 12), centralOffset = Read32(zip, end + 16);
    EXPECT_EQ(centralOffset + centralSize, end); // no gap: the reader would warn

    // Two positions advance together: central through the directory, expectedLocal through the
    // members themselves. Each directory entry must point to the place where the member before it
    // ended.
    size_t central = centralOffset;
    size_t expectedLocal = 0; // members follow each other from the first byte
    for (const PayloadMember& member : members) {
        SCOPED_TRACE(member.name);
        ASSERT_EQ(Read32(zip, central), 0x02014b50u);
        EXPECT_NE(zip[central + 7], 2); // never the VMS host, which makes the reader ask
        const uint32_t crc = Read32(zip, central + 16);
        const uint32_t compressed = Read32(zip, central + 20);
        const uint32_t nameLength = Read16(zip, central + 28);
        // The checksum covers the data before compression, for deflated members too. For the empty
        // member it is 0.
        EXPECT_EQ(crc, crc32(0, member.data.data(), static_cast<uInt>(member.data.size())));
        EXPECT_EQ(Read32(zip, central + 24), member.data.size());
        // Both lengths are unsigned, so a sum of 0 means both are 0. The step to the next entry at
        // the end of the loop relies on that.
        EXPECT_EQ(Read16(zip, central + 30) + Read16(zip, central + 32),
                  0u); // no extra, no comment
        EXPECT_EQ(std::string(zip.begin() + central + 46, zip.begin() + central + 46 + nameLength),
                  member.name);

        // The directory entry keeps the position of the member's local header at offset 42.
        const size_t local = Read32(zip, central + 42);
        EXPECT_EQ(local, expectedLocal);
        ASSERT_EQ(Read32(zip, local), 0x04034b50u);
        EXPECT_EQ(Read16(zip, local + 6), 0u); // no data descriptor: sizes are in the header
        // The enum's values are the method numbers of the zip format, so they can be compared
        // without a table.
        EXPECT_EQ(Read16(zip, local + 8), static_cast<uint32_t>(member.method));
        EXPECT_EQ(Read16(zip, local + 10), member.dosTime);
        EXPECT_EQ(Read16(zip, local + 12), member.dosDate);
        // Checksum, sizes and name length stand in both headers and must agree, whichever of the
        // two a reader trusts.
        EXPECT_EQ(Read32(zip, local + 14), crc);
        EXPECT_EQ(Read32(zip, local + 18), compressed);
        EXPECT_EQ(Read16(zip, local + 26), nameLength);
        EXPECT_EQ(Read16(zip, local + 28), 0u);
        // The data begins after the 30 fixed bytes and the name; the extra field was just checked
        // to be empty.
        const unsigned char* data = zip.data() + local + 30 + nameLength;
        if (member.method == MemberMethod::Stored) {
            // Stops on unequal sizes, because memcmp would otherwise read past the end of the
            // shorter data.
            ASSERT_EQ(compressed, member.data.size());
            EXPECT_EQ(std::memcmp(data, member.data.data(), compressed), 0);
        } else {
            // The empty member takes this path too: it still needs a complete deflate stream, one
            // that yields no bytes.
            EXPECT_EQ(RawInflate(data, compressed, member.data.size()), member.data);
        }
        expectedLocal = local + 30 + nameLength + compressed;
        central += 46 + nameLength;
    }
    // With the next check this closes the chain: the last member ends where the directory starts,
    // and the directory ends where the end record starts, so no byte is unaccounted for.
    EXPECT_EQ(expectedLocal, centralOffset);
    EXPECT_EQ(central, end);
    // Reads the compressed size in the second directory entry: 46 bytes and the 13 of
    // "htmlnoise.gif" skip the first one. 12000 bytes of text must shrink below 3000, which a
    // deflate writer that only stores its input would miss.
    EXPECT_LT(Read32(zip, centralOffset + 46 + 13 + 20), text.size() / 4); // text did compress
}

// The text has the layout of the compiler's __DATE__, with the day padded by a blank or a zero and
// the month in either case. Years run from 1980 to 2107 because the DOS date has seven bits for
// them. The day is checked against its month, including the century rule: 2000 has a 29 February
// and 2100 has none.
TEST(PackPayload, MembersCarryNoonOfTheBuildDate) {
    struct Case {
        const char* buildDate;
        bool ok;
        int year, month, day;
    };
    const Case cases[] = {
        {"Apr 16 2008", true, 2008, 4, 16},  {"Apr  6 2008", true, 2008, 4, 6},
        {"apr 06 2008", true, 2008, 4, 6},   {"Jan  1 1980", true, 1980, 1, 1},
        {"Dec 31 2107", true, 2107, 12, 31}, {"Feb 29 2008", true, 2008, 2, 29},
        {"Feb 29 2000", true, 2000, 2, 29},  {"Feb 29 2007", false, 0, 0, 0},
        {"Feb 29 2100", false, 0, 0, 0},     {"Feb 30 2008", false, 0, 0, 0},
        {"Apr 31 2008", false, 0, 0, 0},     {"Apr  0 2008", false, 0, 0, 0},
        {"Apr 39 2008", false, 0, 0, 0}, // more than the day's five bits hold
        {"Dec 31 1979", false, 0, 0, 0},     {"Jan  1 2108", false, 0, 0, 0},
        {"Xyz 16 2008", false, 0, 0, 0},     {"Apr 16 08", false, 0, 0, 0},
        {"Apr 1x 2008", false, 0, 0, 0},     {"Apr 16 20x8", false, 0, 0, 0},
        {"Apr 16 2008 ", false, 0, 0, 0},    {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Neither is a value the checks below expect, so a result that was never written cannot
        // pass.
        uint16_t time = 1, date = 1;
        EXPECT_EQ(BuildDateToDosDateTime(c.buildDate, time, date), c.ok) << c.buildDate;
        // After a refusal only the return value matters; the contents of time and date are left
        // open.
        if (!c.ok) continue;
        // The hour sits in the top five bits, with minutes and seconds zero.
        EXPECT_EQ(time, 12 << 11) << c.buildDate;
        // For "Apr 16 2008" this is 28 << 9 | 4 << 5 | 16, or 14480.
        EXPECT_EQ(date, ((c.year - 1980) << 9) | (c.month << 5) | c.day) << c.buildDate;
    }
}

// The numbers are written in decimal with a "u" suffix. This checksum is above the largest signed
// 32-bit value, so the suffix keeps the literal an unsigned 32-bit one. The line feed searched for
// behind the length makes sure that nothing follows the literal.
TEST(PackPayload, HeaderDefinesUnsignedLiterals) {
    const std::string header = FormatPayloadValues(4893317u, 0x94E2DBC6u);
    EXPECT_NE(header.find("#define PAYLOAD_LENGTH 4893317u\n"), std::string::npos) << header;
    EXPECT_NE(header.find("#define PAYLOAD_CHECKSUM 2497895366u"), std::string::npos) << header;
}

} // namespace
