// The texts of the finishing actions: command lines with every program path
// quoted, the web-page message, and the offers' INI value rules.
#include "finish/command_lines.h"
#include "finish/offer_rules.h"

#include <gtest/gtest.h>

#include <string>

// Checks the finishing step's text builders and two small value rules, all plain functions that
// start no program and read no INI file. The command-line rows build their actual text while the
// table is set up, so the loop only compares. Program paths are quoted even without blanks, and a
// document gets quotes of its own, while a page address and a graphic's name follow bare.
TEST(FinishingCommandLines, ProgramPathsAreQuotedAndArgumentsFollow) {
    const std::string spaced = "C:\\Program Files\\Brightmoss\\Tessarine\\";
    const struct {
        const char* name;
        std::string actual;
        std::string expected;
    } rows[] = {
        {"a program alone", ProgramCommandLine(spaced + "vornfetch.exe"),
         "\"C:\\Program Files\\Brightmoss\\Tessarine\\vornfetch.exe\""},
        {"a program without blanks is quoted too", ProgramCommandLine("C:\\fl.exe"),
         "\"C:\\fl.exe\""},
        {"a document in quotes of its own",
         DocumentCommandLine("C:\\Office\\WORD.EXE", spaced + "Whatsnew.Doc"),
         "\"C:\\Office\\WORD.EXE\" \"C:\\Program Files\\Brightmoss\\Tessarine\\Whatsnew.Doc\""},
        {"a page address as it stands",
         WebPageCommandLine("C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE",
                            "http://www.example.org/list.htm?a=1&b=2"),
         "\"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE\" "
         "http://www.example.org/list.htm?a=1&b=2"},
        {"the graphic's name as it stands",
         AdViewerCommandLine(spaced + "showcard.exe", "tsrreg.png"),
         "\"C:\\Program Files\\Brightmoss\\Tessarine\\showcard.exe\" tsrreg.png"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;
}

// The address goes into the sentence exactly as given, after a blank line.
TEST(FinishingCommandLines, WebPageFailureNamesTheAddress) {
    EXPECT_EQ(WebPageFailureText("http://www.example.org/list.htm"),
              "There has been an error accessing the requested document.\n\nPlease point your "
              "web browser to http://www.example.org/list.htm to view it.");
}

// Length decides: "C:\ab" has five characters and does not count, "C:\abc" has six and does.
TEST(FinishingOfferRules, UpdaterPathCountsFromSixCharacters) {
    const struct {
        const char* value;
        bool installed;
    } rows[] = {{"", false}, {"C:\\ab", false}, {"C:\\abc", true}, {"C:\\Freshline\\fl.exe", true}};
    for (const auto& row : rows)
        EXPECT_EQ(UpdaterPathShowsInstalled(row.value), row.installed) << row.value;
}

// Any value but zero, negative ones included, is stored as "1"; 10 must not come out as "10".
TEST(FinishingOfferRules, SwitchIsStoredAsOneOrZero) {
    EXPECT_STREQ(UpdateListSwitchText(1), "1");
    EXPECT_STREQ(UpdateListSwitchText(10), "1");
    EXPECT_STREQ(UpdateListSwitchText(-1), "1");
    EXPECT_STREQ(UpdateListSwitchText(0), "0");
}
