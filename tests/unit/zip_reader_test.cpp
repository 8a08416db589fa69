// The archive reader on crafted archives: the end-record search, the start
// adjustment, the central directory walk, members of every kind, names that
// would leave the destination, truncation, file times and write failures.
#include "payload/zip_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "payload/inflate.h"
#include "payload/member_name.h"
#include "payload/zip_reader_state.h"
#include "tests/unit/zip_test_archive.h"

namespace fs = std::filesystem;
using namespace ziptest;

namespace {

using Lines = std::vector<std::string>;

// Callback handed to the reader through ProgressSink. The context is the address of the Lines
// vector to fill, and the text is copied into a std::string, so the line pointer need not outlive
// the call.
void CollectLine(void* context, const char* line) { static_cast<Lines*>(context)->push_back(line); }

// Result of one extraction: the code ExtractArchive returned and the progress lines in the order
// they arrived. The tests compare both, because several different failures share one code.
struct Outcome {
    int code;
    Lines lines;
};

// Gives each test a new temporary folder holding the archives, with the destination one level
// below it. That extra level matters: a member that climbs out with ".." would land in root, where
// OutsideDestination can see it and TearDown removes it.
class ZipReaderTest : public ::testing::Test {
  protected:
    fs::path root;
    fs::path dest;
    // Owned by the fixture, while g_reader.replySource merely borrows it. The two have to change
    // together, or the reader would be left with a closed stream.
    FILE* replies = nullptr;

    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zip-reader-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        dest = root / "dest";
        fs::create_directory(dest);
        SetExitOnSignals(false);
        // Start with an empty reply stream, so that a question asked by a test without prepared
        // answers meets end of file at once instead of waiting on a terminal.
        Answer("");
    }
    void TearDown() override {
        if (replies) std::fclose(replies);
        // g_reader is global and outlives the fixture, so the pointer to the stream just closed is
        // cleared before the next test starts.
        g_reader.replySource = nullptr;
        fs::remove_all(root);
    }

    // What the standard input would answer to the VMS question.
    void Answer(const std::string& text) {
        // May be called several times within a test, as the table of VMS answers does. The
        // previous temporary file is closed here, and tmpfile deletes it on closing.
        if (replies) std::fclose(replies);
        replies = std::tmpfile();
        std::fputs(text.c_str(), replies);
        // Switching a stream from writing to reading needs a repositioning call in between. This
        // one also puts the first answer back at the front.
        std::rewind(replies);
        g_reader.replySource = replies;
        // The reader keeps its last reply between questions and falls back on it when the input
        // has ended. Without clearing it, a "yes" from an earlier table row would answer the
        // questions of the next one.
        g_reader.reply[0] = '\0';
    }

    // Writes the bytes under root and returns the full path. Calls that use the default name
    // overwrite the previous archive, so a test that needs several at once has to name them.
    std::string WriteArchive(const std::string& bytes, const std::string& name = "archive.zip") {
        fs::path path = root / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone opens the returned path. Binary mode keeps the bytes as built.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    Outcome ExtractFile(const std::string& archivePath, const std::string& destination) {
        Outcome outcome;
        // The sink holds the address of outcome.lines, so it must not be used after this function
        // returns. It lives on the stack next to the vector and covers exactly one extraction.
        const ProgressSink sink = {CollectLine, &outcome.lines, nullptr};
        outcome.code = ExtractArchive(archivePath.c_str(), destination.c_str(), &sink);
        return outcome;
    }

    // The usual way in: writes the archive as archive.zip and unpacks it into dest. Tests that
    // need another path, another destination or a file size limit call ExtractFile themselves.
    Outcome Extract(const std::string& bytes) {
        return ExtractFile(WriteArchive(bytes), dest.string());
    }

    // The files under the destination, with their contents; folders end in "/".
    std::map<std::string, std::string> Files() const {
        // Returns the whole tree as a map sorted by relative path. Comparing it with an expected
        // map therefore also catches files that should not exist, and folders nobody asked for. A
        // file sub/x.txt yields two keys, "sub/" and "sub/x.txt".
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dest)) {
            std::string name = fs::relative(entry.path(), dest).string();
            if (entry.is_directory()) {
                files[name + "/"] = "";
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream content;
                content << in.rdbuf();
                files[name] = content.str();
            }
        }
        return files;
    }

    // Everything next to the destination folder: nothing may appear there.
    std::vector<std::string> OutsideDestination() const {
        // Looks at the direct children of root and leaves out the destination and names containing
        // ".zip", since the archives are written there too. An empty result means that no member
        // was placed beside the destination.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root)) {
            std::string name = entry.path().filename().string();
            if (name != "dest" && name.find(".zip") == std::string::npos) names.push_back(name);
        }
        return names;
    }
};

// A member with the given name and contents, the other fields keeping the defaults of Member.
// Tests then override single fields to make one header disagree with the data.
Member Stored(const std::string& name, const std::string& data) {
    Member m;
    m.name = name;
    m.data = data;
    return m;
}

Member Deflated(const std::string& name, const std::string& data, int level = 6) {
    Member m = Stored(name, data);
    // Method 8 is deflate in the ZIP format. The data stays uncompressed here, so the expected
    // contents can be compared directly with what was passed in.
    m.method = 8;
    m.level = level;
    return m;
}

Archive Of(std::vector<Member> members) {
    Archive a;
    a.members = std::move(members);
    return a;
}

// Reads the central directory offset, a little-endian 32-bit number 16 bytes into the end record.
// The record is taken to be the last 22 bytes, so this works on an archive without a comment and
// of at least that length.
uint32_t DirectoryOffsetOf(const std::string& archive) {
    const unsigned char* record =
        reinterpret_cast<const unsigned char*>(archive.data() + archive.size() - 22);
    // Each byte is widened to uint32_t before the shift. A plain unsigned char would be promoted
    // to int, and a top byte of 128 or more shifted by 24 would not fit there.
    return uint32_t(record[16]) | uint32_t(record[17]) << 8 | uint32_t(record[18]) << 16 |
           uint32_t(record[19]) << 24;
}

// One stored member whose end record starts at endOffset.
Archive EndRecordAt(size_t endOffset, size_t commentLength) {
    const std::string name = "m.txt";
    // Bytes around the data: a 30-byte local header, a 46-byte central entry and the name once in
    // each. With the 5-character name that is 86, so endOffset 500 asks for 414 bytes of data and
    // 35 + 414 + 51 gives 500. An endOffset below 86 would wrap around, as the subtraction is
    // unsigned.
    const size_t overhead = 30 + 46 + 2 * name.size();
    Archive a = Of({Stored(name, TextLike(endOffset - overhead, 1))});
    a.comment = std::string(commentLength, 'c');
    return a;
}

} // namespace

// Places the end record at chosen offsets relative to the 2048-byte blocks of the search. The
// record is 22 bytes long, so the file length is the offset plus 22 plus the comment, and that sum
// decides how long the last partial block, the tail, is.
TEST_F(ZipReaderTest, FindsTheEndRecord) {
    struct Row {
        const char* behaviour;
        std::function<std::string()> archive;
        int code;
    };
    // Worked case, the 3/1 split: the record starts at 3 * 2048 + 19 - 22 = 6141, so the first
    // three signature bytes fill 6141 to 6143, the end of the third block, and the fourth is byte
    // 6144, the first of a 19-byte tail. For the 2/2 split the offset is 6142, two bytes before
    // the same boundary.
    const Row rows[] = {
        {"an archive of at most 2048 bytes is read whole",
         [] { return Build(EndRecordAt(500, 0)); }, 0},
        {"an archive of exactly 2048 bytes",
         [] { return Build(EndRecordAt(2048 - 22 - 100, 100)); }, 0},
        {"the record in a tail longer than 18 bytes", [] { return Build(EndRecordAt(5000, 0)); },
         0},
        {"a signature split 3/1 between a block and a 19-byte tail",
         [] { return Build(EndRecordAt(3 * 2048 + 19 - 22, 0)); }, 0},
        {"a signature split 2/2 between two blocks, under a comment",
         [] { return Build(EndRecordAt(2 * 2048 + 2046, 3000)); }, 0},
        {"a signature split 1/3 between two blocks",
         [] { return Build(EndRecordAt(2 * 2048 + 2047, 2500)); }, 0},
        {"a tail of 10 bytes is searched with the block before it",
         [] { return Build(EndRecordAt(3 * 2048 + 10 - 22, 0)); }, 0},
        {"a tail of exactly 18 bytes", [] { return Build(EndRecordAt(3 * 2048 + 18 - 22, 0)); }, 0},
        {"no tail: the length is a multiple of 2048",
         [] { return Build(EndRecordAt(2 * 2048 - 22, 0)); }, 0},
        {"the payload's 174-byte comment", [] { return Build(EndRecordAt(9000, 174)); }, 0},
        // The record at the very first byte of the last partial block: the
        // archive's length is 22 plus the comment's length, modulo 2048.
        {"the record alone in a 22-byte tail", [] { return Build(EndRecordAt(3 * 2048, 0)); }, 0},
        {"the record at the tail's first byte, under the payload's comment",
         [] { return Build(EndRecordAt(3 * 2048, 174)); }, 0},
        {"the record at the first byte of a 2047-byte tail",
         [] { return Build(EndRecordAt(3 * 2048, 2025)); }, 0},
        {"the record at the first byte of the last whole block, no tail",
         [] { return Build(EndRecordAt(3 * 2048, 2026)); }, 0},
        {"the record at the first byte of a block before a short tail",
         [] { return Build(EndRecordAt(3 * 2048, 2030)); }, 0},
        {"the longest comment, 65535 bytes", [] { return Build(EndRecordAt(1000, 65535)); }, 0},
        {"the last of two signatures counts: one in the comment claims disk 0x7369",
         [] {
             Archive a = EndRecordAt(3000, 0);
             // The comment is 30 bytes long, enough for a full 22-byte record to be read from its
             // start. The letters after the signature are then taken as disk numbers, which are
             // not 0, and the archive is refused with 11 as a multi-disk one.
             a.comment = "PK\x05\x06 is not an end record here";
             return Build(a);
         },
         11},
    };
    for (const Row& row : rows) {
        // Every row writes the same m.txt, so the folder is emptied first. Otherwise a row that
        // extracts nothing could pass on the file left by the row before.
        fs::remove_all(dest);
        fs::create_directory(dest);
        Outcome outcome = Extract(row.archive());
        EXPECT_EQ(outcome.code, row.code) << row.behaviour;
        // The row that expects an error is checked by its code alone. The others must also name
        // the member and create it, which shows that the record found leads to the right
        // directory.
        if (row.code == 0) {
            EXPECT_EQ(outcome.lines, Lines{"Extracting m.txt"}) << row.behaviour;
            EXPECT_EQ(Files().count("m.txt"), 1u) << row.behaviour;
        }
    }
}

// Inputs in which no complete end record can be found, all with the same code and message. The
// zero padding is longer than 65535 + 22 bytes, the furthest a record can lie from the end under
// the longest comment. Cutting 10 bytes off keeps the signature but leaves 12 of the record's 22
// bytes.
TEST_F(ZipReaderTest, MissingEndRecord) {
    const std::string archive = Build(EndRecordAt(600, 0));
    const std::string rows[] = {
        "",                                  // empty file
        archive.substr(archive.size() - 21), // too short to hold a record
        RandomBytes(5000, 3),                // no record at all
        archive + std::string(70000, '\0'),  // the record lies beyond the search's reach
        archive.substr(0, archive.size() - 10),
    };
    for (const std::string& bytes : rows) {
        Outcome outcome = Extract(bytes);
        EXPECT_EQ(outcome.code, 2) << bytes.size() << " bytes";
        EXPECT_EQ(outcome.lines, Lines{"Bad ZIP file"}) << bytes.size() << " bytes";
    }
    // Checked once after the loop: the destination is not emptied between rows, so a file written
    // by any of them would still be here.
    EXPECT_TRUE(Files().empty());
}

// Starts from one good archive with a stored and a deflated member and spoils one thing per row.
// The codes separate the results: 0 for clean, 1 for a warning, 2 where the directory was found
// after a correction, 3 where headers were missing, 11 for a refused multi-disk archive.
TEST_F(ZipReaderTest, EndRecordChecks) {
    struct Row {
        const char* behaviour;
        // Applied to the description before Build turns it into bytes, so a row may also build the
        // archive itself first to learn its layout.
        std::function<void(Archive&)> change;
        int code;
        Lines lines;
        // Whether b.txt must come out intact. It says nothing about a.txt: in the row recording
        // one entry too few, a.txt is extracted and this is still false.
        bool extracted;
    };
    // Deflated members are announced with a trailing space after the name, stored ones without it.
    const Lines both = {"Extracting a.txt", "Inflating: b.txt "};
    // The adjustment is the distance between where the end record lies and where recorded offset
    // plus recorded size says it should. With 3000 bytes in front it is 3000 and is added to the
    // offsets. With 10 bytes between directory and record it is 10 and points past the directory's
    // start, so the recorded offset has to be tried as it stands.
    const Row rows[] = {
        {"a well-formed archive", [](Archive&) {}, 0, both, true},
        {"data in front moves every recorded offset",
         [](Archive& a) { a.prefix = RandomBytes(3000, 1); }, 1, both, true},
        {"data in front, offsets counted from the file",
         [](Archive& a) {
             a.prefix = RandomBytes(3000, 1);
             // The recorded offsets already include the prefix, so the adjustment is 0 and the
             // warning of the row before does not occur.
             a.offsetsFromFile = true;
         },
         0, both, true},
        {"directory offset 0 with a size: the end record's place tells",
         [](Archive& a) { a.directoryOffset = 0; }, 2, both, true},
        {"directory found only without the start adjustment",
         [](Archive& a) { a.afterDirectory = "0123456789"; }, 2, both, true},
        {"a recorded offset 100 too far: a negative adjustment finds the directory "
         "and sends the local headers astray",
         [](Archive& a) { a.directoryOffset = DirectoryOffsetOf(Build(a)) + 100; }, 3, Lines{},
         false},
        {"no directory where recorded, with or without the adjustment",
         [](Archive& a) {
             std::string bytes = Build(a);
             a.directoryOffset = 7;
             // Chosen so that offset plus size, 7 + (length - 22 - 7), equals the position of the
             // end record. The adjustment is then 0, both places tried are byte 7, and no
             // directory starts there.
             a.directorySize = static_cast<uint32_t>(bytes.size() - 22 - 7);
         },
         3, Lines{"The ZIP file is damaged"}, false},
        {"disk 2 of a two-part archive is read anyway",
         [](Archive& a) {
             // Disk numbers count from 0, so 1 means the second disk. Record and directory both
             // claiming disk 1 is let through with a warning. In the next row the directory is on
             // disk 0, and that combination is refused.
             a.thisDisk = 1;
             a.directoryDisk = 1;
         },
         1, both, true},
        {"the second disk of a multi-disk archive",
         [](Archive& a) {
             a.thisDisk = 1;
             a.directoryDisk = 0;
         },
         11, Lines{"Multi-disk archives are not supported"}, false},
        {"disk 3", [](Archive& a) { a.thisDisk = 2; }, 11,
         Lines{"Multi-disk archives are not supported"}, false},
        {"the directory's disk is not checked on disk 0", [](Archive& a) { a.directoryDisk = 5; },
         0, both, true},
        {"fewer entries recorded than present: the end record does not follow",
         [](Archive& a) { a.totalEntries = 1; }, 1, Lines{"Extracting a.txt"}, false},
        {"more entries recorded than present", [](Archive& a) { a.totalEntries = 3; }, 3, both,
         true},
    };
    for (const Row& row : rows) {
        fs::remove_all(dest);
        fs::create_directory(dest);
        // Built anew for each row, since change modifies it.
        Archive a = Of({Stored("a.txt", "alpha"), Deflated("b.txt", TextLike(5000, 2))});
        row.change(a);
        // Captures the output of all rows alike and drops it. Each capture has to be ended before
        // the next one starts, hence the matching call right after the extraction.
        testing::internal::CaptureStderr(); // the disk 2 warning, checked on its own
        Outcome outcome = Extract(Build(a));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(outcome.code, row.code) << row.behaviour;
        EXPECT_EQ(outcome.lines, row.lines) << row.behaviour;
        if (row.extracted) {
            // The deflated member is the one compared, because a wrong offset would hardly leave
            // its stream readable. Calling TextLike again with the same arguments has to yield the
            // same text.
            EXPECT_EQ(Files()["b.txt"], TextLike(5000, 2)) << row.behaviour;
        }
    }
}

// An archive without members is a warning and not an error: code 1, no progress line and no file.
// Data in front or a comment behind must not change that.
TEST_F(ZipReaderTest, EmptyArchives) {
    struct Row {
        const char* behaviour;
        std::function<void(Archive&)> change;
    };
    const Row rows[] = {
        {"no entries", [](Archive&) {}},
        {"no entries, with a comment", [](Archive& a) { a.comment = "nothing here"; }},
        {"no entries, with data in front", [](Archive& a) { a.prefix = "MZ stub"; }},
    };
    for (const Row& row : rows) {
        Archive a;
        row.change(a);
        Outcome outcome = Extract(Build(a));
        EXPECT_EQ(outcome.code, 1) << row.behaviour;
        EXPECT_TRUE(outcome.lines.empty()) << row.behaviour;
    }
    EXPECT_TRUE(Files().empty());
}

// One table for what can happen to single members. Most rows put a good member after the odd one,
// to show that the walk carries on, and the expected code is the largest that came up on the way.
TEST_F(ZipReaderTest, Members) {
    struct Row {
        const char* behaviour;
        std::vector<Member> members;
        std::vector<std::string> folders; // made under the destination first
        int code;
        Lines lines;
        // Compared as a whole with the map from Files, so prepared folders have to be listed too,
        // with a trailing "/" and empty contents.
        std::map<std::string, std::string> files; // the destination afterwards
    };
    const std::string text = TextLike(70000, 9);
    // 200 + 1 + 99 = 300 characters. The slash splits the name because common file systems accept
    // at most 255 bytes per path component.
    const std::string name300 = std::string(200, 'd') + "/" + std::string(99, 'f');
    // The first 259 characters keep the folder and the slash and leave 58 of the 99 letters of the
    // file name. The folder can therefore be created beforehand and the shortened file opened in
    // it.
    const std::string name259 = name300.substr(0, 259);

    std::vector<Row> rows = {
        {"stored and deflated members",
         {Stored("a.txt", "alpha"), Deflated("b.bin", text, 9), Deflated("c", text, 0)},
         {},
         0,
         {"Extracting a.txt", "Inflating: b.bin ", "Inflating: c "},
         {{"a.txt", "alpha"}, {"b.bin", text}, {"c", text}}},
        {"an empty stored member and an empty deflated one",
         {Stored("e", ""), Deflated("f", "")},
         {},
         0,
         {"Extracting e", "Inflating: f "},
         {{"e", ""}, {"f", ""}}},
        {"a member in an existing folder",
         {Stored("sub/x.txt", "x")},
         {"sub"},
         0,
         {"Extracting sub/x.txt"},
         {{"sub/", ""}, {"sub/x.txt", "x"}}},
        {"a member in a missing folder fails, the walk goes on",
         {Stored("sub/x.txt", "x"), Stored("y.txt", "y")},
         {},
         50,
         {"Can't create sub/x.txt", "Extracting y.txt"},
         {{"y.txt", "y"}}},
        {"a folder entry cannot be created",
         {Stored("dir/", ""), Stored("y.txt", "y")},
         {},
         50,
         {"Can't create dir/", "Extracting y.txt"},
         {{"y.txt", "y"}}},
        {"a folder of the member's name",
         {Stored("taken", "t")},
         {"taken"},
         50,
         {"Can't create taken"},
         {{"taken/", ""}}},
        {"an unknown method leaves an empty file",
         {[] {
              Member m = Stored("m6", "shrunk bytes");
              // The file is created before the method is looked at, which is why an empty m6
              // remains although nothing could be unpacked.
              m.method = 6;
              return m;
          }(),
          Stored("y.txt", "y")},
         {},
         1,
         {"Unknown compression method: m6", "Extracting y.txt"},
         {{"m6", ""}, {"y.txt", "y"}}},
        {"a CRC-32 mismatch keeps the file",
         {[] {
             Member m = Stored("bad", "contents");
             // Replaces the checksum in the local header while the data stays good. The contents
             // are written in full, and the mismatch shows solely in the code 1.
             m.localCrc = 0x12345678;
             return m;
         }()},
         {},
         1,
         {"Extracting bad"},
         {{"bad", "contents"}}},
        {"an encrypted member is not decrypted",
         {[] {
             Member m = Stored("secret", "plain text");
             m.flags = 1;
             // Replaces the bytes placed in the archive. With flag bit 0 set the reader still
             // copies them as they are, so the file holds the 22 random bytes, and these do not
             // match the checksum of the plain text.
             m.stored = RandomBytes(22, 4);
             return m;
         }()},
         {},
         1,
         {"Extracting secret"},
         {{"secret", RandomBytes(22, 4)}}},
        {"bit 3: the sizes and CRC-32 come from the central entry",
         {[] {
              Member m = Stored("s", "stored with a descriptor");
              // The next member uses the same flag with deflate. Together they cover both ways of
              // finding the end of the data: a stored member needs the size, a deflated stream
              // marks its own end.
              m.dataDescriptor = true;
              return m;
          }(),
          [&] {
              Member m = Deflated("d", text);
              m.dataDescriptor = true;
              return m;
          }()},
         {},
         0,
         {"Extracting s", "Inflating: d "},
         {{"s", "stored with a descriptor"}, {"d", text}}},
        {"no bit 3 and zero sizes in the local header",
         {[] {
             Member m = Stored("z", "lost");
             // Without bit 3 the local size is believed over the central one. Nothing is copied,
             // and the checksum of no bytes does not match that of "lost", hence code 1.
             m.localCompressedSize = 0;
             return m;
         }()},
         {},
         1,
         {"Extracting z"},
         {{"z", ""}}},
        {"the local header's name names the file",
         {[] {
             Member m = Stored("central.txt", "local wins");
             // The two headers disagree on purpose. Both the progress line and the file on disk
             // follow the local name.
             m.localName = "local.txt";
             return m;
         }()},
         {},
         0,
         {"Extracting local.txt"},
         {{"local.txt", "local wins"}}},
        {"a 300-character name is cut to 259",
         {Stored(name300, "long"), Stored("after", "a")},
         {std::string(200, 'd')},
         1,
         {"Extracting " + name259, "Extracting after"},
         {{std::string(200, 'd') + "/", ""}, {name259, "long"}, {"after", "a"}}},
        {"a long name in the local header only",
         {[&] {
              Member m = Stored("short", "long local");
              // Here the central entry is short, so the cut has to happen while the local header
              // is read. The data must still be found behind the full 300 characters, which the
              // intact contents show.
              m.localName = name300;
              return m;
          }(),
          Stored("after", "a")},
         {std::string(200, 'd')},
         1,
         {"Extracting " + name259, "Extracting after"},
         {{std::string(200, 'd') + "/", ""}, {name259, "long local"}, {"after", "a"}}},
        {"names are used as stored",
         {Stored("Mixed Case.TXT", "1"), Stored("back\\slash", "2")},
         {},
         0,
         {"Extracting Mixed Case.TXT", "Extracting back\\slash"},
         {{"Mixed Case.TXT", "1"}, {"back\\slash", "2"}}},
        {"an empty name",
         {Stored("", "nameless"), Stored("y", "y")},
         {},
         50,
         {"Can't create ", "Extracting y"},
         {{"y", "y"}}},
        {"a damaged deflate stream shows as a CRC-32 mismatch",
         {[] {
              Member m = Deflated("broken", "whatever");
              // The low three bits of the first byte are all set: a last block of type 3, which
              // deflate reserves. Decoding stops before any output, leaving an empty file and a
              // checksum that does not match.
              m.stored = std::string("\xff\xff\xff\xff", 4);
              return m;
          }(),
          Stored("y", "y")},
         {},
         1,
         {"Inflating: broken ", "Extracting y"},
         {{"broken", ""}, {"y", "y"}}},
        {"the larger code is kept",
         {[] {
              Member m = Stored("bad", "b");
              // Yields code 1, then the missing folder yields 50, then the last member succeeds.
              // The result 50 shows that neither a lower code nor a success replaces a higher one.
              m.localCrc = 1;
              return m;
          }(),
          Stored("no/such/folder", "n"), Stored("fine", "f")},
         {},
         50,
         {"Extracting bad", "Can't create no/such/folder", "Extracting fine"},
         {{"bad", "b"}, {"fine", "f"}}},
        {"a local header missing where recorded",
         {[] {
              Member m = Stored("lost", "l");
              // Points into the middle of a local header, where no signature begins. The member is
              // passed over without a progress line, and 3 is returned at the end.
              m.localHeaderOffset = 3;
              return m;
          }(),
          Stored("fine", "f")},
         {},
         3,
         {"Extracting fine"},
         {{"fine", "f"}}},
        {"a local header beyond the end of the file",
         {[] {
              Member m = Stored("lost", "l");
              // Far beyond the few bytes of this archive. The outcome has to equal that of a wrong
              // signature inside the file.
              m.localHeaderOffset = 900000;
              return m;
          }(),
          Stored("fine", "f")},
         {},
         3,
         {"Extracting fine"},
         {{"fine", "f"}}},
    };
    for (const Row& row : rows) {
        fs::remove_all(dest);
        fs::create_directory(dest);
        // Folders come from the table because the reader does not create any for its members.
        for (const std::string& folder : row.folders)
            fs::create_directories(dest / folder);
        Outcome outcome = Extract(Build(Of(row.members)));
        EXPECT_EQ(outcome.code, row.code) << row.behaviour;
        EXPECT_EQ(outcome.lines, row.lines) << row.behaviour;
        EXPECT_EQ(Files(), row.files) << row.behaviour;
    }
}

// Each of these names has to be turned down with the ordinary "Can't create" line, and the
// harmless member behind them must still be extracted. Backslashes and drive letters are refused
// on this platform too.
TEST_F(ZipReaderTest, NamesThatWouldLeaveTheDestination) {
    const char* const names[] = {"../evil",  "/tmp/evil-absolute", "\\evil",          "C:evil",
                                 "c:\\evil", "a/../../evil",       "a\\..\\..\\evil", "..",
                                 "sub/.."};
    std::vector<Member> members;
    Lines expected;
    for (const char* name : names) {
        members.push_back(Stored(name, "escaped"));
        // The message repeats the name exactly as stored, which also ties each refusal to its
        // member by order.
        expected.push_back(std::string("Can't create ") + name);
    }
    members.push_back(Stored("inside", "stays"));
    expected.push_back("Extracting inside");
    // With these two folders in place, paths such as "a/../../evil" would resolve. The failure
    // then comes from the check of the name and not from a missing folder.
    fs::create_directory(dest / "a");
    fs::create_directory(dest / "sub");

    Outcome outcome = Extract(Build(Of(members)));
    EXPECT_EQ(outcome.code, 50);
    EXPECT_EQ(outcome.lines, expected);
    EXPECT_TRUE(OutsideDestination().empty());
    // This name is absolute and would land outside root, where OutsideDestination does not look.
    EXPECT_FALSE(fs::exists("/tmp/evil-absolute"));
    EXPECT_EQ(Files(),
              (std::map<std::string, std::string>{{"a/", ""}, {"sub/", ""}, {"inside", "stays"}}));
}

TEST_F(ZipReaderTest, ReplacesAnExistingFile) {
    // The old contents are longer than the new ones, so a file overwritten without being truncated
    // would show a leftover tail.
    std::ofstream(dest / "old.txt") << "a much longer earlier content";
    Outcome outcome = Extract(Build(Of({Stored("old.txt", "new")})));
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(Files()["old.txt"], "new");
}

TEST_F(ZipReaderTest, WalksTheDirectoryInBlocks) {
    // 150 entries take three blocks of collecting; one bad local header in the
    // second block does not stop the others.
    std::vector<Member> members;
    for (int i = 0; i < 150; ++i) {
        Member m =
            i % 3 ? Stored("f" + std::to_string(i), std::to_string(i * i))
                  : Deflated("f" + std::to_string(i), TextLike(static_cast<size_t>(i) * 50, i));
        // Offset 1 is not the start of a local header. Entry 100 should be passed over without a
        // progress line, leaving 149 lines and 149 files.
        if (i == 100) m.localHeaderOffset = 1;
        members.push_back(m);
    }
    Outcome outcome = Extract(Build(Of(members)));
    EXPECT_EQ(outcome.code, 3);
    // ASSERT and not EXPECT, because the loop below indexes the lines and would run past the end
    // of a shorter list.
    ASSERT_EQ(outcome.lines.size(), 149u);
    std::map<std::string, std::string> files = Files();
    EXPECT_EQ(files.size(), 149u);
    for (int i = 0; i < 150; ++i) {
        std::string name = "f" + std::to_string(i);
        if (i == 100) {
            EXPECT_EQ(files.count(name), 0u);
            continue;
        }
        // Entry 100 has no line, so those after it move up by one: entry 101 is at index 100.
        size_t line = static_cast<size_t>(i < 100 ? i : i - 1);
        EXPECT_EQ(outcome.lines[line],
                  (i % 3 ? "Extracting " : "Inflating: ") + name + (i % 3 ? "" : " "));
        EXPECT_EQ(files[name],
                  i % 3 ? std::to_string(i * i) : TextLike(static_cast<size_t>(i) * 50, i));
    }
}

// Members that need VMS as host are extracted after a question, whose answers come from the stream
// set by Answer. The ordinary member at the end must come out in every row, whatever was answered.
TEST_F(ZipReaderTest, VmsMembersAsk) {
    struct Row {
        const char* behaviour;
        uint8_t version;
        std::string answers;
        int code;
        std::map<std::string, std::string> files;
    };
    // One "y" serves both members because the last reply stands once the input has ended. The long
    // answer is split after eight characters: "yesyesye" says yes to the first question, and the
    // rest, "sno", begins with s and does not count as yes for the second.
    const Row rows[] = {
        {"too new a version is skipped without a question", 50, "y\ny\n", 1, {{"plain", "p"}}},
        {"yes extracts both", 20, "y\n", 0, {{"v1", "1"}, {"v2", "2"}, {"plain", "p"}}},
        {"Yes, once, also answers the second question",
         42,
         "Yes\n",
         0,
         {{"v1", "1"}, {"v2", "2"}, {"plain", "p"}}},
        {"no skips the first, one skipped member warns",
         20,
         "n\ny\n",
         1,
         {{"v2", "2"}, {"plain", "p"}}},
        {"no answer at all skips", 20, "", 1, {{"plain", "p"}}},
        {"a long answer is read eight characters at a time",
         20,
         "yesyesyesno\n",
         1,
         {{"v1", "1"}, {"plain", "p"}}},
    };
    for (const Row& row : rows) {
        fs::remove_all(dest);
        fs::create_directory(dest);
        // Has to come before Extract, and is needed even for the rows with no answers, since it
        // also wipes the reply kept from the row before.
        Answer(row.answers);
        Member v1 = Stored("v1", "1"), v2 = Stored("v2", "2");
        // Host 2 marks a member that triggers the question. The member "plain" keeps the default
        // host and is not affected.
        v1.hostNeeded = v2.hostNeeded = 2;
        v1.versionNeeded = v2.versionNeeded = row.version;
        Outcome outcome = Extract(Build(Of({v1, v2, Stored("plain", "p")})));
        EXPECT_EQ(outcome.code, row.code) << row.behaviour;
        EXPECT_EQ(Files(), row.files) << row.behaviour;
    }
}

// Archives whose data or headers end too early although the end record is intact. Damage to a
// member's data gives 1 and an unreadable local header 3. A central entry that runs out of the
// file gives 51, yet the entry read before it is still extracted.
TEST_F(ZipReaderTest, TruncatedArchives) {
    const std::string text = TextLike(40000, 12);
    struct Row {
        const char* behaviour;
        std::function<Archive()> archive;
        int code;
        Lines lines;
        // Lists just the files whose contents are settled. An empty map means that the partial
        // output is left unchecked, not that there must be none.
        std::map<std::string, std::string> files;
    };
    const Row rows[] = {
        {"a deflate stream cut short ends with a CRC-32 mismatch",
         [&] {
             Member m = Deflated("cut", text);
             std::string stream = Deflate(text);
             // Half of the real stream, while the member's data stays the whole text. The checksum
             // recorded for that text cannot match the partial output, which gives code 1.
             m.stored = stream.substr(0, stream.size() / 2);
             return Of({m, Stored("after", "a")});
         },
         1,
         {"Inflating: cut ", "Extracting after"},
         {}},
        {"a deflated member with no compressed bytes",
         [&] {
             Member m = Deflated("none", text);
             m.stored = "";
             return Of({m, Stored("after", "a")});
         },
         1,
         {"Inflating: none ", "Extracting after"},
         {}},
        {"a stored member whose size runs past the end of the file",
         [] {
             Member m = Stored("over", "short");
             // The member has 5 bytes but claims 100000, more than the whole archive holds.
             // Reading ends with the file, and the checksum reports the damage.
             m.localCompressedSize = 100000;
             return Of({m});
         },
         1,
         {"Extracting over"},
         {}},
        {"a central entry whose comment runs past the end of the file",
         [] {
             Archive a = Of({Stored("one", "1"), Stored("two", "2")});
             a.members[1].claimedCommentLength = 5000;
             return a;
         },
         51,
         {"Extracting one"},
         {{"one", "1"}}},
        {"a local name that runs past the end of the file",
         [] {
             Member m = Stored("last", "");
             // This member is last and empty, so just the directory and end record follow its
             // header, far less than the 3000 bytes claimed for the name. The member is dropped
             // without a progress line.
             m.claimedLocalNameLength = 3000;
             return Of({Stored("one", "1"), m});
         },
         3,
         {"Extracting one"},
         {{"one", "1"}}},
    };
    for (const Row& row : rows) {
        fs::remove_all(dest);
        fs::create_directory(dest);
        Outcome outcome = Extract(Build(row.archive()));
        EXPECT_EQ(outcome.code, row.code) << row.behaviour;
        EXPECT_EQ(outcome.lines, row.lines) << row.behaviour;
        // A copy that is not const, because operator[] is used on it. A missing file then compares
        // as empty instead of throwing.
        std::map<std::string, std::string> files = Files();
        for (const auto& [name, content] : row.files)
            EXPECT_EQ(files[name], content) << row.behaviour;
    }
}

// The warning goes to standard error and not to the progress sink. The exact text is fixed here,
// since the table of end record checks throws it away.
TEST_F(ZipReaderTest, DiskTwoOfTwoWarnsOnStandardError) {
    Archive a = Of({Stored("a", "1")});
    a.thisDisk = 1;
    a.directoryDisk = 1;
    testing::internal::CaptureStderr();
    Outcome outcome = Extract(Build(a));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\n"
              "     Warning:  zipfile claims to be disk 2 of a two-part archive;\n"
              "     attempting to process anyway.  If no further errors occur, this\n"
              "     archive was probably written by an old archiver that numbered\n"
              "     its disks wrongly; its central directory is read as if it lay\n"
              "     on this disk.\n"
              "\n");
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.lines, Lines{"Extracting a"});
}

// The inflate window is not cleared between members, and each member starts writing at its
// position 0. A match at the very start of the second stream can therefore copy bytes left by the
// first member, and the test computes which ones.
TEST_F(ZipReaderTest, DeflatedMemberReachesIntoTheWindowOfThePreviousOne) {
    const std::string first = RandomBytes(40000, 31);
    // A model of the 32768-byte ring after the first member. Its 40000 bytes wrap once, so
    // positions 0 to 7231 hold its last 7232 bytes and the rest still hold bytes from the first
    // pass.
    std::string window(32768, '\0');
    for (size_t i = 0; i < first.size(); ++i)
        window[i % 32768] = first[i];
    BitWriter w;
    // The first match copies 20 bytes from distance 100: position 0 - 100 wraps to 32668. The
    // second starts at position 20 with distance 32768, one full turn, and so reads positions 20
    // to 277 in place. 258 and 32768 are the largest length and distance deflate allows.
    PutFixedBlock(w, {Symbol::Match(20, 100), Symbol::Match(258, 32768)}, true);
    std::string expected = window.substr(32768 - 100, 20) + window.substr(20, 258);

    Member second = Deflated("second", expected);
    // The hand-made stream replaces the bytes in the archive, while expected remains the data from
    // which size and checksum follow.
    second.stored = w.Finish();
    Outcome outcome = Extract(Build(Of({Deflated("first", first), second})));
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(Files()["second"], expected);
}

// Seconds since 1970 for a UTC date. timegm ignores TZ, so the expected values do not depend on
// the zone the test sets. struct tm counts years from 1900 and months from 0, hence the two
// subtractions.
int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return static_cast<int64_t>(timegm(&fields));
}

TEST_F(ZipReaderTest, SetsTheFileTimeAsLocalTime) {
    const char* savedZone = std::getenv("TZ");
    // Copied at once, because setenv may invalidate what getenv returned. The pointer itself is
    // used later merely to tell an unset variable from an empty one.
    const std::string saved = savedZone ? savedZone : "";
    // A full POSIX rule, which needs no zone database: one hour ahead of UTC, two from the last
    // Sunday in March to the last Sunday in October.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    struct Row {
        const char* name;
        uint16_t date, time;
        int64_t expected; // seconds since 1970, 0: left as the creation set it
    };
    // 10:20:30 local time is 09:20:30 UTC in January and 08:20:30 in July, hence minus 3600 and
    // minus 7200. DOS dates run from 1980 to 2107 and count in steps of two seconds, so 58 is the
    // last one. In month13 the month field, bits 5 to 8, already holds 1, and OR with 13 leaves
    // 13.
    const Row rows[] = {
        {"winter", DosDate(2021, 1, 15), DosTime(10, 20, 30), Utc(2021, 1, 15, 10, 20, 30) - 3600},
        {"summer", DosDate(2021, 7, 15), DosTime(10, 20, 30), Utc(2021, 7, 15, 10, 20, 30) - 7200},
        {"first", DosDate(1980, 1, 1), DosTime(0, 0, 0), Utc(1980, 1, 1, 0, 0, 0) - 3600},
        {"last", DosDate(2107, 12, 31), DosTime(23, 59, 58), Utc(2107, 12, 31, 23, 59, 58) - 3600},
        {"month13", static_cast<uint16_t>(DosDate(2021, 1, 1) | 13 << 5), DosTime(1, 2, 4), 0},
        {"feb30", DosDate(2021, 2, 30), DosTime(1, 2, 4), 0},
        {"hour24", DosDate(2021, 2, 3), DosTime(24, 0, 0), 0},
    };
    std::vector<Member> members;
    for (const Row& row : rows) {
        Member m = Stored(row.name, row.name);
        m.dosDate = row.date;
        m.dosTime = row.time;
        members.push_back(m);
    }
    // Files whose stored date is invalid should keep the time of their creation. The later
    // comparison allows one second less, as file time stamps can lag slightly behind the clock.
    const time_t before = std::time(nullptr);
    Outcome outcome = Extract(Build(Of(members)));
    EXPECT_EQ(outcome.code, 0);
    for (const Row& row : rows) {
        struct stat status;
        ASSERT_EQ(stat((dest / row.name).c_str(), &status), 0) << row.name;
        if (row.expected)
            EXPECT_EQ(status.st_mtime, row.expected) << row.name;
        else
            EXPECT_GE(status.st_mtime, before - 1) << row.name;
    }
    // The zone belongs to the whole process, so it is put back for later tests. A variable that
    // was not set is removed again and not set to an empty string.
    if (savedZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

namespace {

// Runs extract with every write failing once its file holds limit bytes.
Outcome ExtractWithFileLimit(const std::function<Outcome()>& extract, rlim_t limit) {
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Lowers just the soft limit. The hard limit stays as it was, since without privileges a
    // lowered one could not be raised again afterwards.
    small.rlim_cur = limit;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it makes the
    // write fail with an error, which is what the reader has to cope with.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    Outcome outcome = extract();
    // The limit covers every file the process writes, the test's own included, so it is lifted as
    // soon as the extraction returns.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return outcome;
}

} // namespace

// With 10000 bytes the member fits into one window, so its output goes out in a final write.
// Unlike a bad checksum, a failed write ends the walk: the member behind it must not appear.
TEST_F(ZipReaderTest, AFailedWriteStopsTheWalk) {
    const std::string big = RandomBytes(10000, 41);
    for (bool deflated : {false, true}) {
        fs::remove_all(dest);
        fs::create_directory(dest);
        Member first = deflated ? Deflated("big", big) : Stored("big", big);
        // The archive is written before the limit applies, because it is itself larger than 3000
        // bytes.
        const std::string archive = WriteArchive(Build(Of({first, Stored("later", "l")})));
        // Files may grow to 3000 bytes: the member's last write comes up short.
        Outcome outcome =
            ExtractWithFileLimit([&] { return ExtractFile(archive, dest.string()); }, 3000);

        EXPECT_EQ(outcome.code, 50) << deflated;
        EXPECT_EQ(outcome.lines, (Lines{deflated ? "Inflating: big " : "Extracting big",
                                        "Write error in big (disk full?)"}))
            << deflated;
        EXPECT_FALSE(fs::exists(dest / "later")) << deflated;
        // The short write got as far as the limit; that much stays in the file.
        EXPECT_TRUE(Files()["big"] == big.substr(0, 3000)) << deflated;
    }
}

// A write that fails while the member is still being decoded or copied, not
// at its last flush: one error line, nothing of the member written after it,
// the walk stops.
TEST_F(ZipReaderTest, AWriteFailingInTheMiddleOfAMember) {
    const std::string big = TextLike(300000, 42);
    struct Row {
        const char* behaviour;
        rlim_t limit;
    };
    // Output goes out in pieces of 32768 bytes. A limit of 1000 breaks the first, 3 * 32768 + 5000
    // lets three through and 5000 bytes of the fourth, and 4 * 32768 leaves no room for any byte
    // of the fifth. The member has 300000 bytes, so more would follow in each case.
    const Row rows[] = {
        {"the first write of the member fails", 1000},
        {"a write after several whole ones fails part-way", 3 * 32768 + 5000},
        {"a write fails exactly at a write's start", 4 * 32768},
    };
    for (bool deflated : {false, true})
        for (const Row& row : rows) {
            fs::remove_all(dest);
            fs::create_directory(dest);
            // Both kinds are run because copying and decoding reach the output file by different
            // routes and both have to stop.
            Member first = deflated ? Deflated("big", big) : Stored("big", big);
            const std::string archive =
                WriteArchive(Build(Of({Stored("before", "b"), first, Stored("later", "l")})));
            Outcome outcome = ExtractWithFileLimit(
                [&] { return ExtractFile(archive, dest.string()); }, row.limit);
            const std::string what = std::string(row.behaviour) + (deflated ? ", deflated" : "");
            EXPECT_EQ(outcome.code, 50) << what;
            EXPECT_EQ(outcome.lines,
                      (Lines{"Extracting before", deflated ? "Inflating: big " : "Extracting big",
                             "Write error in big (disk full?)"}))
                << what;
            // The single byte of "before" stays under every limit, so it must be complete: members
            // finished before the failure are kept.
            std::map<std::string, std::string> files = Files();
            EXPECT_EQ(files["before"], "b") << what;
            EXPECT_FALSE(fs::exists(dest / "later")) << what;
            // What was written before the failure stays, and nothing after it.
            EXPECT_TRUE(files["big"] == big.substr(0, row.limit)) << what;
        }
}

// How the archive's path is resolved. A path that is no file is tried again with ".zip" added,
// also when a folder of that name exists. If that fails too, the message names the extended path.
TEST_F(ZipReaderTest, ArchivePaths) {
    const std::string archive = Build(Of({Stored("a", "1")}));
    WriteArchive(archive, "plain.zip");
    fs::create_directory(root / "folder");
    WriteArchive(archive, "folder.zip");
    fs::create_directory(root / "only-folder");
    // A folder that carries the suffix is found but cannot be opened as an archive, which gives a
    // different message from a missing one.
    fs::create_directory(root / "dir.zip");
    const std::string r = root.string() + "/";
    // Padded to 300 characters in total. The subtraction is unsigned and relies on root being
    // shorter than the target, which holds for a name under /tmp.
    const std::string tooLong = r + std::string(300 - r.size(), 'p');
    // 257 characters, so that ".zip" would bring it to 261. The expected message shows the path
    // without the suffix, as it does for the 300-character one.
    const std::string almost = r + std::string(257 - r.size(), 'q');

    struct Row {
        std::string path;
        int code;
        Lines lines;
    };
    const Row rows[] = {
        {r + "plain.zip", 0, {"Extracting a"}},
        {r + "plain", 0, {"Extracting a"}},
        {r + "folder", 0, {"Extracting a"}},
        {r + "missing", 9, {"Can't find ZIP file " + r + "missing.zip"}},
        {r + "only-folder", 9, {"Can't find ZIP file " + r + "only-folder.zip"}},
        {r + "dir", 9, {"Can't open file"}},
        {tooLong, 9, {"Can't find ZIP file " + tooLong}},
        {almost, 9, {"Can't find ZIP file " + almost}},
    };
    for (const Row& row : rows) {
        Outcome outcome = ExtractFile(row.path, dest.string());
        EXPECT_EQ(outcome.code, row.code) << row.path;
        EXPECT_EQ(outcome.lines, row.lines) << row.path;
    }
}

TEST_F(ZipReaderTest, DestinationFolders) {
    const std::string archive = WriteArchive(Build(Of({Stored("a", "1"), Stored("b", "2")})));
    fs::path longer = dest;
    // Grows in steps of 51 characters, slash included, until the path has at least 300. No single
    // component gets near the usual limit of 255.
    while (longer.string().size() < 300)
        longer /= std::string(50, 'l');
    // The long folder really exists, so the failures in the second row come from the length of the
    // path and not from a missing folder.
    fs::create_directories(longer);
    struct Row {
        std::string destination;
        int code;
        Lines lines;
    };
    const Row rows[] = {
        {dest.string() + "/", 0, {"Extracting a", "Extracting b"}},
        {longer.string(), 50, {"Can't create a", "Can't create b"}},
    };
    for (const Row& row : rows) {
        Outcome outcome = ExtractFile(archive, row.destination);
        EXPECT_EQ(outcome.code, row.code) << row.destination;
        EXPECT_EQ(outcome.lines, row.lines) << row.destination;
    }
    // The long destination must not have received a file under a shortened name either.
    EXPECT_TRUE(fs::is_empty(longer));
}

TEST_F(ZipReaderTest, NoProgressSinkSendsNothing) {
    const std::string archive = WriteArchive(Build(Of({Stored("a", "1"), Stored("x/y", "2")})));
    // Both kinds of message arise here, one for "a" and one for the failing "x/y", whose folder
    // does not exist. Without a sink both are dropped, while the result code and the extracted
    // file stay the same.
    EXPECT_EQ(ExtractArchive(archive.c_str(), dest.c_str(), nullptr), 50);
    EXPECT_EQ(Files()["a"], "1");
}

// Checks the name rules on their own, without an archive. The second argument of IsSafeMemberName
// switches the Windows rules on, so both sets can be tested on one platform.
TEST(MemberNames, StayInsideTheDestination) {
    struct Row {
        const char* name;
        bool safe;        // everywhere
        bool safeWindows; // also under Windows' rules
    };
    // Both separators count in both modes, and a drive needs a letter before the colon, so "1:"
    // passes. Under the Windows rules a component of dots and spaces such as "..." or ".. " is
    // refused as well. So are device names in any case and with any extension: "con.txt" is
    // refused, while "console" and "COM10" are ordinary names.
    const Row rows[] = {
        {"plain.txt", true, true},
        {"sub/deeper/file", true, true},
        {"sub\\file", true, true},
        {".hidden", true, true},
        {"a..b", true, true},
        {"..a", true, true},
        {"./here", true, true},
        {"", true, true},
        {"..", false, false},
        {"../up", false, false},
        {"sub/../../up", false, false},
        {"sub\\..\\..\\up", false, false},
        {"sub/..", false, false},
        {"/absolute", false, false},
        {"\\rooted", false, false},
        {"\\\\server\\share\\x", false, false},
        {"C:drive-relative", false, false},
        {"z:\\absolute", false, false},
        {"1:not-a-drive", true, true},
        {"...", true, false},
        {"sub/.. /x", true, false},
        {"CON", true, false},
        {"con.txt", true, false},
        {"sub/Aux", true, false},
        {"LPT1.log", true, false},
        {"COM9", true, false},
        {"CONOUT$", true, false},
        {"console", true, true},
        {"COM10", true, true},
        {"nullable", true, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsSafeMemberName(row.name, false), row.safe) << row.name;
        EXPECT_EQ(IsSafeMemberName(row.name, true), row.safeWindows) << row.name;
    }
}
