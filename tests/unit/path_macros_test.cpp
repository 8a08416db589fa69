// Expansion rules with injected folder values.
#include "config/path_macros.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config/product_definition.h"

namespace {

// Supplies fixed folders in place of the system's, so expansions give the same text on every
// machine. A lookup writes its value and reports success separately, which lets a test produce
// three cases: found, found but empty, and not found.
struct FakeValues : MacroValues {
    bool programFilesFound = true;
    std::string programFiles = "C:\\Program Files";
    bool windowsFound = true;
    std::string windows = "C:\\WINDOWS";
    bool appDataFound = true;
    std::string appData = "C:\\Users\\u\\AppData\\Roaming";
    bool documentsFound = true;
    // The only folder here that ends in a backslash, so it shows that a second one is not added.
    std::string documents = "C:\\Users\\u\\Documents\\";
    bool systemFound = true;
    std::string system = "C:\\WINDOWS\\system32";
    std::string installPath = "C:\\Program Files\\Brightmoss\\Tessarine";
    bool versionFound = true;
    // Major, minor, build, platform and service pack, which expand to "5.1 BUILD:2600 PLATFORM:2
    // Service Pack 2".
    WindowsVersion version{5, 1, 2600, 2, "Service Pack 2"};

    // The value is written even when the lookup reports failure, as in the other lookups, so an
    // expansion that ignored the result would show up in the output.
    bool ProgramFilesFolder(std::string& p) override {
        p = programFiles;
        return programFilesFound;
    }
    bool WindowsFolder(std::string& p) override {
        p = windows;
        return windowsFound;
    }
    bool AppDataFolder(std::string& p) override {
        p = appData;
        return appDataFound;
    }
    bool DocumentFolder(std::string& p) override {
        p = documents;
        return documentsFound;
    }
    bool SystemFolder(std::string& p) override {
        p = system;
        return systemFound;
    }
    // Has no failure result: an empty string is the only way to say that there is no path.
    std::string InstallPathText() override { return installPath; }
    bool Version(WindowsVersion& v) override {
        v = version;
        return versionFound;
    }
};

// Copies the result into a string. The expander returns the same buffer each time, so two results
// could not be compared without this copy.
std::string Expand(FakeValues& values, const std::string& text) {
    return ExpandPathMacrosWith(values, text.c_str());
}

} // namespace

TEST(PathMacros, ExpansionRules) {
    struct Row {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Folder values get a backslash when they lack one; the version does not. A pair of percent
    // signs opens or closes a name and is itself never copied, so "50%%" gives "50", while a
    // single sign is ordinary text and "100%" stays whole.
    const Row rows[] = {
        {"windows folder gets its backslash", "%%WINDOWSFOLDER%%vorntsr.ini",
         "C:\\WINDOWS\\vorntsr.ini"},
        {"names ignore case", "%%windowsfolder%%vorntsr.ini", "C:\\WINDOWS\\vorntsr.ini"},
        {"mixed case", "%%WinDowsFolder%%x", "C:\\WINDOWS\\x"},
        {"config folder", "%%CONFIGFOLDER%%vorntsr.ini",
         "C:\\Users\\u\\AppData\\Roaming\\Brightmoss\\vorntsr.ini"},
        {"program files", "%%PROGRAMFILES%%Brightmoss\\Tessarine",
         "C:\\Program Files\\Brightmoss\\Tessarine"},
        {"documents already ending in a backslash", "%%DOCUMENTFOLDER%%a.doc",
         "C:\\Users\\u\\Documents\\a.doc"},
        {"system folder", "%%SYSTEMFOLDER%%x.dll", "C:\\WINDOWS\\system32\\x.dll"},
        {"install path", "%%INSTALLPATH%%INSTALLD.TXT",
         "C:\\Program Files\\Brightmoss\\Tessarine\\INSTALLD.TXT"},
        {"undefined name vanishes", "a%%FOLDERX%%b", "ab"},
        {"unclosed pair dropped, rest copied", "%%INSTALLPATH", "INSTALLPATH"},
        {"trailing pair dropped", "50%%", "50"},
        {"single percent survives", "100%", "100%"},
        {"single percents around text", "%a%b%", "%a%b%"},
        {"empty name", "x%%%%y", "xy"},
        {"two macros", "%%WINDOWSFOLDER%%%%INSTALLPATH%%",
         "C:\\WINDOWS\\C:\\Program Files\\Brightmoss\\Tessarine\\"},
        {"version has no backslash", "%%WINDOWSVERSION%%",
         "5.1 BUILD:2600 PLATFORM:2 Service Pack 2"},
        {"plain text unchanged", "C:\\plain\\path.txt", "C:\\plain\\path.txt"},
        {"empty template", "", ""},
    };
    FakeValues values;
    for (const Row& row : rows)
        EXPECT_EQ(Expand(values, row.text), row.expected) << row.name;
}

// Every name, in lower case and in both alternations of mixed case, expands as
// its upper-case form does.
TEST(PathMacros, EveryNameIgnoresCase) {
    const char* const names[] = {"PROGRAMFILES", "WINDOWSFOLDER", "CONFIGFOLDER",  "DOCUMENTFOLDER",
                                 "SYSTEMFOLDER", "INSTALLPATH",   "WINDOWSVERSION"};
    FakeValues values;
    for (const char* name : names) {
        // The angle brackets make a vanished macro visible: it would leave "<>", which is two
        // characters long, and the next check asks for more.
        const std::string upper = Expand(values, std::string("<%%") + name + "%%>");
        ASSERT_GT(upper.size(), 2u) << name;
        std::string lower = name, mixedOdd = name, mixedEven = name;
        // Builds three spellings in one pass. For INSTALLPATH they are "installpath",
        // "InStAlLpAtH" with the odd positions lowered, and "iNsTaLlPaTh" with the even ones. The
        // arithmetic requires names made of capital letters only.
        for (size_t i = 0; i < lower.size(); ++i) {
            const char small = static_cast<char>(lower[i] - 'A' + 'a');
            lower[i] = small;
            (i % 2 ? mixedOdd : mixedEven)[i] = small;
        }
        for (const std::string& spelling : {lower, mixedOdd, mixedEven})
            EXPECT_EQ(Expand(values, "<%%" + spelling + "%%>"), upper) << spelling;
    }
}

TEST(PathMacros, InstallPathWithOrWithoutBackslashAndEmpty) {
    FakeValues values;
    values.installPath = "D:\\Apps\\Tessarine\\";
    const std::string with = Expand(values, "%%INSTALLPATH%%");
    values.installPath = "D:\\Apps\\Tessarine";
    EXPECT_EQ(Expand(values, "%%INSTALLPATH%%"), with);
    EXPECT_EQ(with, "D:\\Apps\\Tessarine\\");
    // An empty path must not gain a backslash, or the file name would turn into "\INSTALLD.TXT" at
    // the root of the current drive.
    values.installPath = "";
    EXPECT_EQ(Expand(values, "%%INSTALLPATH%%INSTALLD.TXT"), "INSTALLD.TXT");
}

TEST(PathMacros, FinalBackslashAddedOnlyWhenMissing) {
    EXPECT_EQ(WithFinalBackslash("C:\\T"), "C:\\T\\");
    EXPECT_EQ(WithFinalBackslash("C:\\T\\"), "C:\\T\\");
    // Empty input stays empty, the rule that lets a macro without a value disappear completely.
    EXPECT_EQ(WithFinalBackslash(""), "");
}

TEST(PathMacros, FailedLookups) {
    FakeValues values;
    values.programFilesFound = false;
    EXPECT_EQ(Expand(values, "%%PROGRAMFILES%%Brightmoss\\Tessarine"),
              "C:\\Program Files\\Brightmoss\\Tessarine");
    // A lookup that works but converts to no path appends nothing, not the fallback.
    values.programFilesFound = true;
    values.programFiles = "";
    EXPECT_EQ(Expand(values, "%%PROGRAMFILES%%x"), "x");

    // Apart from the program files folder, a failed lookup expands to nothing. The bars keep the
    // five results apart, so one that left text behind could be told from the others.
    values.windowsFound = values.systemFound = values.documentsFound = false;
    values.appDataFound = values.versionFound = false;
    EXPECT_EQ(Expand(values, "[%%WINDOWSFOLDER%%|%%SYSTEMFOLDER%%|%%DOCUMENTFOLDER%%|"
                             "%%CONFIGFOLDER%%|%%WINDOWSVERSION%%]"),
              "[||||]");
    values.appDataFound = true;
    // A found but empty folder still gets the company subfolder appended, whereas the failed
    // lookup above left out the whole value.
    values.appData = "";
    EXPECT_EQ(Expand(values, "%%CONFIGFOLDER%%"), "Brightmoss\\");
}

TEST(PathMacros, VersionText) {
    FakeValues values;
    // With no service pack text, the space that follows the platform number remains at the end.
    values.version = {6, 1, 7601, 2, ""};
    EXPECT_EQ(Expand(values, "%%WINDOWSVERSION%%"), "6.1 BUILD:7601 PLATFORM:2 ");
    // The build field is printed whole and signed, without masking.
    values.version = {4, 10, static_cast<int>(0xC0000A00u), 1, " A "};
    EXPECT_EQ(Expand(values, "%%WINDOWSVERSION%%"), "4.10 BUILD:-1073739264 PLATFORM:1  A ");
}

TEST(PathMacros, BufferLimits) {
    FakeValues values;
    // Plain text beyond 1024 characters is dropped.
    const std::string plain(2000, 'x');
    EXPECT_EQ(Expand(values, plain), std::string(1024, 'x'));

    // A value that would pass the end is cut at the capacity; scanning goes on.
    values.installPath = std::string(259, 'p');
    std::string text;
    for (int i = 0; i < 5; ++i)
        text += "%%INSTALLPATH%%";
    const std::string out = Expand(values, text);
    EXPECT_EQ(out.size(), 1024u);
    EXPECT_EQ(out.substr(0, 260), std::string(259, 'p') + "\\");

    // A name longer than 260 characters is cut before the comparison, so a
    // name whose first 260 characters are not a macro name vanishes.
    const std::string longName = "%%" + std::string(300, 'N') + "%%tail";
    EXPECT_EQ(Expand(values, longName), "tail");
    // ...and a macro name padded past the cut is still not that macro.
    const std::string padded = "%%INSTALLPATH" + std::string(300, ' ') + "%%x";
    EXPECT_EQ(Expand(values, padded), "x");
}

TEST(PathMacros, OneBufferReusedByTheNextCall) {
    FakeValues values;
    // Kept as raw pointers on purpose. The second call overwrites what the first returned, so a
    // caller that needs a result for longer must copy it before expanding again.
    const char* first = ExpandPathMacrosWith(values, "first");
    const char* second = ExpandPathMacrosWith(values, "second");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "second");
}

// Every path value of the product, expanded with known folders.
TEST(ProductDefinition, PathValuesExpand) {
    FakeValues values;
    struct Row {
        const char* field;
        const char* templ;
        const char* expected;
    };
    // The templates come from the product definition and the expected paths are written out, so a
    // changed template or a misspelt macro name fails here. The profile lies below the application
    // data folder, while the legacy profile and the two other INI files lie in the Windows folder.
    const Row rows[] = {
        {"DefaultInstallPath", kProduct.DefaultInstallPath,
         "C:\\Program Files\\Brightmoss\\Tessarine"},
        {"ProfileFile", kProduct.ProfileFile,
         "C:\\Users\\u\\AppData\\Roaming\\Brightmoss\\vorntsr.ini"},
        {"LegacyProfileFile", kProduct.LegacyProfileFile, "C:\\WINDOWS\\vorntsr.ini"},
        {"ShortcutTarget", kProduct.ShortcutTarget,
         "C:\\Program Files\\Brightmoss\\Tessarine\\tsr.exe"},
        {"WhatsNewDocument", kProduct.WhatsNewDocument,
         "C:\\Program Files\\Brightmoss\\Tessarine\\Whatsnew.Doc"},
        {"AdViewerProgram", kProduct.AdViewerProgram,
         "C:\\Program Files\\Brightmoss\\Tessarine\\showcard.exe"},
        {"UpdaterInstaller", kProduct.UpdaterInstaller,
         "C:\\Program Files\\Brightmoss\\Tessarine\\vornfetch.exe"},
        {"UpdaterProfileFile", kProduct.UpdaterProfileFile, "C:\\WINDOWS\\vornupdt.ini"},
        {"UpdateListProfileFile", kProduct.UpdateListProfileFile,
         "C:\\WINDOWS\\BrightmossUpdateList.INI"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Expand(values, row.templ), row.expected) << row.field;
}
