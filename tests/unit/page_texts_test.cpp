// The pages' texts as bytes: UTF-8, paragraphs joined by an empty line, each
// text on the page that shows its control.
#include "wizard/page_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "install/text_encoding.h"
#include "resources/resource_ids.h"
#include "wizard/page_machine.h"

namespace {

// Cuts at each pair of line feeds, so "a\n\nb" gives "a" and "b", and a text without a pair comes
// back whole as one part. The result is never empty. A third line feed in a row stays at the front
// of the next part, and four in a row produce an empty part, which is how the paragraph test
// notices wrong spacing.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find("\n\n", start)) != std::string::npos; start = at + 2)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

// The text the pages set on a control, or null when they set none.
const char* PageTextOf(int id) {
    // The first entry with the id wins. An entry with empty text still returns a pointer, so null
    // means only that there is no entry.
    for (int i = 0; i < kPageTextCount; ++i)
        if (kPageTexts[i].controlId == id) return kPageTexts[i].text;
    return nullptr;
}

// Reports a missing entry as a test failure but returns an empty string, because the callers build
// a std::string from the result or compare it and must not receive null.
const char* TextOf(int id) {
    const char* text = PageTextOf(id);
    EXPECT_NE(text, nullptr) << "no text for control " << id;
    return text ? text : "";
}

} // namespace

TEST(PageTexts, EachTextBelongsToAControlOfItsPage) {
    for (int i = 0; i < kPageTextCount; ++i) {
        const PageText& entry = kPageTexts[i];
        const int page = FindPageIndex(entry.templateId);
        // FindPageIndex gives the page count for an unknown template, so the test has to stop here
        // before that value is used as an index.
        ASSERT_LT(page, kWizardPageCount) << "control " << entry.controlId;
        bool listed = false;
        // The list ends with a zero. The flag collects matches over the whole list instead of
        // leaving at the first.
        for (const int* c = kWizardPages[page].controls; *c; ++c)
            listed |= *c == entry.controlId;
        EXPECT_TRUE(listed) << "control " << entry.controlId << " is not on page " << page;
    }
}

// Well-formed UTF-8 whose only characters beyond ASCII are the em dash and
// the guillemet: a code page 1252 byte left over (0x97, 0xBB) would show as
// a stand-in character.
TEST(PageTexts, NonAsciiCharactersAreOnlyTheEmDashAndTheGuillemet) {
    for (int i = 0; i < kPageTextCount; ++i) {
        // A copy, because the marks are cut out of it below. The UTF-8 check runs first, on the
        // complete text.
        std::string rest = kPageTexts[i].text;
        EXPECT_TRUE(IsUtf8Text(rest)) << "control " << kPageTexts[i].controlId;
        // Removes every occurrence of the two permitted byte sequences, so that whatever remains
        // must be plain ASCII.
        for (const std::string mark : {"\xE2\x80\x94", "\xC2\xBB"})
            for (size_t at; (at = rest.find(mark)) != std::string::npos;)
                rest.erase(at, mark.size());
        for (const char c : rest) {
            // The cast matters where char is signed: there a byte such as 0x97 would be negative
            // and would pass as less than 0x80.
            EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "control " << kPageTexts[i].controlId;
            EXPECT_NE(c, '\r') << "control " << kPageTexts[i].controlId;
        }
    }
}

TEST(PageTexts, ParagraphsJoinedByOneEmptyLine) {
    // The expected shape of one text. A null first or last means that paragraph's wording is not
    // compared; its count and spacing still are.
    struct Row {
        int id;
        size_t paragraphs;
        const char* first;
        const char* last;
    };
    const Row rows[] = {
        {IDC_WELCOME_TEXT, 3, "You are about to install Tessarine.", "Click on Next to begin."},
        {IDC_INFORMATION_TEXT, 3, nullptr, nullptr},
        {IDC_FOLDER_TEXT, 3, nullptr, nullptr},
        {IDC_OPTIONS_TEXT, 2, nullptr, nullptr},
        {IDC_READY_TEXT, 2, "Tessarine is ready to be installed.", nullptr},
        {IDC_UNPACKED_TEXT, 2, nullptr, nullptr},
        {IDC_UPDATER_TEXT, 5, "You can optionally install Brightmoss Freshline.", nullptr},
        {IDC_SUBSCRIPTION_TEXT, 6, nullptr, "You can unsubscribe at any time."},
        {IDC_FINISH_TEXT, 3, "Tessarine has been installed.",
         "Please click on Close to close this installer."},
    };
    for (const Row& row : rows) {
        const std::vector<std::string> parts = Paragraphs(TextOf(row.id));
        // Stops at a wrong count, as the first and last paragraphs would then be compared with the
        // wrong expectation.
        ASSERT_EQ(parts.size(), row.paragraphs) << "control " << row.id;
        for (const std::string& part : parts) {
            EXPECT_FALSE(part.empty()) << "control " << row.id; // no run of three line feeds
            EXPECT_EQ(part.find('\n'), std::string::npos) << "control " << row.id;
            EXPECT_NE(part.front(), ' ') << "control " << row.id;
            EXPECT_NE(part.back(), ' ') << "control " << row.id;
        }
        if (row.first) {
            EXPECT_EQ(parts.front(), row.first);
        }
        if (row.last) {
            EXPECT_EQ(parts.back(), row.last);
        }
    }
}

TEST(PageTexts, SpecialCharactersSitWhereTheyBelong) {
    // The index picks one paragraph by position: the middle of three here and in the finish text,
    // the last of five in the updater text. Adding or removing a paragraph therefore means
    // changing these numbers too.
    const std::vector<std::string> information = Paragraphs(TextOf(IDC_INFORMATION_TEXT));
    EXPECT_EQ(information[1],
              "Make sure you have no other software running during this installation \xE2\x80\x94 "
              "spyware blockers, virus scanners, security programs and firewalls may prevent "
              "this installer from functioning correctly.");
    const std::vector<std::string> finish = Paragraphs(TextOf(IDC_FINISH_TEXT));
    EXPECT_EQ(finish[1],
              "You can run the Tessarine software through the Start \xC2\xBB Programs \xC2\xBB "
              "Tessarine item, or by double-clicking on the Tessarine desktop shortcut "
              "if you installed one.");
    const std::vector<std::string> offer = Paragraphs(TextOf(IDC_UPDATER_TEXT));
    EXPECT_EQ(offer[4],
              "Click on Install Freshline to install Freshline \xE2\x80\x94 a new installer "
              "window will open when this installation is complete. Click on Go in the "
              "Freshline installer.");
}

// Captions the robot and the install sequence find the controls by.
TEST(PageTexts, Captions) {
    // Compared in full, character by character, so any change of wording in the table has to be
    // repeated here. The ready path has an entry with empty text, which is different from the
    // install path below that has none.
    const struct {
        int id;
        const char* text;
    } rows[] = {
        {IDC_AGREEMENT_TITLE, "End user license agreement for Tessarine"},
        {IDC_WHATS_NEW, "Display the What's New document at the conclusion of this installation"},
        {IDC_START_MENU, "Add Tessarine to the Windows Start menu"},
        {IDC_DESKTOP, "Add a shortcut for Tessarine to the Windows desktop"},
        {IDC_READY_PATH, ""},
        {IDC_READY_HINT, "Click on Next to install Tessarine"},
        {IDC_PROGRESS_TEXT, "Please wait while Tessarine installs."},
        {IDC_INSTALL_UPDATER, "Install Freshline"},
        {IDC_SUBSCRIBE, "Subscribe"},
        {IDC_DONT_ASK_AGAIN, "Don't ask me again"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(TextOf(row.id), row.text) << "control " << row.id;
    // Asks PageTextOf directly, since TextOf would report the missing entry as a failure.
    EXPECT_EQ(PageTextOf(IDC_INSTALL_PATH), nullptr); // set from the default path instead
}
