// The finishing actions' launches with real programs: which browser a web page
// goes to, and what the user is told when a program is found but does not
// start. Every program started is a stand-in copy of this test program.
#include "finish/launch_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/product_definition.h"
#include "finish/command_lines.h"
#include "install/wide_text_win.h"
#include "install_test_support.h"
#include "stand_in_program.h"
#include "tests/support/test_files_win.h"

namespace {

const char kFixedBrowser[] = "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
const char kAddress[] = "http://pages.brightmoss.example/form.htm?list=1";
const char kWhatsNewErrorText[] = "There has been an error displaying the What's New document.";
const char kInstallerErrorText[] = "There has been an error running the requested installer.";
const char kNoteExtension[] = ".tsrnote";
const char kNoteClass[] = "TessarineTest.Note";
const std::string kShowNormal = std::to_string(SW_SHOWNORMAL);
const std::string kShowMaximized = std::to_string(SW_SHOWMAXIMIZED);

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool SamePath(const std::string& a, const std::string& b) {
    return lstrcmpiW(Wide(a).c_str(), Wide(b).c_str()) == 0;
}

bool MakeNoProgram(const std::string& path) {
    return test_files::WriteFileBytes(path, "This file is text, not a program.\r\n");
}

// The fixed browser path, emptied for a test (this Wine keeps its own browser
// there) and given back afterwards under the name it had.
class FixedBrowserPlace {
  public:
    FixedBrowserPlace() : away_(std::string(kFixedBrowser) + ".away") {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(Wide(kFixedBrowser).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        FindClose(search);
        const std::string fixed = kFixedBrowser;
        original_ = fixed.substr(0, fixed.rfind('\\') + 1) + Utf8(found.cFileName);
        if (!MoveFileExW(Wide(original_).c_str(), Wide(away_).c_str(), MOVEFILE_REPLACE_EXISTING))
            original_.clear();
    }
    ~FixedBrowserPlace() {
        Clear();
        if (!original_.empty()) MoveFileW(Wide(away_).c_str(), Wide(original_).c_str());
    }
    void Clear() {
        RemoveDirectoryW(Wide(kFixedBrowser).c_str());
        DeleteFileW(Wide(kFixedBrowser).c_str());
    }

  private:
    std::string away_;
    std::string original_; // empty: nothing was there
};

// The system's program for the browser lookup address. For a web address
// this Wine's FindExecutable answers from the App Paths entry named after
// it; it consults neither the http protocol's class nor the .htm type's.
class AddressAssociation {
  public:
    AddressAssociation() : key_(Wide(std::string(kAppPaths) + kProduct.BrowserLookupAddress)) {}
    ~AddressAssociation() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, key_.c_str()); }
    bool Set(const std::string& program) {
        const std::wstring value = Wide(program);
        return RegSetValueW(HKEY_LOCAL_MACHINE, key_.c_str(), REG_SZ, value.c_str(),
                            static_cast<DWORD>(value.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

  private:
    static constexpr const char* kAppPaths =
        "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    std::wstring key_;
};

// A document type of the test's own, opened by the given program.
class NoteType {
  public:
    ~NoteType() {
        const std::string base = kNoteClass;
        for (const std::string& key : {base + "\\shell\\open\\command", base + "\\shell\\open",
                                       base + "\\shell", base, std::string(kNoteExtension)})
            RegDeleteKeyW(HKEY_CLASSES_ROOT, Wide(key).c_str());
    }
    bool Set(const std::string& program) {
        return SetValue(kNoteExtension, kNoteClass) &&
               SetValue(std::string(kNoteClass) + "\\shell\\open\\command",
                        Quoted(program) + " \"%1\"");
    }

  private:
    static bool SetValue(const std::string& key, const std::string& value) {
        const std::wstring wide = Wide(value);
        return RegSetValueW(HKEY_CLASSES_ROOT, Wide(key).c_str(), REG_SZ, wide.c_str(),
                            static_cast<DWORD>(wide.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
};

void ExpectStart(const stand_in::Start& start, const std::string& program,
                 const std::string& commandLine, const std::string& show) {
    EXPECT_TRUE(SamePath(start.program, program)) << start.program << " instead of " << program;
    EXPECT_EQ(start.commandLine, commandLine);
    EXPECT_EQ(start.show, show) << "show state";
}

} // namespace

// The fixed browser is used whenever a file is there; a folder of that name is
// no browser, and the address's program then takes the page.
TEST(WebPage, GoesToTheFixedBrowserElseToTheAddressProgram) {
    enum Place { kNothing, kFolder, kBrowser };
    enum Goes { kToFixed, kToAssociated, kNowhere };
    const struct {
        const char* name;
        Place fixed;
        bool associated;
        int maximise;
        Goes goes;
    } rows[] = {
        {"a browser at the fixed path comes first", kBrowser, true, 1, kToFixed},
        {"the fixed browser alone", kBrowser, false, 0, kToFixed},
        {"a folder at the fixed path is passed over", kFolder, true, 1, kToAssociated},
        {"nothing at the fixed path", kNothing, true, 0, kToAssociated},
        {"a folder at the fixed path, no association", kFolder, false, 1, kNowhere},
        {"no browser at all", kNothing, false, 1, kNowhere},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const stand_in::Record record;
        FixedBrowserPlace place;
        AddressAssociation association;
        const std::string associated = record.Folder() + "Web Browser\\browser.exe";
        if (row.fixed == kFolder) {
            ASSERT_TRUE(CreateDirectoryW(Wide(kFixedBrowser).c_str(), nullptr));
        }
        if (row.fixed == kBrowser) {
            ASSERT_TRUE(record.Place(kFixedBrowser));
        }
        if (row.associated) {
            ASSERT_TRUE(record.Place(associated));
            ASSERT_TRUE(association.Set(associated));
        }
        install_test::MessageBoxCatcher boxes;
        EXPECT_EQ(OpenWebPage(nullptr, kAddress, row.maximise), 1);
        const std::string show = row.maximise ? kShowMaximized : "default";
        if (row.goes == kNowhere) {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{WebPageFailureText(kAddress)});
            EXPECT_TRUE(record.Starts().empty());
            continue;
        }
        // The launch waits for the browser: it has started and ended by now.
        const std::vector<stand_in::Start> starts = record.Starts();
        ASSERT_EQ(starts.size(), 1u);
        const std::string browser = row.goes == kToFixed ? kFixedBrowser : associated;
        ExpectStart(starts[0], browser, Quoted(browser) + " " + kAddress, show);
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

// A program that is found, by path, association or type, but cannot be
// started: the user is told, nothing else is tried in its place, and the
// caller learns of the failure where it asks (the web page says 1 in any
// case, having told the user itself).
TEST(Launch, FoundProgramThatDoesNotStartIsToldToTheUser) {
    using Call = std::function<int(const stand_in::Record&)>;
    using Text = std::function<std::string(const stand_in::Record&)>;
    enum Program { kStandIn, kNoProgram, kMissing };
    const auto program = [](const stand_in::Record& record) {
        return record.Folder() + "Some Program\\program.exe";
    };
    const auto note = [](const stand_in::Record& record) {
        return record.Folder() + "Whatsnew" + kNoteExtension;
    };
    const struct {
        const char* name;
        bool fixedBrowser; // the program is at the fixed path, a working one associated
        Program kind;
        Call call;
        int result;
        std::string message; // empty: none, and the program started as the last two say
        Text commandLine;
        std::string show;
    } rows[] = {
        {"a fixed browser that is no program", true, kNoProgram,
         [](const stand_in::Record&) { return OpenWebPage(nullptr, kAddress, 1); }, 1,
         WebPageFailureText(kAddress), nullptr, ""},
        {"an associated browser that is no program", false, kNoProgram,
         [](const stand_in::Record&) { return OpenWebPage(nullptr, kAddress, 1); }, 1,
         WebPageFailureText(kAddress), nullptr, ""},
        {"an associated browser that is missing", false, kMissing,
         [](const stand_in::Record&) { return OpenWebPage(nullptr, kAddress, 1); }, 1,
         WebPageFailureText(kAddress), nullptr, ""},
        {"the document's program", false, kStandIn,
         [&](const stand_in::Record& r) { return OpenWhatsNewDocument(nullptr, note(r).c_str()); },
         1, "", [&](const stand_in::Record& r) { return DocumentCommandLine(program(r), note(r)); },
         kShowMaximized},
        {"a document's program that is no program", false, kNoProgram,
         [&](const stand_in::Record& r) { return OpenWhatsNewDocument(nullptr, note(r).c_str()); },
         0, kWhatsNewErrorText, nullptr, ""},
        {"a document's program that is missing", false, kMissing,
         [&](const stand_in::Record& r) { return OpenWhatsNewDocument(nullptr, note(r).c_str()); },
         0, kWhatsNewErrorText, nullptr, ""},
        {"an installer", false, kStandIn,
         [&](const stand_in::Record& r) {
             return RunInstallerProgram(nullptr, program(r).c_str());
         },
         1, "", [&](const stand_in::Record& r) { return ProgramCommandLine(program(r)); },
         kShowNormal},
        {"an installer that is no program", false, kNoProgram,
         [&](const stand_in::Record& r) {
             return RunInstallerProgram(nullptr, program(r).c_str());
         },
         0, kInstallerErrorText, nullptr, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const stand_in::Record record;
        FixedBrowserPlace place;
        AddressAssociation association;
        NoteType noteType;
        const std::string path = row.fixedBrowser ? kFixedBrowser : program(record);
        CreateDirectoryW(Wide(record.Folder() + "Some Program").c_str(), nullptr);
        if (row.kind == kStandIn) {
            ASSERT_TRUE(record.Place(path));
        }
        if (row.kind == kNoProgram) {
            ASSERT_TRUE(MakeNoProgram(path));
        }
        // A working browser is always associated, so that the fixed one's
        // failure could not pass for no browser at all.
        const std::string spare = record.Folder() + "Spare\\browser.exe";
        ASSERT_TRUE(record.Place(spare));
        ASSERT_TRUE(association.Set(row.fixedBrowser ? spare : path));
        ASSERT_TRUE(noteType.Set(path));
        ASSERT_TRUE(test_files::WriteFileBytes(note(record), "What's new\r\n"));

        install_test::MessageBoxCatcher boxes;
        EXPECT_EQ(row.call(record), row.result);
        if (row.commandLine) {
            ASSERT_TRUE(record.AwaitStarts(1));
            const std::vector<stand_in::Start> starts = record.Starts();
            ASSERT_EQ(starts.size(), 1u);
            ExpectStart(starts[0], path, row.commandLine(record), row.show);
            EXPECT_TRUE(boxes.Texts().empty());
            continue;
        }
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{row.message});
        EXPECT_TRUE(record.Starts().empty()) << "something started in its place";
    }
}
