// The offers' INI values through the real profile functions, in the prefix's
// Windows folder: when the updater counts as installed, which switch values
// keep the subscription page away, and how the switch is stored (both files
// are put back as they were); and the downloader that Install Freshline
// starts on the real wizard.
#include "finish/offers_win.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "finish/command_lines.h"
#include "install/wide_text_win.h"
#include "install_test_support.h"
#include "open_wizard.h"
#include "stand_in_program.h"

using namespace install_test;

namespace {

std::string Expanded(const char* text) { return ExpandPathMacros(nullptr, text); }

class OfferFiles : public ::testing::Test {
  protected:
    SavedFile updater{Expanded(kProduct.UpdaterProfileFile)};
    SavedFile updateList{Expanded(kProduct.UpdateListProfileFile)};

    void SetUp() override {
        DeleteFileA(updater.path.c_str());
        DeleteFileA(updateList.path.c_str());
    }
    std::string Switch() {
        char value[64] = "";
        GetPrivateProfileStringA("UpdateList", "SupressUpdateListMessage", "(none)", value,
                                 sizeof value, updateList.path.c_str());
        return value;
    }
};

TEST_F(OfferFiles, UpdaterCountsAsInstalledFromSixCharacters) {
    const std::string longPath =
        "[FRESHLINE]\r\nApplicationPath=C:\\" + std::string(400, 'f') + "\r\n";
    const struct {
        const char* name;
        const char* file; // null: no file
        int installed;
    } rows[] = {
        {"no file", nullptr, 0},
        {"no key", "[FRESHLINE]\r\nVersion=C:\\Freshline\\fl.exe\r\n", 0},
        {"the key in another section", "[Other]\r\nApplicationPath=C:\\Freshline\\fl.exe\r\n", 0},
        {"empty", "[FRESHLINE]\r\nApplicationPath=\r\n", 0},
        {"five characters", "[FRESHLINE]\r\nApplicationPath=C:\\ab\r\n", 0},
        {"five characters between blanks", "[FRESHLINE]\r\nApplicationPath=   C:\\ab   \r\n", 0},
        {"six characters", "[FRESHLINE]\r\nApplicationPath=C:\\abc\r\n", 1},
        {"a path", "[FRESHLINE]\r\nApplicationPath=C:\\Freshline\\freshline.exe\r\n", 1},
        {"longer than the room read", longPath.c_str(), 1},
    };
    for (const auto& row : rows) {
        DeleteFileA(updater.path.c_str());
        if (row.file) {
            ASSERT_TRUE(WriteFileBytes(updater.path, row.file));
        }
        EXPECT_EQ(IsUpdaterInstalled(nullptr), row.installed) << row.name;
    }
}

TEST_F(OfferFiles, AnyNumberButZeroSuppressesTheSubscriptionPage) {
    const struct {
        const char* value; // null: no file
        int suppressed;
    } rows[] = {
        {nullptr, 0}, {"", 0},   {"0", 0},   {"1", 1},      {"2", 1},
        {"10", 1},    {"x1", 0}, {"yes", 0}, {"7 days", 1},
    };
    for (const auto& row : rows) {
        DeleteFileA(updateList.path.c_str());
        if (row.value) {
            ASSERT_TRUE(WritePrivateProfileStringA("UpdateList", "SupressUpdateListMessage",
                                                   row.value, updateList.path.c_str()));
        }
        EXPECT_EQ(IsUpdateListPromptSuppressed(nullptr), row.suppressed)
            << (row.value ? row.value : "no file");
    }
}

TEST_F(OfferFiles, SwitchIsStoredAsOneOrZeroBesideOtherKeys) {
    ASSERT_TRUE(WritePrivateProfileStringA("UpdateList", "Address", "me@example.org",
                                           updateList.path.c_str()));
    const struct {
        int flag;
        const char* stored;
        int suppressed;
    } rows[] = {{1, "1", 1}, {0, "0", 0}, {5, "1", 1}, {-1, "1", 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(SetUpdateListPromptSuppressed(nullptr, row.flag), 1) << row.flag;
        EXPECT_EQ(Switch(), row.stored) << row.flag;
        EXPECT_EQ(IsUpdateListPromptSuppressed(nullptr), row.suppressed) << row.flag;
    }
    char address[64] = "";
    GetPrivateProfileStringA("UpdateList", "Address", "", address, sizeof address,
                             updateList.path.c_str());
    EXPECT_STREQ(address, "me@example.org");
}

TEST_F(OfferFiles, SwitchThatCannotBeWrittenReportsFailure) {
    // A folder in the file's place.
    ASSERT_TRUE(CreateDirectoryA(updateList.path.c_str(), nullptr));
    EXPECT_EQ(SetUpdateListPromptSuppressed(nullptr, 1), 0);
    RemoveDirectoryA(updateList.path.c_str());
}

} // namespace

// Install Freshline on the real wizard, clicked again and again: each click
// starts the downloader anew, as exactly that program; one whose program is
// missing says so and starts nothing, and the next click starts it again.
TEST(InstallFreshline, EveryClickStartsTheDownloaderAnew) {
    const stand_in::Record record;
    const std::string folder = record.Folder() + "Tessarine";
    const std::string downloader = folder + "\\vornfetch.exe";
    install_test::MessageBoxCatcher boxes; // the staleness notice, and the failures
    const OpenWizard wizard;
    ASSERT_NE(wizard.dialog, nullptr);
    ASSERT_TRUE(SetDlgItemTextW(wizard.dialog, IDC_INSTALL_PATH, Wide(folder).c_str()));
    const size_t shownAtOpening = boxes.Texts().size();

    const bool present[] = {true, true, false, true, true};
    size_t started = 0, failures = 0;
    for (size_t click = 0; click < std::size(present); ++click) {
        SCOPED_TRACE("click " + std::to_string(click + 1));
        if (present[click]) {
            ASSERT_TRUE(record.Place(downloader));
        } else {
            ASSERT_TRUE(DeleteFileW(Wide(downloader).c_str()));
        }
        // As the button sends it: the click is handled once this returns.
        SendMessageW(wizard.dialog, WM_COMMAND, MAKEWPARAM(IDC_INSTALL_UPDATER, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(wizard.dialog, IDC_INSTALL_UPDATER)));
        if (present[click]) {
            ++started;
        } else {
            ++failures;
        }
        ASSERT_TRUE(record.AwaitStarts(started));
        const std::vector<stand_in::Start> starts = record.Starts();
        ASSERT_EQ(starts.size(), started) << "a start too many";
        EXPECT_EQ(_wcsicmp(Wide(starts.back().program).c_str(), Wide(downloader).c_str()), 0)
            << starts.back().program;
        EXPECT_EQ(starts.back().commandLine, ProgramCommandLine(downloader));
        EXPECT_EQ(starts.back().show, std::to_string(SW_SHOWNORMAL));
        const std::vector<std::string> texts = boxes.Texts();
        ASSERT_EQ(texts.size(), shownAtOpening + failures);
        for (size_t i = shownAtOpening; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], "There has been an error running the requested installer.");
    }
}
