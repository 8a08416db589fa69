// The program group's DDE conversation against servers of our own (the test
// server, built as progman.exe beside this program), the only ones in the
// tests' window station.
#include "install/program_group_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../win/install_test_support.h"
#include "config/product_definition.h"
#include "install/install_record_win.h"
#include "test_servers.h"

using namespace install_test;
using namespace dde_test;

namespace {

// A scratch install folder with a record, and the servers' log in it.
class ProgramGroup : public ::testing::Test {
  protected:
    ProgramGroup()
        : folder_("tsr_group"), wizard_(folder_.path),
          servers_(ShortPath(folder_.path) + "dde.log") {}
    // The group's name is recorded only where a record already exists, so an empty one is laid
    // down first. Being empty, it later holds just what the call under test wrote.
    void SetUp() override {
        record_ = GetRecordPath(wizard_.dialog);
        ASSERT_TRUE(WriteFileBytes(record_, ""));
    }
    // Runs before the members are destroyed, so the servers end while the folder holding their log
    // is still there.
    void TearDown() override { servers_.EndAll(); }

    Lines Log() const { return servers_.Log(); }
    std::string Record() const { return ReadFileBytes(record_); }

    // The commands of one group as a server logs them, its window disabled
    // for all but the last.
    static Lines Commands(const std::string& server, const std::string& group,
                          const Lines& additems) {
        // Deleting comes before creating, so a group of the same name left by an earlier run is
        // replaced and not added to. With no items the result is three lines: delete, create and
        // exit.
        Lines lines = {server + ": [deletegroup(" + group + ")] enabled=0",
                       server + ": [creategroup(" + group + ")] enabled=0"};
        for (const std::string& item : additems)
            lines.push_back(server + ": " + item + " enabled=0");
        lines.push_back(server + ": [exitprogman(1)] enabled=1");
        return lines;
    }

    // The order of declaration matters: the wizard and the servers' log path are both built from
    // this folder's path, so it must be initialized first.
    ScratchFolder folder_;
    WizardWindow wizard_;
    TestServers servers_;
    std::string record_;
};

// Covers one whole conversation: how the list is split, which form each path takes, what is
// recorded, and where a window with the group's name ends up.
TEST_F(ProgramGroup, CommandsGoInOrderWithShortPathsAndTheGroupWindowIsPlaced) {
    const std::string install = folder_.path;
    ASSERT_TRUE(CreateDirectoryA((install + "html").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(install + "html\\manual.htm", "x"));
    ASSERT_TRUE(WriteFileBytes(install + "document.icn", "x"));
    ASSERT_TRUE(WriteFileBytes(install + "Long Program Name.exe", "x"));
    const std::string longProgram = install + "Long Program Name.exe";
    // Where a volume makes no short names, both forms are equal and the expectations below could
    // not tell them apart, so the test stops here.
    ASSERT_NE(ShortPath(longProgram), longProgram) << "the file system gave no short name";

    // Another program's window showing the group, its caption in other letters.
    HWND groupWindow = CreateWindowExA(0, "STATIC", "TEST GROUP", WS_POPUP, 300, 300, 50, 50,
                                       nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(groupWindow, nullptr);

    // A fatal failure inside the helper would only return from the helper; this wrapper ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(servers_.Start("--name pm --ack-atom TsrAckOfPm"));
    // Semicolons separate items and tabs separate path, title and icon. Runs of either count as
    // one: the two leading semicolons yield no item, and the two tabs before "Long Program" still
    // make it the title, not the icon.
    const char list[] = ";;%%INSTALLPATH%%html\\manual.htm\tDocumentation Read Me First\t"
                        "%%INSTALLPATH%%document.icn;"
                        "%%INSTALLPATH%%Long Program Name.exe\t\tLong Program;"
                        "no tab, so no item;"
                        "%%INSTALLPATH%%missing.exe\tMissing\t\t%%INSTALLPATH%%gone.ico;";
    EXPECT_EQ(CreateProgramGroup(wizard_.dialog, "Test Group", list), 1);

    const std::string shortInstall = ShortPath(install);
    Lines expected = {"pm: started", "pm: initiate acknowledged"};
    const Lines commands = Commands(
        "pm", "Test Group",
        {"[additem(\"" + ShortPath(install + "html\\manual.htm") +
             "\",\"Documentation Read Me First\",\"" + ShortPath(install + "document.icn") +
             "\",0)]",
         // No icon: the item is its own icon file.
         "[additem(\"" + ShortPath(longProgram) + "\",\"Long Program\",\"" +
             ShortPath(longProgram) + "\",0)]",
         // Neither file exists: both go in their long forms.
         "[additem(\"" + install + "missing.exe\",\"Missing\",\"" + install + "gone.ico\",0)]"});
    expected.insert(expected.end(), commands.begin(), commands.end());
    // Comparing the whole log also proves that the entry without a tab sent nothing and that no
    // command was sent twice.
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Record(), " GROUPNAME:Test Group\r\n");
    // Global atoms are counted by reference, so a lookup gives 0 only once each reference has been
    // deleted; a single missed deletion would show here.
    EXPECT_EQ(GlobalFindAtomA("TsrAckOfPm"), 0) << "the answer's two atoms were not deleted";

    RECT place;
    GetWindowRect(groupWindow, &place);
    EXPECT_EQ(place.left, 10);
    EXPECT_EQ(place.top, 10);
    // Two and a half icon spacings in whole numbers, multiplied before dividing: a spacing of 75
    // gives 1875 / 10 = 187.
    EXPECT_EQ(place.right - place.left, GetSystemMetrics(SM_CXICONSPACING) * 25 / 10);
    // On a screen 768 high this is 718, which from a top of 10 puts the lower edge at 728, 40
    // above the bottom of the screen.
    EXPECT_EQ(place.bottom - place.top, GetSystemMetrics(SM_CYSCREEN) - 50);
    DestroyWindow(groupWindow);
}

// Both servers answer the same broadcast, but just one may receive the commands; the other's log
// must end with its acknowledgement.
TEST_F(ProgramGroup, TheLaterOfTwoAnsweringServersGetsTheCommands) {
    ASSERT_NO_FATAL_FAILURE(servers_.Start("--name one --ack-atom TsrAckOfOne"));
    ASSERT_NO_FATAL_FAILURE(servers_.Start("--name two --ack-atom TsrAckOfTwo"));
    // The fixture made this record in its setup; without it the call must still succeed and must
    // not create one.
    DeleteFileA(record_.c_str()); // and with no record, nothing is recorded
    EXPECT_EQ(CreateProgramGroup(wizard_.dialog, "G", "C:\\a.exe\tA"), 1);
    EXPECT_FALSE(Exists(record_));
    // The atoms of both answers are deleted, not only those of the winner.
    EXPECT_EQ(GlobalFindAtomA("TsrAckOfOne"), 0);
    EXPECT_EQ(GlobalFindAtomA("TsrAckOfTwo"), 0);

    Lines log = Log();
    // Two starts, two acknowledgements and four commands: delete, create, one item, exit. This has
    // to be an assertion that stops the test, since the lines below index into the log.
    ASSERT_EQ(log.size(), 8u) << ::testing::PrintToString(log);
    // Both answered, in the order the broadcast reached them.
    const std::string last = log[3].substr(0, log[3].find(':'));
    // The fourth log line is the second acknowledgement, and the text before its colon names the
    // later server. The order of the broadcast is not fixed, so the expectation is built from what
    // was logged.
    const std::string first = last == "one" ? "two" : "one";
    EXPECT_EQ(Lines(log.begin(), log.begin() + 4),
              (Lines{"one: started", "two: started", first + ": initiate acknowledged",
                     last + ": initiate acknowledged"}));
    EXPECT_EQ(Lines(log.begin() + 4, log.end()),
              Commands(last, "G", {"[additem(\"C:\\a.exe\",\"A\",\"C:\\a.exe\",0)]"}));
}

// No server runs when the call begins, so the first request finds nobody. The log then shows a
// single start and a single request reaching the new server, whether it answers or not.
TEST_F(ProgramGroup, NobodyAnsweringStartsProgramManagerOnceAndAsksOnceMore) {
    struct Row {
        const char* name;
        const char* options; // of the server started by name
        int result;
        Lines log;
    };
    const Row rows[] = {
        {"the started server answers",
         "--name pm",
         1,
         {"pm: started", "pm: initiate acknowledged", "pm: [deletegroup(G)] enabled=0",
          "pm: [creategroup(G)] enabled=0", "pm: [exitprogman(1)] enabled=1"}},
        {"nobody answers even then",
         "--name pm --ignore all",
         0,
         {"pm: started", "pm: initiate ignored"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        servers_.ClearLog();
        // Emptied for each row; otherwise the second row would find the group's name recorded
        // twice.
        ASSERT_TRUE(WriteFileBytes(record_, ""));
        servers_.PrepareStartByName(row.options);
        // An empty list still makes a group, just without items.
        EXPECT_EQ(CreateProgramGroup(wizard_.dialog, "G", ""), row.result);
        EXPECT_EQ(Log(), row.log);
        EXPECT_EQ(Record(), " GROUPNAME:G\r\n") << "recorded whether or not a server answered";
        // The next row again needs a start with nobody answering, so this row's server must be
        // gone by then.
        servers_.EndAll();
    }
}

// The server ends the conversation from its side after its first acknowledgement, yet still logs
// the commands that follow.
TEST_F(ProgramGroup, AServersTerminateIsAnsweredAndTheGroupStillBuilt) {
    ASSERT_NO_FATAL_FAILURE(servers_.Start("--name pm --terminate-after-ack 1"));
    EXPECT_EQ(CreateProgramGroup(wizard_.dialog, "G", ""), 1);
    Lines log = Log();
    // The client answers the terminate while it waits for its first reply.
    Lines answered;
    for (const std::string& line : log)
        if (line == "pm: terminate answered") answered.push_back(line);
    // Exactly one answer is expected: none would leave the server's terminate open, and a second
    // would answer an answer.
    EXPECT_EQ(answered.size(), 1u) << ::testing::PrintToString(log);
    // Where the answer falls among the commands is not part of the expectation, so its line is
    // taken out before the order of the rest is compared.
    log.erase(std::remove(log.begin(), log.end(), "pm: terminate answered"), log.end());
    Lines expected = {"pm: started", "pm: initiate acknowledged"};
    const Lines commands = Commands("pm", "G", {});
    expected.insert(expected.end(), commands.begin(), commands.end());
    EXPECT_EQ(log, expected);
}

// The delayed replies must neither fail the call nor make it repeat a command: the log holds seven
// lines, two from connecting and five commands, each once and in order.
TEST_F(ProgramGroup, AServerThatRepliesLateIsWaitedFor) {
    ASSERT_NO_FATAL_FAILURE(servers_.Start("--name slow --reply-delay 400"));
    EXPECT_EQ(CreateProgramGroup(wizard_.dialog, "G", "C:\\a.exe\tA;C:\\b.exe\tB"), 1);
    Lines expected = {"slow: started", "slow: initiate acknowledged"};
    const Lines commands = Commands("slow", "G",
                                    {"[additem(\"C:\\a.exe\",\"A\",\"C:\\a.exe\",0)]",
                                     "[additem(\"C:\\b.exe\",\"B\",\"C:\\b.exe\",0)]"});
    expected.insert(expected.end(), commands.begin(), commands.end());
    EXPECT_EQ(Log(), expected);
}

} // namespace
