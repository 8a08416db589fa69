// The desktop and Start-menu shortcuts in the prefix's real special folders,
// read back through the shell's link object, and their record lines. Each
// test uses a name of its own and removes its links.
#include "install/shortcuts_win.h"

#include <gtest/gtest.h>

#include <string>

#include "../shell_link_reader.h"
#include "install/install_record_win.h"
#include "install_test_support.h"

using namespace install_test;

namespace {

// Builds the exact bytes one shortcut adds to the record: three lines in fixed order, each with a
// leading space and a CRLF end. The tests compare whole files, so a changed space or order fails
// them.
std::string RecordLines(const std::string& link, const std::string& name,
                        const std::string& target) {
    return " LINKPATH:" + link + "\r\n LINKDESCRIPTION:" + name + "\r\n LINKITEMPATH:" + target +
           "\r\n";
}

class Shortcuts : public ::testing::Test {
  protected:
    // The process id keeps concurrent runs apart, but tests within one process share the name, so
    // TearDown has to clear both links before the next test starts.
    Shortcuts()
        : folder_("tsr_links"), wizard_(folder_.path),
          name_("TsrLinkTest" + std::to_string(GetCurrentProcessId())),
          target_(folder_.path + "tsr.exe"),
          desktopLink_(ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + name_ + ".lnk"),
          startMenuLink_(ShellFolderPath(CSIDL_STARTMENU) + name_ + ".lnk") {}
    void SetUp() override {
        // The path is worked out from the wizard window, so the window must exist first. The
        // record is then created empty, because a missing one would leave the shortcuts
        // unrecorded.
        record_ = GetRecordPath(wizard_.dialog);
        ASSERT_TRUE(WriteFileBytes(record_, ""));
        ASSERT_TRUE(WriteFileBytes(target_, "MZ"));
    }
    void TearDown() override {
        // DeleteFileA fails on a folder and RemoveDirectoryA on a file, so calling both clears
        // whichever a test left; failures are ignored because a link may never have been made.
        for (const std::string& link : {desktopLink_, startMenuLink_}) {
            DeleteFileA(link.c_str());
            RemoveDirectoryA(link.c_str());
        }
    }

    // Members are initialised in this order, whatever the constructor's list says: folder_ must
    // precede wizard_ and target_, and name_ must precede both link paths.
    ScratchFolder folder_;
    WizardWindow wizard_;
    std::string name_, target_, desktopLink_, startMenuLink_, record_;
};

TEST_F(Shortcuts, BothAreMadeReplacingEarlierFilesAndRecordedInOrder) {
    // Something of the link's name lies there already.
    ASSERT_TRUE(WriteFileBytes(desktopLink_, "not a link"));
    EXPECT_EQ(AddDesktopShortcut(wizard_.dialog, target_.c_str(), name_.c_str()), 1);
    EXPECT_EQ(AddStartMenuShortcut(wizard_.dialog, target_.c_str(), name_.c_str()), 1);

    for (const std::string& link : {desktopLink_, startMenuLink_}) {
        SCOPED_TRACE(link);
        const ShellLinkContents contents = ReadShellLink(link);
        ASSERT_TRUE(contents.loaded);
        EXPECT_EQ(contents.path, target_);
        EXPECT_EQ(contents.workingDirectory, folder_.path) << "the install folder, with its '\\'";
        EXPECT_EQ(contents.description, name_);
    }
    // Desktop lines come first because that shortcut was added first.
    EXPECT_EQ(ReadFileBytes(record_), RecordLines(desktopLink_, name_, target_) +
                                          RecordLines(startMenuLink_, name_, target_));
}

TEST_F(Shortcuts, ALinkThatCannotBeSavedIsReportedAndStillRecorded) {
    // A folder where the link file should go.
    ASSERT_TRUE(CreateDirectoryA(startMenuLink_.c_str(), nullptr));
    EXPECT_EQ(AddStartMenuShortcut(wizard_.dialog, target_.c_str(), name_.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(record_), RecordLines(startMenuLink_, name_, target_));
    // The folder still blocks the path, so this direct call fails as well; AddStartMenuShortcut
    // reports the same failure as 0.
    EXPECT_LT(CreateShortcut(target_.c_str(), startMenuLink_.c_str(), name_.c_str()), 0)
        << "a failed save is a negative result";
}

TEST_F(Shortcuts, WithoutARecordTheLinksAreStillMadeAndNothingIsRecorded) {
    ASSERT_TRUE(DeleteFileA(record_.c_str()));
    EXPECT_EQ(AddDesktopShortcut(wizard_.dialog, target_.c_str(), name_.c_str()), 1);
    EXPECT_EQ(AddStartMenuShortcut(wizard_.dialog, target_.c_str(), name_.c_str()), 1);
    EXPECT_TRUE(ReadShellLink(desktopLink_).loaded);
    EXPECT_TRUE(ReadShellLink(startMenuLink_).loaded);
    EXPECT_FALSE(Exists(record_)) << "a missing record was created";
}

} // namespace
