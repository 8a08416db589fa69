// Installers that carry hostile payloads (built from the archives of
// make-hostile-archive): names that climb out of the install folder, are
// absolute or name a drive; members that overlap; declared sizes that lie; a
// cut deflate stream; a member that inflates past the free space; a member
// with a wrong CRC-32. None writes outside the install folder, none hangs,
// each ends with the extraction message, and the log tells what happened.
#include <gtest/gtest.h>

#include "install_failure_fixture.h"

namespace {

const char kDownloads[] = "C:\\Downloads\\";

std::string Overlaps(const std::string& name) {
    return "Can't extract " + name + ": its data overlaps another member";
}

// Files whose names match the pattern anywhere under folder.
void FindEverywhere(const std::string& folder, const std::string& pattern,
                    std::vector<std::string>& found) {
    for (const std::string& name : FilesMatching(folder + pattern))
        found.push_back(folder + name);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
            !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            FindEverywhere(folder + name + "\\", pattern, found);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

struct HostileCase {
    const char* kind;
    // What the progress list shows for the members, in order.
    std::vector<std::string> memberLines;
    // Members whose files are whole in the install folder afterwards.
    std::vector<std::string> whole;
};

class HostilePayload : public InstallFailure {
  protected:
    // The kind's payload, as the installer carries it.
    std::vector<PayloadMember> MembersOf(const std::string& kind) {
        std::vector<PayloadMember> members;
        std::string error;
        EXPECT_TRUE(ReadPayloadMembers(RunnerPath("TESSARINE_HOSTILE_PAYLOADS") + "\\" + kind +
                                           "\\payload.zip",
                                       members, error))
            << error;
        return members;
    }
    // Copies the kind's installer into a download folder, where a name with
    // a drive letter but no folder would land.
    std::string InstallerOf(const std::string& kind) {
        const std::string copy = kDownloads + kind + "-setup.exe";
        EXPECT_TRUE(MakeFolders(kDownloads));
        EXPECT_TRUE(CopyFileA(
            (RunnerPath("TESSARINE_HOSTILE_FOLDER") + "\\" + kind + "\\TessarineSetup.exe").c_str(),
            copy.c_str(), FALSE))
            << kind;
        return copy;
    }

    void InstallHostile(const HostileCase& c) {
        const std::vector<PayloadMember> members = MembersOf(c.kind);
        ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds(InstallerOf(c.kind)));
        EXPECT_EQ(run_.messages, StartupAnd(kExtractionFailedText));

        std::vector<ExpectedLine> log = ExpectedLogHead({}, folders_);
        for (const std::string& line : c.memberLines)
            log.push_back({line});
        for (const ExpectedLine& line : LogLinesOf(kExtractionFailedText))
            log.push_back(line);
        ExpectFileLines(folders_.install + "InstallLog.txt", log);

        // The record names the inflated members, and nothing follows them.
        std::vector<ExpectedLine> record = RecordStart();
        for (const std::string& line : c.memberLines)
            if (line.rfind("Inflating: ", 0) == 0) {
                record.push_back({" " + folders_.install + line.substr(11, line.size() - 12)});
                record.push_back({""});
            }
        ExpectFileLines(folders_.install + "INSTALLD.TXT", record);

        // The first entry of a name is the one extracted.
        std::vector<PayloadMember> whole;
        for (const std::string& name : c.whole)
            for (const PayloadMember& m : members)
                if (m.name == name) {
                    whole.push_back(m);
                    break;
                }
        ASSERT_EQ(whole.size(), c.whole.size()) << "members missing from the payload";
        ExpectWholeMembers(folders_.install, whole);
        EXPECT_TRUE(FilesMatching(TempFolder() + "VORN*.TMP").empty())
            << "a temporary file was left";
    }
};

TEST_F(HostilePayload, NamesThatLeaveTheInstallFolder) {
    ASSERT_NO_FATAL_FAILURE(InstallHostile(
        {"names",
         {"Inflating: before.txt ", "Can't create ..\\escape-parent.txt",
          "Can't create ../escape-slash.txt", "Can't create sub\\..\\..\\escape-deep.txt",
          "Can't create \\escape-rooted.txt", "Can't create /escape-rooted.txt",
          "Can't create C:\\escape-drive.txt", "Can't create C:escape-drive-folder.txt",
          "Can't create ...\\escape-dots.txt", "Inflating: after.txt "},
         {"before.txt", "after.txt"}}));
    std::vector<std::string> escaped;
    FindEverywhere("C:\\", "escape-*", escaped);
    EXPECT_TRUE(escaped.empty()) << "written outside the install folder: " << escaped.front();
    EXPECT_EQ(FilesIn(folders_.install), (std::vector<std::string>{"INSTALLD.TXT", "InstallLog.txt",
                                                                   "after.txt", "before.txt"}));
}

TEST_F(HostilePayload, MembersThatOverlap) {
    ASSERT_NO_FATAL_FAILURE(InstallHostile({"overlap",
                                            {"Inflating: first.txt ", "Extracting outer.txt",
                                             Overlaps("inner.txt"), Overlaps("first.txt")},
                                            {"first.txt", "outer.txt"}}));
    EXPECT_FALSE(FileExists(folders_.install + "inner.txt"));
}

TEST_F(HostilePayload, DeclaredSizesThatLie) {
    // The short one fails its CRC-32, the long one reads into the next
    // member, which it thereby claims.
    ASSERT_NO_FATAL_FAILURE(
        InstallHostile({"lying-sizes",
                        {"Inflating: short.txt ", "Extracting long.txt", Overlaps("last.txt")},
                        {}}));
    EXPECT_FALSE(FileExists(folders_.install + "last.txt"));
}

TEST_F(HostilePayload, TruncatedDeflateStream) {
    ASSERT_NO_FATAL_FAILURE(InstallHostile(
        {"truncated", {"Inflating: cut.txt ", "Inflating: after.txt "}, {"after.txt"}}));
}

TEST_F(InstallFailure, MemberWithAWrongCrc) {
    // The real payload with the CRC-32 of readme.txt changed: every member is
    // unpacked, readme.txt with its right bytes, and the installation ends.
    const std::string exe =
        RunnerPath("TESSARINE_HOSTILE_FOLDER") + "\\wrong-crc\\TessarineSetup.exe";
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds(exe));
    EXPECT_EQ(run_.messages, StartupAnd(kExtractionFailedText));

    std::vector<ExpectedLine> log = ExpectedLogHead(members_, folders_);
    for (const ExpectedLine& line : LogLinesOf(kExtractionFailedText))
        log.push_back(line);
    ExpectFileLines(folders_.install + "InstallLog.txt", log);
    for (PlacedMember& p : placed_)
        p.relocationEntry = 0; // nothing was moved
    std::vector<ExpectedLine> record = ExpectedRecordHead(placed_, folders_);
    record.resize(record.size() - 10); // nor any folder made
    ExpectFileLines(folders_.install + "INSTALLD.TXT", record);
    ExpectUninstallEntry(Uninstaller::InInstallFolder);
    ExpectWholeMembers(folders_.install, members_);
    EXPECT_TRUE(FilesMatching(TempFolder() + "VORN*.TMP").empty()) << "a temporary file was left";
}

TEST_F(VolumeFault, MemberThatInflatesPastTheFreeSpace) {
    // A few KiB that inflate to 16 MiB, on the 2 MiB volume.
    ASSERT_NO_FATAL_FAILURE(InstallInto("S:\\Tessarine\\"));
    KeepProgressListAt(kExtractionFailedText);
    const std::string exe = RunnerPath("TESSARINE_HOSTILE_FOLDER") + "\\bomb\\TessarineSetup.exe";
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds(exe));
    EXPECT_EQ(run_.messages, StartupAnd(kExtractionFailedText));

    // The walk stops at the write error: the member after it is not unpacked.
    std::vector<ExpectedLine> lines = ProgressHead();
    lines.push_back({"Inflating: bomb.dat "});
    lines.push_back({"Write error in bomb.dat (disk full?)"});
    EXPECT_TRUE(LinesMatch(listAtMessage_, 0, lines));
    EXPECT_EQ(listAtMessage_.size(), lines.size());
    EXPECT_FALSE(FileExists(folders_.install + "after.txt"));
    EXPECT_FALSE(FileExists(folders_.install + "InstallLog.txt")) << "the volume stays full";
    std::vector<ExpectedLine> record = RecordStart();
    record.push_back({" " + folders_.install + "bomb.dat"});
    record.push_back({""});
    ExpectFileLines(folders_.install + "INSTALLD.TXT", record);
    ExpectUninstallEntry(Uninstaller::Nowhere); // the payload has none
}

} // namespace
