// The installer's switches: "/CD" as it always was, and the unattended ones.
#include "shell/command_line.h"

#include <gtest/gtest.h>

// Checks four independent readers of the installer's command line, each called directly on text
// with no window or process behind it. One looks for the CD switch, one cuts off the program's
// name, one decides whether a silent run is wanted, and the parser turns a silent line into a
// SilentSwitches or an error text. The parser's lines hold arguments only, without the program's
// name, which is the form ArgumentsAfterProgram returns.
TEST(CommandLine, TheCdSwitchAsItAlwaysWas) {
    EXPECT_EQ(HasCdRomSwitch("/CD"), 1);
    EXPECT_EQ(HasCdRomSwitch("x /CDROM"), 1);
    // Case matters for /CD, unlike /S, /D= and /LOG=; the silent parser likewise refuses "/cd" as
    // unknown.
    EXPECT_EQ(HasCdRomSwitch("/cd"), 0);
    EXPECT_EQ(HasCdRomSwitch(""), 0);
    EXPECT_EQ(HasCdRomSwitch(nullptr), 0);
}

// A quoted name may hold blanks, and the blanks after it are dropped. With no blank after the
// closing quote, "/S" is not taken as an argument and the result is empty.
TEST(CommandLine, ArgumentsFollowTheProgramsName) {
    EXPECT_EQ(ArgumentsAfterProgram("setup.exe /S /D=C:\\a b"), "/S /D=C:\\a b");
    EXPECT_EQ(ArgumentsAfterProgram("\"C:\\my dir\\setup.exe\"  /S"), "/S");
    EXPECT_EQ(ArgumentsAfterProgram("\"C:\\my dir\\setup.exe\"/S"), "");
    EXPECT_EQ(ArgumentsAfterProgram("setup.exe"), "");
    EXPECT_EQ(ArgumentsAfterProgram(""), "");
}

TEST(CommandLine, SilentInstallationIsAskedForByAWordOfItsOwn) {
    const struct {
        const char* line;
        bool silent;
    } rows[] = {
        // clang-format off
        {"/S", true},
        {"/s", true},
        {"  /CD /S  ", true},
        {"/S /D=C:\\x", true},
        {"", false},
        {"/CD", false},
        {"/SILENT", false},
        {"/D=C:\\a /S", false}, // the rest of the line is the folder
        {"x/S", false},
        // clang-format on
    };
    for (const auto& row : rows)
        EXPECT_EQ(AsksForSilentInstallation(row.line), row.silent) << row.line;
}

// In the expected values /CD sets the first field, while /NODESKTOP and /NOSTARTMENU clear the
// second and third. /D= takes the rest of the line, so "/D=C:\a /NODESKTOP" gives a folder with
// that odd name and leaves the desktop field true. Blanks at the folder's end are dropped.
TEST(CommandLine, SilentSwitchesAndTheirFaults) {
    const struct {
        const char* line;
        bool accepted;
        SilentSwitches expected;
        const char* error; // the start of it
    } rows[] = {
        {"/S", true, {}, ""},
        {"/s /nodesktop /NoStartMenu", true, {false, false, false, "", ""}, ""},
        {"/S /CD", true, {true, true, true, "", ""}, ""},
        {"/S /CDROM", true, {true, true, true, "", ""}, ""},
        {"/S /D=C:\\Program Files\\Caf\xC3\xA9 T ",
         true,
         {false, true, true, "C:\\Program Files\\Caf\xC3\xA9 T", ""},
         ""},
        {"/S /d=\\\\server\\share\\T", true, {false, true, true, "\\\\server\\share\\T", ""}, ""},
        {"/S /D=C:\\a /NODESKTOP", true, {false, true, true, "C:\\a /NODESKTOP", ""}, ""},
        // Switches quoted whole, as a starting program quotes an argument with blanks.
        {"/S \"/D=C:\\My Folder\\T\"", true, {false, true, true, "C:\\My Folder\\T", ""}, ""},
        {"\"/LOG=C:\\my log.txt\" /S", true, {false, true, true, "", "C:\\my log.txt"}, ""},
        {"/S /LOG=C:\\logs\\t.log", true, {false, true, true, "", "C:\\logs\\t.log"}, ""},
        {"/S /log=\"C:\\my logs\\t.log\" /NODESKTOP",
         true,
         {false, false, true, "", "C:\\my logs\\t.log"},
         ""},
        {"/S /cd", false, {}, "Unknown switch: /cd"},
        {"/S /X", false, {}, "Unknown switch: /X"},
        {"/S extra", false, {}, "Unknown switch: extra"},
        {"/S /LOG=", false, {}, "/LOG= names no file"},
        {"/S /D=", false, {}, "/D= names no folder"},
        {"/S /D=   ", false, {}, "/D= names no folder"},
        {"/S /D=Tessarine", false, {}, "/D= must name a whole path"},
        {"/S /D=\"C:\\a b\"", false, {}, "/D= must name a whole path"},
        {"/S /D=C:\\a?b", false, {}, "/D= names a folder with a character"},
        {"/S /D=C:\\a:b", false, {}, "/D= names a folder with a character"},
        {"/S /D=C:\\a\tb", false, {}, "/D= names a folder with a character"},
    };
    for (const auto& row : rows) {
        SilentSwitches switches;
        std::string error;
        EXPECT_EQ(ParseSilentSwitches(row.line, switches, error), row.accepted) << row.line;
        // Only as many characters as the row gives are compared, 19 for "/LOG= names no file", so
        // the message may go on after them. The empty text of an accepted row matches whatever
        // error holds.
        EXPECT_EQ(error.compare(0, std::string(row.error).size(), row.error), 0)
            << row.line << ": " << error;
        // Refused rows carry {} only to fill the column, so their fields are not compared.
        if (!row.accepted) continue;
        EXPECT_EQ(switches.cdRom, row.expected.cdRom) << row.line;
        EXPECT_EQ(switches.desktop, row.expected.desktop) << row.line;
        EXPECT_EQ(switches.startMenu, row.expected.startMenu) << row.line;
        EXPECT_EQ(switches.folder, row.expected.folder) << row.line;
        EXPECT_EQ(switches.logFile, row.expected.logFile) << row.line;
    }
    // A folder too long for the path box, counted in characters.
    SilentSwitches switches;
    std::string error;
    std::string cyrillic;
    // Each letter takes two bytes: "C:\" and 256 of them are 259 characters but 515 bytes, so a
    // limit counted in bytes would refuse this path. The two letters added below make 261.
    for (int i = 0; i < 256; ++i)
        cyrillic += "\xD0\x96";
    EXPECT_TRUE(ParseSilentSwitches("/S /D=C:\\" + cyrillic, switches, error)) << error;
    EXPECT_FALSE(ParseSilentSwitches("/S /D=C:\\" + cyrillic + "xx", switches, error));
    // The log file is known even when the line is refused.
    EXPECT_FALSE(ParseSilentSwitches("/S /LOG=C:\\t.log /X", switches, error));
    // /LOG= stands before the unknown /X here, and no earlier call on this object named a log
    // file, so the value comes from the refused line.
    EXPECT_EQ(switches.logFile, "C:\\t.log");
}
