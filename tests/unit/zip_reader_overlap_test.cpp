// Members that share bytes of the archive: a few entries pointing into one
// another's data can make a small archive unpack to far more than it holds.
// The reader extracts the first member of such a group only; members that
// merely lie in another order than their entries are no overlap.
#include "payload/zip_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/zip_test_archive.h"

namespace fs = std::filesystem;
using namespace ziptest;

namespace {

using Lines = std::vector<std::string>;

void CollectLine(void* context, const char* line) { static_cast<Lines*>(context)->push_back(line); }

Member Text(const std::string& name, const std::string& data, uint16_t method = 0) {
    Member m;
    m.name = name;
    m.data = data;
    m.method = method;
    return m;
}

std::string Overlaps(const std::string& name) {
    return "Can't extract " + name + ": its data overlaps another member";
}

// Where the local header of member i lies in an archive that Build makes.
uint32_t LocalHeaderOffset(const Archive& a, size_t i) {
    uint32_t offset = 0;
    for (size_t k = 0; k < i; ++k) {
        const Member& m = a.members[k];
        offset += static_cast<uint32_t>(30 + m.name.size() + MemberData(m).size());
    }
    return offset;
}

struct OverlapCase {
    const char* what;
    Archive archive;
    int code;
    Lines lines;
    std::map<std::string, std::string> files;
};

std::vector<OverlapCase> Cases() {
    std::vector<OverlapCase> cases;
    const std::string first = TextLike(5000, 1), second = TextLike(3000, 2);
    {
        // A third entry for the first member's local header, once more.
        OverlapCase c{"an entry repeats another's local header", {}, 3, {}, {}};
        c.archive.members = {Text("first.txt", first, 8), Text("second.txt", second)};
        Member again = Text("first.txt", first, 8);
        again.localHeaderOffset = 0;
        c.archive.members.push_back(again);
        c.lines = {"Inflating: first.txt ", "Extracting second.txt", Overlaps("first.txt")};
        c.files = {{"first.txt", first}, {"second.txt", second}};
        cases.push_back(c);
    }
    {
        // A stored member whose data holds a whole member of its own.
        Archive inner;
        inner.members = {Text("inner.txt", second)};
        const std::string innerBytes = Build(inner);
        const std::string quoted = innerBytes.substr(0, 30 + 9 + second.size());
        OverlapCase c{"a local header inside another member's data", {}, 3, {}, {}};
        c.archive.members = {Text("outer.txt", quoted)};
        Member hidden = Text("inner.txt", second);
        hidden.localHeaderOffset = 30 + 9;
        c.archive.members.push_back(hidden);
        c.lines = {"Extracting outer.txt", Overlaps("inner.txt")};
        c.files = {{"outer.txt", quoted}};
        cases.push_back(c);
    }
    {
        // The first member's declared size runs on over the second's header:
        // it fails its CRC-32, and the second is claimed already.
        OverlapCase c{"a declared size that lies", {}, 3, {}, {}};
        Member liar = Text("liar.txt", first);
        liar.localCompressedSize = static_cast<uint32_t>(first.size() + 100);
        c.archive.members = {liar, Text("next.txt", second)};
        std::string liarBytes = Build(c.archive).substr(30 + 8, first.size() + 100);
        c.lines = {"Extracting liar.txt", Overlaps("next.txt")};
        c.files = {{"liar.txt", liarBytes}};
        cases.push_back(c);
    }
    {
        // Entries in the opposite order of their members: no overlap.
        OverlapCase c{"entries in another order than the members", {}, 0, {}, {}};
        c.archive.members = {Text("a.txt", first, 8), Text("b.txt", second), Text("c.txt", "c")};
        c.archive.members[0].localHeaderOffset = LocalHeaderOffset(c.archive, 2);
        c.archive.members[2].localHeaderOffset = 0;
        c.lines = {"Extracting c.txt", "Extracting b.txt", "Inflating: a.txt "};
        c.files = {{"a.txt", first}, {"b.txt", second}, {"c.txt", "c"}};
        cases.push_back(c);
    }
    return cases;
}

class ZipReaderOverlap : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zip-overlap-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        SetExitOnSignals(false);
    }
    void TearDown() override { fs::remove_all(root); }

    std::map<std::string, std::string> Files(const fs::path& folder) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            files[entry.path().filename().string()] = content.str();
        }
        return files;
    }

    fs::path root;
};

TEST_F(ZipReaderOverlap, OnlyTheFirstOfOverlappingMembersIsExtracted) {
    int index = 0;
    for (OverlapCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const fs::path dest = root / std::to_string(index++);
        fs::create_directory(dest);
        const fs::path archive = dest.string() + ".zip";
        std::ofstream(archive, std::ios::binary) << Build(c.archive);
        Lines lines;
        const ProgressSink sink = {CollectLine, &lines, nullptr};
        EXPECT_EQ(ExtractArchive(archive.c_str(), dest.c_str(), &sink), c.code);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(Files(dest), c.files);
    }
}

} // namespace
