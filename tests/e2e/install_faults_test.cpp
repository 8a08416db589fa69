// Faults of the machine during an installation: a temporary folder without
// room, an install volume that fills up, a read-only install folder, a file
// that another program holds open, an install path too long for its files. Each is told to the
// user, the progress lines say what happened, the log and the record are whole or absent, and
// nothing already made is lost or corrupted.
#include <gtest/gtest.h>

#include <algorithm>

#include "install_failure_fixture.h"

namespace {

TEST_F(VolumeFault, TempFolderWithoutRoomForThePayload) {
    UseTempFolder("S:\\");
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds());
    EXPECT_EQ(run_.messages, StartupAnd(kNoTempFileText));

    // Nothing at all is left in the temporary folder.
    ExpectNothingUnpacked(kNoTempFileText, "S:\\*");
}

TEST_F(VolumeFault, InstallVolumeThatFillsUpDuringUnpacking) {
    ASSERT_NO_FATAL_FAILURE(InstallInto("S:\\Tessarine\\"));
    KeepProgressListAt(kExtractionFailedText);
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds());
    EXPECT_EQ(run_.messages, StartupAnd(kExtractionFailedText));

    // Every member up to the one that did not fit, then the write error: the
    // walk stopped there.
    const std::vector<std::string>& list = listAtMessage_;
    ASSERT_GT(list.size(), 5u);
    const std::vector<ExpectedLine> head = ProgressHead();
    EXPECT_TRUE(LinesMatch(list, 0, head));
    const size_t full = list.size() - head.size() - 2; // the member that did not fit
    ASSERT_LT(full, members_.size() - 1) << "the volume did not fill up";
    std::vector<ExpectedLine> unpacked = ExpectedLogHead(
        std::vector<PayloadMember>(members_.begin(), members_.begin() + full + 1), folders_);
    unpacked.erase(unpacked.begin(), unpacked.begin() + 2);
    unpacked.push_back({"Write error in " + members_[full].name + " (disk full?)"});
    EXPECT_TRUE(LinesMatch(list, 0, unpacked));

    // The volume stays full: the log cannot be written, and no empty or cut
    // log passes for one.
    EXPECT_FALSE(FileExists(folders_.install + "InstallLog.txt"));
    // The record lists what was unpacked, every line whole.
    std::vector<PlacedMember> placed(placed_.begin(), placed_.begin() + full + 1);
    for (PlacedMember& p : placed)
        p.relocationEntry = 0;
    std::vector<ExpectedLine> record = ExpectedRecordHead(placed, folders_);
    record.resize(record.size() - 10); // no folders were made
    ExpectFileLines(folders_.install + "INSTALLD.TXT", record);
    // The uninstaller is named where it lies, if it came out whole.
    const bool uninstallerWhole =
        std::find_if(members_.begin(), members_.begin() + full, [](const PayloadMember& m) {
            return m.name == "VORNUNIN.EXE";
        }) != members_.begin() + full;
    ExpectUninstallEntry(uninstallerWhole ? Uninstaller::InInstallFolder : Uninstaller::Nowhere);
    // What was unpacked before is whole; the member that did not fit is cut.
    ExpectWholeMembers(folders_.install,
                       std::vector<PayloadMember>(members_.begin(), members_.begin() + full));
    std::string cut;
    EXPECT_TRUE(ReadFileBytes(folders_.install + members_[full].name, cut));
    EXPECT_LT(cut.size(), members_[full].size);
    for (size_t i = full + 1; i < members_.size(); ++i)
        EXPECT_FALSE(FileExists(folders_.install + members_[i].name)) << members_[i].name;
    EXPECT_TRUE(FilesMatching(TempFolder() + "VORN*.TMP").empty()) << "a temporary file was left";
}

TEST_F(VolumeFault, ReadOnlyInstallFolder) {
    ASSERT_NO_FATAL_FAILURE(InstallInto("R:\\Tessarine\\"));
    KeepProgressListAt(kExtractionFailedText);
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds());
    EXPECT_EQ(run_.messages, StartupAnd(kExtractionFailedText));

    // No member could be created, and the list says so for each.
    std::vector<ExpectedLine> lines = ProgressHead();
    for (const PayloadMember& m : members_)
        lines.push_back({"Can't create " + m.name});
    EXPECT_TRUE(LinesMatch(listAtMessage_, 0, lines));
    EXPECT_EQ(listAtMessage_.size(), lines.size());

    EXPECT_TRUE(FilesIn(folders_.install).empty()) << "no record, no log, no member";
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey()))
        << "an uninstall entry without a record";
    EXPECT_FALSE(FileExists(folders_.windows + "VORNUNIN.EXE"));
    EXPECT_TRUE(FilesMatching(TempFolder() + "VORN*.TMP").empty()) << "a temporary file was left";
}

TEST_F(InstallFailure, PayloadFileHeldOpenByAnotherProgram) {
    // A reinstallation while the old readme is open, shared with nobody.
    const std::string held = folders_.install + "readme.txt";
    ASSERT_TRUE(MakeFolders(folders_.install));
    ASSERT_TRUE(WriteFileBytes(held, "the earlier readme"));
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    InstallUntilItEnds();
    CloseHandle(holder);
    EXPECT_EQ(run_.messages, StartupAnd(kExtractionFailedText));

    // Every member but the held one is unpacked; the walk goes on past it.
    std::vector<ExpectedLine> log = ExpectedLogHead(members_, folders_);
    std::vector<PayloadMember> unpacked;
    std::vector<PlacedMember> recorded;
    for (size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].name == "readme.txt") {
            log[6 + i] = {"Can't create readme.txt"};
            continue;
        }
        unpacked.push_back(members_[i]);
        recorded.push_back(placed_[i]);
        recorded.back().relocationEntry = 0;
    }
    ASSERT_EQ(unpacked.size(), members_.size() - 1) << "the payload has no readme.txt";
    for (const ExpectedLine& line : LogLinesOf(kExtractionFailedText))
        log.push_back(line);
    ExpectFileLines(folders_.install + "InstallLog.txt", log);

    std::vector<ExpectedLine> record = ExpectedRecordHead(recorded, folders_);
    record.resize(record.size() - 10); // the wizard ended before the folders
    ExpectFileLines(folders_.install + "INSTALLD.TXT", record);
    ExpectUninstallEntry(Uninstaller::InInstallFolder);

    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(held, bytes));
    EXPECT_EQ(bytes, "the earlier readme") << "the held file was changed";
    ExpectWholeMembers(folders_.install, unpacked);
}

TEST_F(InstallFailure, InstallPathBeyondTheLengthLimit) {
    // A folder so long that the paths of most of its files pass the limit:
    // the unpacking fails with its message, the log says so, the files
    // already unpacked stay whole where they were unpacked, and no entry
    // names an uninstaller that could not be unpacked.
    ASSERT_NO_FATAL_FAILURE(InstallInto(InstallFolderOfLength(255)));
    ASSERT_NO_FATAL_FAILURE(InstallUntilItEnds());
    ASSERT_EQ(run_.messages.size(), ExpectedStartupMessages().size() + 1);
    const std::string failure = run_.messages.back();
    EXPECT_EQ(failure, kExtractionFailedText);
    std::string log;
    ASSERT_TRUE(ReadFileBytes(folders_.install + "InstallLog.txt", log));
    std::string lastLines = failure;
    for (size_t at = lastLines.find('\n'); at != std::string::npos;
         at = lastLines.find('\n', at + 2))
        lastLines.replace(at, 1, "\r\n");
    EXPECT_EQ(log.substr(log.size() - lastLines.size() - 2), lastLines + "\r\n");
    for (const PlacedMember& p : placed_) {
        std::string bytes;
        if (ReadFileBytes(folders_.install + p.member.name, bytes)) {
            EXPECT_EQ(Crc32Of(bytes), p.member.crc) << p.member.name;
        }
    }
    ExpectUninstallEntry(Uninstaller::Nowhere);
}

} // namespace
