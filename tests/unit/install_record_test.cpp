// The bytes of the installed-file record and the install log, and the record
// kept in step with moved files.
#include "install/record_file.h"

#include <gtest/gtest.h>

#include "tests/unit/latin1_code_page.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class InstallRecordFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/install_record_XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
    }
    void TearDown() override { remove(path.c_str()); }

    std::string Bytes() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string path;
    Latin1CodePage codePage;
};

const char kHeader[] = ";Installed file list -- do not edit\r\n"
                       ";Wed Apr 16 07:23:08 2008\r\n"
                       " INIFILE:C:\\A\\Brightmoss\\vorntsr.ini\r\n"
                       " INSTALLPATH:C:\\Program Files\\T\\\r\n"
                       " INSTALLD.TXT\r\n"
                       " APPLICATION:Tessarine\r\n";

} // namespace

TEST(InstallRecordText, HeaderEntriesWithFlagsAndCrLf) {
    const char* installPaths[] = {"C:\\Program Files\\T", "C:\\Program Files\\T\\"};
    for (const char* installPath : installPaths) {
        EXPECT_EQ(RecordHeaderText("Wed Apr 16 07:23:08 2008", "C:\\A\\Brightmoss\\vorntsr.ini",
                                   installPath, "INSTALLD.TXT", "Tessarine"),
                  kHeader)
            << installPath;
    }
}

TEST(InstallRecordText, LogHasTitleEmptyLineAndNonEmptyLines) {
    EXPECT_EQ(InstallLogText("Tessarine", {}), "Installation log for Tessarine\r\n\r\n");
    EXPECT_EQ(InstallLogText("Tessarine", {"Installation of Tessarine", "", "Extracting A.GIF"}),
              "Installation log for Tessarine\r\n\r\nInstallation of Tessarine\r\n"
              "Extracting A.GIF\r\n");
    // A failure text of several paragraphs keeps its line feeds, as CR LF.
    EXPECT_EQ(InstallLogText("T", {"one.\n\ntwo."}),
              "Installation log for T\r\n\r\none.\r\n\r\ntwo.\r\n");
}

TEST_F(InstallRecordFile, AppendedEntriesAreLiveAndFollowedByAnEmptyLine) {
    ASSERT_TRUE(WriteWholeFile(path, kHeader));
    ASSERT_TRUE(AppendRecordEntryTo(path, "C:\\T\\InstallLog.txt", codePage));
    ASSERT_TRUE(AppendRecordEntryTo(path, "MKDIR:C:\\T\\html", codePage));
    EXPECT_EQ(Bytes(), std::string(kHeader) + " C:\\T\\InstallLog.txt\r\n\r\n" +
                           " MKDIR:C:\\T\\html\r\n\r\n");
}

TEST_F(InstallRecordFile, TagLinesAreLiveWithoutEmptyLines) {
    ASSERT_TRUE(WriteWholeFile(path, kHeader));
    ASSERT_TRUE(AppendRecordLinesTo(path, {"GROUPNAME:Tessarine"}, codePage));
    ASSERT_TRUE(
        AppendRecordLinesTo(path, {"LINKPATH:C:\\D\\T.lnk", "LINKDESCRIPTION:T"}, codePage));
    EXPECT_EQ(Bytes(), std::string(kHeader) + " GROUPNAME:Tessarine\r\n" +
                           " LINKPATH:C:\\D\\T.lnk\r\n LINKDESCRIPTION:T\r\n");
}

TEST_F(InstallRecordFile, NoWriterCreatesAMissingRecord) {
    remove(path.c_str());
    EXPECT_FALSE(AppendRecordEntryTo(path, "C:\\T\\x", codePage));
    EXPECT_FALSE(AppendRecordLinesTo(path, {"GROUPNAME:Tessarine"}, codePage));
    EXPECT_FALSE(RecordRelocation(path, "C:\\T\\x", "C:\\T\\html\\x", codePage));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST_F(InstallRecordFile, WritingReplacesAnEarlierRecord) {
    ASSERT_TRUE(WriteWholeFile(path, std::string(kHeader) + " C:\\old\\file\r\n\r\n"));
    ASSERT_TRUE(WriteWholeFile(path, kHeader));
    EXPECT_EQ(Bytes(), kHeader);
}

TEST_F(InstallRecordFile, RelocationCancelsTheFirstLiveEntryInPlace) {
    struct Row {
        const char* name;
        std::string before;
        const char* source;
        std::string after;
    };
    const std::string h = kHeader;
    const Row rows[] = {
        {"inflated member moved", h + " C:\\T\\a.htm\r\n\r\n C:\\T\\b.htm\r\n\r\n", "C:\\T\\b.htm",
         h + " C:\\T\\a.htm\r\n\r\n;C:\\T\\b.htm\r\n\r\n C:\\D\\b.htm\r\n"},
        {"letter case ignored", h + " C:\\T\\Manual.HTM\r\n\r\n", "c:\\t\\manual.htm",
         h + ";C:\\T\\Manual.HTM\r\n\r\n C:\\D\\b.htm\r\n"},
        {"cancelled lines are passed over",
         h + ";C:\\T\\b.htm\r\n C:\\T\\b.htm\r\n\r\n C:\\T\\b.htm\r\n\r\n", "C:\\T\\b.htm",
         h + ";C:\\T\\b.htm\r\n;C:\\T\\b.htm\r\n\r\n C:\\T\\b.htm\r\n\r\n C:\\D\\b.htm\r\n"},
        {"stored member has no entry: only the destination", h + " C:\\T\\a.htm\r\n\r\n",
         "C:\\T\\HTMLLOGO.GIF", h + " C:\\T\\a.htm\r\n\r\n C:\\D\\b.htm\r\n"},
        {"a longer path is not equal", h + " C:\\T\\b.html\r\n\r\n", "C:\\T\\b.htm",
         h + " C:\\T\\b.html\r\n\r\n C:\\D\\b.htm\r\n"},
        {"last line without a line end", h + " C:\\T\\b.htm", "C:\\T\\b.htm",
         h + ";C:\\T\\b.htm C:\\D\\b.htm\r\n"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(WriteWholeFile(path, row.before));
        EXPECT_TRUE(RecordRelocation(path, row.source, "C:\\D\\b.htm", codePage)) << row.name;
        EXPECT_EQ(Bytes(), row.after) << row.name;
    }
}

// Runs what with a file-size limit: every write past it fails, as on a full
// disk, and a write across it is cut.
template <typename What> void WithFileSizeLimit(rlim_t limit, What what) {
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    what();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
}

TEST_F(InstallRecordFile, WhatCannotBeWrittenWholeIsNotLeftAtAll) {
    // The earlier file is gone and no empty or cut-off one takes its place.
    ASSERT_TRUE(WriteWholeFile(path, kHeader));
    const std::string log = "Installation log for Tessarine\r\n\r\n" + std::string(100000, 'x');
    for (rlim_t limit : {rlim_t(0), rlim_t(16), rlim_t(4096)}) {
        SCOPED_TRACE(limit);
        bool written = true;
        WithFileSizeLimit(limit, [&] { written = WriteWholeFile(path, log); });
        EXPECT_FALSE(written);
        EXPECT_NE(access(path.c_str(), F_OK), 0) << "a file of " << Bytes().size() << " bytes";
    }
}

TEST_F(InstallRecordFile, AnEntryThatDoesNotFitWholeIsNotWrittenAtAll) {
    // Room for a few bytes more: a cut line would name a file never made, and
    // a cancelled entry without its destination would lose the moved file.
    const std::string before = std::string(kHeader) + " C:\\T\\a.htm\r\n\r\n";
    ASSERT_TRUE(WriteWholeFile(path, before));
    bool appended = true, relocated = true;
    WithFileSizeLimit(before.size() + 5, [&] {
        appended = AppendRecordEntryTo(path, "C:\\T\\b.htm", codePage);
        relocated = RecordRelocation(path, "C:\\T\\a.htm", "C:\\T\\html\\a.htm", codePage);
    });
    EXPECT_FALSE(appended);
    EXPECT_FALSE(relocated);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(InstallRecordFile, LinesLongerThanAnyPathBufferAreComparedWhole) {
    // A long line must not be read in pieces whose tail could pass for a path.
    const std::string tail = "C:\\T\\b.htm";
    const std::string longLine = " " + std::string(3000, 'x') + " " + tail;
    ASSERT_TRUE(WriteWholeFile(path, longLine + "\r\n"));
    ASSERT_TRUE(RecordRelocation(path, " " + tail, "C:\\D\\b.htm", codePage));
    ASSERT_TRUE(RecordRelocation(path, tail, "C:\\D\\b.htm", codePage));
    EXPECT_EQ(Bytes(), longLine + "\r\n C:\\D\\b.htm\r\n C:\\D\\b.htm\r\n");
}

TEST_F(InstallRecordFile, AnEntryOutsideTheCodePageTurnsTheRecordIntoMarkedUtf8) {
    // The earlier entries, in the code page, are carried over converted; the
    // record stays UTF-8 for every later entry, one the code page has included.
    const std::string before = std::string(kHeader) + " C:\\T\\caf\xE9.htm\r\n\r\n";
    ASSERT_TRUE(WriteWholeFile(path, before));
    ASSERT_TRUE(AppendRecordEntryTo(path, "C:\\\xD0\x96\\a.htm", codePage)); // "Ж"
    ASSERT_TRUE(AppendRecordEntryTo(path, "C:\\T\\caf\xC3\xA9.gif", codePage));
    EXPECT_EQ(Bytes(), std::string("\xEF\xBB\xBF") + kHeader + " C:\\T\\caf\xC3\xA9.htm\r\n\r\n" +
                           " C:\\\xD0\x96\\a.htm\r\n\r\n C:\\T\\caf\xC3\xA9.gif\r\n\r\n");
    std::string text;
    ASSERT_TRUE(ReadRecordText(path, codePage, text));
    EXPECT_EQ(text.substr(0, 10), ";Installed");
}

TEST_F(InstallRecordFile, EntriesInTheCodePageKeepItsBytes) {
    ASSERT_TRUE(WriteWholeFile(path, kHeader));
    ASSERT_TRUE(AppendRecordEntryTo(path, "C:\\T\\caf\xC3\xA9.htm", codePage));
    ASSERT_TRUE(AppendRecordLinesTo(path, {"LINKPATH:C:\\D\\\xC3\x89t\xC3\xA9.lnk"}, codePage));
    EXPECT_EQ(Bytes(), std::string(kHeader) +
                           " C:\\T\\caf\xE9.htm\r\n\r\n LINKPATH:C:\\D\\\xC9t\xE9.lnk\r\n");
    // Text that is no UTF-8 is refused rather than written as it comes.
    EXPECT_FALSE(AppendRecordEntryTo(path, "C:\\T\\caf\xE9.htm", codePage));
}

TEST_F(InstallRecordFile, RelocationFindsItsEntryInEitherForm) {
    struct Row {
        const char* name;
        std::string before;
        const char* source;
        const char* destination;
        std::string after;
    };
    const std::string h = kHeader;
    const std::string mark = "\xEF\xBB\xBF";
    const Row rows[] = {
        {"code page entry, letter case of its accented letters ignored",
         h + " C:\\T\\\xC9t\xE9.htm\r\n\r\n", "C:\\t\\\xC3\xA9T\xC3\x89.HTM", "C:\\D\\b.htm",
         h + ";C:\\T\\\xC9t\xE9.htm\r\n\r\n C:\\D\\b.htm\r\n"},
        {"marked record: the flag after the mark", mark + h + " C:\\\xD0\x96\\b.htm\r\n\r\n",
         "C:\\\xD0\xB6\\B.HTM", "C:\\D\\b.htm",
         mark + h + ";C:\\\xD0\x96\\b.htm\r\n\r\n C:\\D\\b.htm\r\n"},
        {"a destination outside the code page marks the record first",
         h + " C:\\T\\\xE9.htm\r\n\r\n", "C:\\T\\\xC3\xA9.htm", "C:\\\xCE\xBB\\\xC3\xA9.htm",
         mark + h + ";C:\\T\\\xC3\xA9.htm\r\n\r\n C:\\\xCE\xBB\\\xC3\xA9.htm\r\n"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(WriteWholeFile(path, row.before));
        EXPECT_TRUE(RecordRelocation(path, row.source, row.destination, codePage)) << row.name;
        EXPECT_EQ(Bytes(), row.after) << row.name;
    }
}

TEST_F(InstallRecordFile, ARecordThatCannotGrowIntoUtf8StaysAsItWas) {
    // On a full disk the conversion stops before a byte of the record is
    // overwritten, and the entry is not appended.
    const std::string before = std::string(kHeader) + " C:\\T\\\xE9\xE9\xE9.htm\r\n\r\n";
    ASSERT_TRUE(WriteWholeFile(path, before));
    bool appended = true, relocated = true;
    WithFileSizeLimit(before.size() + 4, [&] {
        appended = AppendRecordEntryTo(path, "C:\\\xD0\x96", codePage);
        relocated = RecordRelocation(path, "C:\\T\\\xC3\xA9.htm", "C:\\\xD0\x96", codePage);
    });
    EXPECT_FALSE(appended);
    EXPECT_FALSE(relocated);
    EXPECT_EQ(Bytes(), before);
}
