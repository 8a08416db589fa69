// The install log from a real list box, the record's bytes and the uninstall
// entry in the registry. The uninstall key is the prefix's real one, so it is
// saved and put back around every test.
#include "install/install_record_win.h"

#include <gtest/gtest.h>

#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "config/product_version.h"
#include "install/progress_list_win.h"
#include "install/status_lines.h"
#include "install/wide_text_win.h"
#include "install_test_support.h"

using namespace install_test;

namespace {

std::string WindowsFolder() { return ExpandPathMacros(nullptr, "%%WINDOWSFOLDER%%"); }

struct EntryValue {
    DWORD type = REG_NONE; // REG_NONE: not there
    std::string text;      // a REG_SZ's, without its NUL
    DWORD number = 0;      // a REG_DWORD's
    bool whole = false;    // a REG_SZ's size counts its NUL and nothing past it
};

EntryValue ReadEntryValue(const char* name) {
    EntryValue value;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(kUninstallKey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return value;
    wchar_t data[2048] = L"";
    DWORD size = sizeof data - sizeof(wchar_t), type = REG_NONE;
    if (RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data),
                         &size) == ERROR_SUCCESS) {
        value.type = type;
        if (type == REG_DWORD && size == sizeof(DWORD)) memcpy(&value.number, data, sizeof(DWORD));
        if (type == REG_SZ) {
            value.text = Utf8(data);
            value.whole = size == (Wide(value.text).size() + 1) * sizeof(wchar_t);
        }
    }
    RegCloseKey(key);
    return value;
}

std::string Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

size_t SizeOf(const std::string& path) { return ReadFileBytes(path).size(); }

} // namespace

TEST(InstallRecordWin, LogHoldsTitleAndEveryListLine) {
    ScratchFolder folder("tsr log ");
    WizardWindow wizard(folder.path);
    const std::string longLine(1500, 'L'); // far beyond any fixed line buffer
    const char* lines[] = {"Installation of Tessarine", "", "one.\n\ntwo.", longLine.c_str()};
    HWND list = GetDlgItem(wizard.dialog, IDC_PROGRESS_LIST);
    for (const char* line : lines)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));

    EXPECT_EQ(WriteInstallLog(wizard.dialog), 1);
    EXPECT_EQ(ReadFileBytes(folder.path + "InstallLog.txt"),
              "Installation log for Tessarine\r\n\r\nInstallation of Tessarine\r\none.\r\n\r\ntwo."
              "\r\n" +
                  longLine + "\r\n");

    // Quitting before anything was added leaves the title and the empty line.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(WriteInstallLog(wizard.dialog), 1);
    EXPECT_EQ(ReadFileBytes(folder.path + "InstallLog.txt"),
              "Installation log for Tessarine\r\n\r\n");
}

TEST(InstallRecordWin, LogWithoutAnInstallFolderIsSimplyMissing) {
    ScratchFolder folder("tsr_nolog");
    // The working folder holds a log of some other program's, which must stay.
    char kept[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, kept);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path.c_str()));
    ASSERT_TRUE(WriteFileBytes(folder.path + "InstallLog.txt", "someone else's log"));
    const struct {
        const char* name;
        std::string pathBox;
    } rows[] = {
        {"folder not there", folder.path + "not there"},
        {"empty path box", ""},
    };
    for (const auto& row : rows) {
        WizardWindow wizard(row.pathBox);
        SendMessageA(GetDlgItem(wizard.dialog, IDC_PROGRESS_LIST), LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>("a line"));
        EXPECT_EQ(WriteInstallLog(wizard.dialog), 0) << row.name;
        EXPECT_FALSE(Exists(folder.path + "not there")) << row.name;
        EXPECT_EQ(ReadFileBytes(folder.path + "InstallLog.txt"), "someone else's log") << row.name;
    }
    SetCurrentDirectoryA(kept);
}

TEST(InstallRecordWin, RecordPathFollowsThePathBox) {
    WizardWindow with("C:\\A\\B\\");
    EXPECT_STREQ(GetRecordPath(with.dialog), "C:\\A\\B\\INSTALLD.TXT");
    WizardWindow without("C:\\A\\B");
    EXPECT_STREQ(GetRecordPath(without.dialog), "C:\\A\\B\\INSTALLD.TXT");
}

TEST(InstallRecordWin, StartWritesTheHeaderAndNoUninstallEntryYet) {
    SavedUninstallKey saved;
    ScratchFolder folder("tsr record ");
    WizardWindow wizard(folder.path);
    const std::string record = folder.path + "INSTALLD.TXT";
    ASSERT_TRUE(WriteFileBytes(record, "an earlier record\r\n"));

    const time_t before = time(nullptr);
    StartInstalledFileRecord(wizard.dialog, "C:\\cfg\\vorntsr.ini", folder.path.c_str(),
                             "Tessarine");
    const time_t after = time(nullptr);
    AppendRecordEntry(wizard.dialog, (folder.path + "InstallLog.txt").c_str());

    const std::string bytes = ReadFileBytes(record);
    const std::string stamp = bytes.substr(bytes.find("\r\n") + 3, 24);
    EXPECT_TRUE(stamp == FormatTimeStamp(before) || stamp == FormatTimeStamp(after)) << stamp;
    EXPECT_EQ(bytes, ";Installed file list -- do not edit\r\n;" + stamp +
                         "\r\n INIFILE:C:\\cfg\\vorntsr.ini\r\n INSTALLPATH:" + folder.path +
                         "\r\n INSTALLD.TXT\r\n APPLICATION:Tessarine\r\n " + folder.path +
                         "InstallLog.txt\r\n\r\n");
    // No uninstaller is in place yet for an entry to name.
    EXPECT_FALSE(UninstallKeyExists());
}

TEST(InstallRecordWin, TheEntryNamesTheUninstallerThatIsInPlace) {
    SavedUninstallKey saved;
    SavedFile moved(WindowsFolder() + "VORNUNIN.EXE");
    DeleteFileA(moved.path.c_str());
    ScratchFolder folder("tsr entry ");
    WizardWindow wizard(folder.path);
    const std::string record = folder.path + "INSTALLD.TXT";
    const std::string unpacked = folder.path + "VORNUNIN.EXE";
    StartInstalledFileRecord(wizard.dialog, "p", folder.path.c_str(), "Tessarine");

    // Neither copy there: no entry.
    RegisterUninstaller(wizard.dialog, false);
    EXPECT_FALSE(UninstallKeyExists());

    // Unpacked whole but not moved: the copy in the install folder, quoted
    // for the blank in its path; the record's path is what the uninstaller
    // reads after the program, unquoted as ever.
    ASSERT_TRUE(WriteFileBytes(unpacked, "uninstaller"));
    RegisterUninstaller(wizard.dialog, true);
    std::string name, uninstall;
    DWORD nameSize = 0, uninstallSize = 0;
    ASSERT_TRUE(ReadUninstallValue("DisplayName", name, nameSize));
    ASSERT_TRUE(ReadUninstallValue("UninstallString", uninstall, uninstallSize));
    EXPECT_EQ(name, "Tessarine");
    EXPECT_EQ(nameSize, name.size() + 1);
    EXPECT_EQ(uninstall, "\"" + unpacked + "\" " + record);
    EXPECT_EQ(uninstallSize, uninstall.size() + 1);
    EXPECT_EQ(ReadEntryValue("QuietUninstallString").text, "\"" + unpacked + "\" /S " + record);

    // A copy whose unpacking failed is not named.
    RegisterUninstaller(wizard.dialog, false);
    ASSERT_TRUE(ReadUninstallValue("UninstallString", uninstall, uninstallSize));
    EXPECT_EQ(uninstall, "\"" + unpacked + "\" " + record) << "the entry was changed";

    // Moved into the Windows folder: that copy, unquoted as it always was.
    ASSERT_TRUE(WriteFileBytes(moved.path, "uninstaller"));
    DeleteFileA(unpacked.c_str());
    RegisterUninstaller(wizard.dialog, true);
    ASSERT_TRUE(ReadUninstallValue("UninstallString", uninstall, uninstallSize));
    EXPECT_EQ(uninstall, WindowsFolder() + "VORNUNIN.EXE " + record);
    EXPECT_EQ(ReadEntryValue("QuietUninstallString").text,
              WindowsFolder() + "VORNUNIN.EXE /S " + record);
}

TEST(InstallRecordWin, TheEntrySaysWhatIsInstalledWhereAndByWhom) {
    SavedUninstallKey saved;
    ScratchFolder folder("tsr full ");
    WizardWindow wizard(folder.path);
    const std::string record = folder.path + "INSTALLD.TXT";
    const std::string uninstaller = folder.path + "VORNUNIN.EXE";
    StartInstalledFileRecord(wizard.dialog, "C:\\cfg\\vorntsr.ini", folder.path.c_str(),
                             "Tessarine");
    AppendRecordEntry(wizard.dialog, record.c_str());
    ASSERT_TRUE(WriteFileBytes(uninstaller, std::string(5000, 'u')));
    AppendRecordEntry(wizard.dialog, uninstaller.c_str());
    ASSERT_TRUE(WriteFileBytes(folder.path + "tsr.exe", std::string(70000, 'p')));
    AppendRecordEntry(wizard.dialog, (folder.path + "tsr.exe").c_str());
    // Named twice, in another case too: one file.
    AppendRecordEntry(wizard.dialog, (folder.path + "TSR.EXE").c_str());
    // Moved: the cancelled line's file is no longer the installation's.
    ASSERT_TRUE(WriteFileBytes(folder.path + "left.htm", std::string(40000, 'l')));
    ASSERT_TRUE(WriteFileBytes(folder.path + "moved.htm", std::string(3000, 'm')));
    AppendRecordEntry(wizard.dialog, (folder.path + "left.htm").c_str());
    RecordMovedFile(wizard.dialog, folder.path + "left.htm", folder.path + "moved.htm");
    // Tagged entries and a missing file hold no bytes of their own.
    AppendRecordEntry(wizard.dialog, ("MKDIR:" + folder.path).c_str());
    AppendRecordLines(wizard.dialog, {"LINKPATH:" + folder.path + "tsr.exe",
                                      "LINKITEMPATH:" + folder.path + "tsr.exe"});
    AppendRecordEntry(wizard.dialog, (folder.path + "missing.dll").c_str());

    const std::string before = Today();
    RegisterUninstaller(wizard.dialog, true);
    const std::string after = Today();
    const size_t bytes = SizeOf(record) + 5000 + 70000 + 3000;

    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"DisplayName", "Tessarine"},
        {"UninstallString", "\"" + uninstaller + "\" " + record},
        {"QuietUninstallString", "\"" + uninstaller + "\" /S " + record},
        {"DisplayVersion", PRODUCT_FILE_VERSION_TEXT},
        {"Publisher", "Brightmoss"},
        {"DisplayIcon", folder.path + "tsr.exe"},
        {"InstallLocation", folder.path},
        {"URLInfoAbout", kProduct.HomePageAddress},
    };
    for (const auto& row : texts) {
        const EntryValue value = ReadEntryValue(row.name);
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ)) << row.name;
        EXPECT_EQ(value.text, row.text) << row.name;
        EXPECT_TRUE(value.whole) << row.name;
    }
    const EntryValue date = ReadEntryValue("InstallDate");
    EXPECT_EQ(date.type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(date.text == before || date.text == after) << date.text;

    const struct {
        const char* name;
        DWORD number;
    } numbers[] = {
        {"EstimatedSize", static_cast<DWORD>((bytes + 1023) / 1024)},
        {"VersionMajor", PRODUCT_VERSION_MAJOR},
        {"VersionMinor", PRODUCT_VERSION_MINOR},
        {"NoModify", 1},
        {"NoRepair", 1},
    };
    for (const auto& row : numbers) {
        const EntryValue value = ReadEntryValue(row.name);
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_DWORD)) << row.name;
        EXPECT_EQ(value.number, row.number) << row.name;
    }

    // Registered again once more is installed: the size follows the record.
    ASSERT_TRUE(WriteFileBytes(folder.path + "more.dat", std::string(300000, 'd')));
    AppendRecordEntry(wizard.dialog, (folder.path + "more.dat").c_str());
    RegisterUninstaller(wizard.dialog, true);
    EXPECT_EQ(ReadEntryValue("EstimatedSize").number,
              static_cast<DWORD>((SizeOf(record) + 5000 + 70000 + 3000 + 300000 + 1023) / 1024));
}

TEST(InstallRecordWin, ReinstallationReplacesRecordAndOverwritesValues) {
    SavedUninstallKey saved;
    SavedFile moved(WindowsFolder() + "VORNUNIN.EXE");
    ASSERT_TRUE(WriteFileBytes(moved.path, "uninstaller"));
    ScratchFolder first("tsr_first");
    ScratchFolder second("tsr_second");
    WizardWindow wizard(first.path);
    StartInstalledFileRecord(wizard.dialog, "p", first.path.c_str(), "Tessarine");
    AppendRecordEntry(wizard.dialog, "C:\\first\\file");
    RegisterUninstaller(wizard.dialog, true);
    StartInstalledFileRecord(wizard.dialog, "p", first.path.c_str(), "Tessarine");
    EXPECT_EQ(ReadFileBytes(first.path + "INSTALLD.TXT").find("C:\\first\\file"),
              std::string::npos);

    WizardWindow other(second.path);
    StartInstalledFileRecord(other.dialog, "p", second.path.c_str(), "Tessarine");
    RegisterUninstaller(other.dialog, true);
    std::string uninstall;
    DWORD size;
    ASSERT_TRUE(ReadUninstallValue("UninstallString", uninstall, size));
    EXPECT_EQ(uninstall, WindowsFolder() + "VORNUNIN.EXE " + second.path + "INSTALLD.TXT");
}

TEST(InstallRecordWin, NoRecordMeansNoUninstallEntryAndNoLaterRecord) {
    SavedUninstallKey saved;
    SavedFile moved(WindowsFolder() + "VORNUNIN.EXE");
    ASSERT_TRUE(WriteFileBytes(moved.path, "uninstaller"));
    ScratchFolder folder("tsr_norecord");
    const std::string missing = folder.path + "missing\\";
    WizardWindow wizard(missing);
    StartInstalledFileRecord(wizard.dialog, "p", missing.c_str(), "Tessarine");
    RegisterUninstaller(wizard.dialog, true);
    EXPECT_FALSE(UninstallKeyExists());
    CreateDirectoryA(missing.c_str(), nullptr); // the folder appears later: still no record
    AppendRecordEntry(wizard.dialog, "C:\\x");
    EXPECT_FALSE(Exists(missing + "INSTALLD.TXT"));
}

TEST(InstallRecordWin, NamesOutsideTheCodePageAreKeptWhole) {
    // This prefix's code page is 1252: "é" fits it, Cyrillic and Greek do not.
    ASSERT_EQ(GetACP(), 1252u);
    SavedUninstallKey saved;
    struct Row {
        const char* name;
        const char* folderName;
        bool marked;
    };
    const Row rows[] = {
        {"accented: the code page's bytes, as ever", "tsr caf\xC3\xA9", false},
        {"Cyrillic and Greek: UTF-8 after the mark", "tsr \xD0\x94\xD0\xBC \xCE\xBB", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder(row.folderName);
        ASSERT_TRUE(Exists(folder.path));
        WizardWindow wizard(folder.path);
        StartInstalledFileRecord(wizard.dialog, "C:\\cfg\\vorntsr.ini", folder.path.c_str(),
                                 "Tessarine");
        AppendRecordEntry(wizard.dialog, (folder.path + "tsr.exe").c_str());
        AddProgressLine(wizard.dialog, ("Install path: " + folder.path).c_str());
        EXPECT_EQ(WriteInstallLog(wizard.dialog), 1);

        // The path as the file must hold it: UTF-8, or the code page's bytes.
        SystemCodePage codePage;
        std::string ansiPath;
        ASSERT_NE(codePage.FromUtf8(folder.path, ansiPath), row.marked);
        const std::string record = ReadFileBytes(folder.path + "INSTALLD.TXT");
        const std::string log = ReadFileBytes(folder.path + "InstallLog.txt");
        const std::string path = row.marked ? folder.path : ansiPath;
        EXPECT_EQ(record.compare(0, 3, "\xEF\xBB\xBF") == 0, row.marked);
        EXPECT_NE(record.find(" INSTALLPATH:" + path + "\r\n"), std::string::npos) << record;
        EXPECT_NE(record.find(" " + path + "tsr.exe\r\n"), std::string::npos) << record;
        EXPECT_EQ(log.compare(0, 3, "\xEF\xBB\xBF") == 0, row.marked);
        EXPECT_NE(log.find("Install path: " + path + "\r\n"), std::string::npos) << log;
        EXPECT_EQ(wizard.Lines().back(), "Install path: " + folder.path);

        ASSERT_TRUE(WriteFileBytes(folder.path + "VORNUNIN.EXE", "uninstaller"));
        RegisterUninstaller(wizard.dialog, true);
        EXPECT_EQ(ReadEntryValue("InstallLocation").text, folder.path);
        EXPECT_EQ(ReadEntryValue("DisplayIcon").text, folder.path + "tsr.exe");
        EXPECT_EQ(ReadEntryValue("QuietUninstallString").text,
                  "\"" + folder.path + "VORNUNIN.EXE\" /S " + folder.path + "INSTALLD.TXT");
    }
}
