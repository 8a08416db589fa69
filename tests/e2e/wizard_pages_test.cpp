// What the pages show: every text of every page, the starting state of the
// check boxes and path boxes, and where each control lies in the wizard.
#include <gtest/gtest.h>

#include <algorithm>

#include "resources/resource_ids.h"
#include "scenario_support.h"

namespace {

// Each test launches the installer and then reads the wizard's controls by id, so a text, a state
// or a rectangle is compared while the wizard is running. Two tables carry the fixed expectations:
// one pairs control ids with texts, the other pairs them with rectangles in dialog units.
// Rectangles go through a conversion to pixels before they are compared, and the agreement text is
// rebuilt from its file in the form the edit control gives it. Two of the tests stay on the page
// the wizard opens with, while the third walks forward to the ready page and stops before the
// click that would install.
struct ExpectedText {
    int id;
    std::string text;
};

// Texts in code page 1252: 0x97 is the em dash, 0xBB the right-pointing
// double angle quotation mark.
const std::vector<ExpectedText>& FixedTexts() {
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid. In texts with \x97 or \xBB, the space after the escape matters: a hex escape takes
    // every hex digit that follows it, so a letter such as "a" directly behind would become part
    // of the character.
    static const std::vector<ExpectedText> texts = {
        {IDC_INFORMATION_TEXT,
         Paragraphs({"This is a self-extracting Windows archive. It will install your software and "
                     "create shortcuts for it. You must have at least 12 megabytes of temporary "
                     "free hard drive space. Do not install this software through Add/Remove "
                     "Programs.",
                     "Make sure you have no other software running during this installation \x97 "
                     "spyware blockers, virus scanners, security programs and firewalls may "
                     "prevent this installer from functioning correctly.",
                     "(If you encounter a problem with this installer, you probably have security "
                     "software running which has blocked it. The easiest way to resolve this, if "
                     "it happens, is to reboot your computer in Safe mode, run the installer "
                     "again, and then reboot normally. To reboot in Safe mode, restart your "
                     "system, hold down the F8 key and select Safe mode from the menu that "
                     "appears.)"})},
        {IDC_FOLDER_LABEL, "Your software will be installed in:"},
        {IDC_BROWSE, "Browse..."},
        {IDC_FOLDER_TEXT,
         Paragraphs({"We recommend installing Tessarine in its default folder, above, unless you "
                     "have a good reason for doing otherwise.",
                     "Click on Browse to choose another install location.",
                     "Your Tessarine installation will include an uninstall function to remove "
                     "this software from your system, should you wish to do so. The uninstall "
                     "function can be accessed through the Add/Remove Programs item of the "
                     "Windows Control Panel."})},
        {IDC_AGREEMENT_TITLE, "End user license agreement for Tessarine"},
        {IDC_AGREE, "I have read and agreed to the above license document."},
        {IDC_OPTIONS_TEXT,
         Paragraphs({"The following options will allow you to customize the installation of "
                     "Tessarine.",
                     "We recommend that you leave all these options enabled unless you have a "
                     "good reason for doing otherwise."})},
        {IDC_WHATS_NEW, "Display the What's New document at the conclusion of this installation"},
        {IDC_START_MENU, "Add Tessarine to the Windows Start menu"},
        {IDC_DESKTOP, "Add a shortcut for Tessarine to the Windows desktop"},
        {IDC_READY_TEXT,
         Paragraphs({"Tessarine is ready to be installed.",
                     "Your software will be installed in the folder indicated below. You can "
                     "modify the installation path and other installation options by clicking on "
                     "Previous."})},
        {IDC_READY_HINT, "Click on Next to install Tessarine"},
        {IDC_PROGRESS_TEXT, "Please wait while Tessarine installs."},
        {IDC_UNPACKED_TEXT,
         Paragraphs({"All the files required to install Tessarine have been unpacked.",
                     "Please click on Next to complete the last few steps of this "
                     "installation."})},
        {IDC_UPDATER_TEXT,
         Paragraphs({"You can optionally install Brightmoss Freshline.",
                     "Freshline will notify you when there are updates available for your "
                     "Brightmoss applications.",
                     "You must be connected to the Internet to install and use Brightmoss "
                     "Freshline.",
                     "Freshline will not affect your use of this application, and it can be "
                     "uninstalled at any time.",
                     "Click on Install Freshline to install Freshline \x97 a new installer window "
                     "will open when this installation is complete. Click on Go in the Freshline "
                     "installer."})},
        {IDC_INSTALL_UPDATER, "Install Freshline"},
        {IDC_SUBSCRIPTION_TEXT,
         Paragraphs({"Would you like to subscribe to the Brightmoss E-mail Update List?",
                     "The E-Mail Update List will notify you when updates are available for the "
                     "software you have just installed.",
                     "To subscribe to the list, click on Subscribe. Your web browser will open a "
                     "page on the Brightmoss web server with a form to allow you to add your "
                     "address to the list.",
                     "Click on Next to proceed with this installation.",
                     "If you subscribe to the list, your e-mail address will not be disclosed to "
                     "third parties, or used to send you messages other than postings from the "
                     "list.",
                     "You can unsubscribe at any time."})},
        {IDC_SUBSCRIBE, "Subscribe"},
        {IDC_DONT_ASK_AGAIN, "Don't ask me again"},
        {IDC_FINISH_TEXT,
         Paragraphs({"Tessarine has been installed.",
                     "You can run the Tessarine software through the Start \xBB Programs \xBB "
                     "Tessarine item, or by double-clicking on the Tessarine desktop shortcut if "
                     "you installed one.",
                     "Please click on Close to close this installer."})},
        {IDC_READY_PATH, ""}, // filled on entering the ready page
        {IDC_PROGRESS_LIST, ""},
    };
    return texts;
}

// The last two numbers are a size, not the right and bottom edges a RECT normally holds. IDC_NEXT
// with {302, 199, 50, 12} therefore reaches to x 352 and y 211. DialogUnitsToPixels expects this
// form and returns true edges.
struct ExpectedPlace {
    int id;
    RECT dialogUnits; // x, y, width, height
};

// Frame and page controls, in dialog units of the wizard's font.
const ExpectedPlace kPlaces[] = {
    {IDC_BUTTON_STRIP, {0, 196, 360, 17}},     {IDC_NEXT, {302, 199, 50, 12}},
    {IDC_PREVIOUS, {250, 199, 50, 12}},        {IDC_QUIT, {8, 199, 50, 12}},
    {IDC_WELCOME_TEXT, {128, 44, 218, 136}},   {IDC_INFORMATION_TEXT, {128, 44, 218, 136}},
    {IDC_FOLDER_LABEL, {76, 36, 220, 8}},      {IDC_BROWSE, {300, 47, 50, 14}},
    {IDC_FOLDER_TEXT, {76, 72, 220, 112}},     {IDC_INSTALL_PATH, {76, 48, 220, 11}},
    {IDC_AGREEMENT_TEXT, {84, 20, 270, 152}},  {IDC_AGREEMENT_TITLE, {84, 6, 270, 8}},
    {IDC_AGREE, {84, 176, 270, 12}},           {IDC_OPTIONS_TEXT, {68, 20, 284, 84}},
    {IDC_WHATS_NEW, {68, 112, 284, 12}},       {IDC_START_MENU, {68, 128, 284, 12}},
    {IDC_DESKTOP, {68, 144, 284, 12}},         {IDC_READY_TEXT, {128, 36, 224, 48}},
    {IDC_READY_PATH, {128, 88, 220, 11}},      {IDC_READY_HINT, {128, 132, 224, 28}},
    {IDC_PROGRESS_LIST, {100, 24, 244, 160}},  {IDC_PROGRESS_TEXT, {100, 8, 244, 8}},
    {IDC_UNPACKED_TEXT, {128, 88, 224, 72}},   {IDC_UPDATER_TEXT, {128, 44, 224, 116}},
    {IDC_INSTALL_UPDATER, {268, 168, 82, 14}}, {IDC_SUBSCRIPTION_TEXT, {128, 8, 224, 152}},
    {IDC_SUBSCRIBE, {268, 168, 82, 14}},       {IDC_DONT_ASK_AGAIN, {128, 168, 132, 12}},
    {IDC_FINISH_TEXT, {128, 56, 224, 112}},
};

// Returning 0 for each message leaves it to the dialog manager's default handling, which is enough
// for a dialog that exists only to be measured.
INT_PTR CALLBACK IgnoreEverything(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Dialog units to pixels as the dialog manager converts them for a dialog in
// Arial 9 points: through a dialog of our own in that font.
RECT DialogUnitsToPixels(const RECT& units) {
    // A dialog template in memory must start on a 4-byte boundary, and its variable part follows
    // the header directly in exactly this order: menu, window class, title, then point size and
    // font name.
    struct alignas(4) {
        DLGTEMPLATE header;
        // Left at zero, the first three words mean no menu, the standard dialog class and an empty
        // title. A non-zero value would make the dialog manager read the following words
        // differently.
        WORD menu, windowClass, title, pointSize;
        // Exactly "Arial" and its terminating zero; a longer font name needs a larger array.
        wchar_t font[6];
    } tmpl = {};
    // DS_SETFONT is what makes the dialog manager read the point size and font, and so base its
    // units on them. Without WS_VISIBLE the probe does not appear on screen.
    tmpl.header.style = WS_POPUP | DS_SETFONT;
    tmpl.pointSize = 9;
    wcscpy(tmpl.font, L"Arial");
    // The dialog manager converts position and size separately, so does this.
    RECT rect = units;
    // The template's control count is zero, so nothing has to follow the font name. If no window
    // comes back, the numbers below stay in dialog units.
    HWND probe =
        CreateDialogIndirectW(GetModuleHandleW(nullptr), &tmpl.header, nullptr, IgnoreEverything);
    if (probe) {
        // MapDialogRect scales left and right by the font's horizontal base and top and bottom by
        // the vertical one, so a width in "right" and a height in "bottom" are scaled correctly
        // too.
        MapDialogRect(probe, &rect);
        DestroyWindow(probe);
    }
    // Adding after the conversion keeps the rounding of position and size apart. With a vertical
    // base of 11 pixels to 8 units, y 1 and height 1 give 1 + 1 = 2, whereas converting the edge
    // at 2 would give 3.
    return {rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom};
}

std::string AgreementAsShown() {
    // The edit control shows the text with every line end as CR LF: a CR
    // becomes CR LF, a LF alone is dropped.
    std::string raw, shown;
    // A failed read returns a readable sentence, which then shows up in the output of the
    // comparison in the test.
    if (!ReadFileBytes(AgreementTextPath(), raw)) return "(agreement text not readable)";
    for (char c : raw) {
        // Skipping LF before anything is appended keeps a CR LF pair from gaining a second LF.
        // "a\r\nb" stays as it is, "a\rb" becomes "a\r\nb", and "a\nb" becomes "ab".
        if (c == '\n') continue;
        shown += c;
        if (c == '\r') shown += '\n';
    }
    return shown;
}

class WizardPages : public InstallerScenario {};

TEST_F(WizardPages, EveryPageHoldsItsTextsFromTheStart) {
    // A fatal failure inside a helper returns only from that helper, so the macro is needed to end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Next has not been clicked yet, so this also shows that the controls of later pages exist and
    // hold their texts from the start. EXPECT lets the loop go on after a mismatch, so one run
    // reports each differing control.
    for (const ExpectedText& expected : FixedTexts())
        EXPECT_EQ(GetControlText(run_, expected.id), expected.text) << "control " << expected.id;

    // The welcome text is not in the table because only its first and last paragraphs are compared
    // word for word.
    const std::string welcome = GetControlText(run_, IDC_WELCOME_TEXT);
    // Searching backwards from position 0 can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(welcome.rfind("You are about to install Tessarine.\n\n", 0), 0u) << welcome;
    const std::string last = "\n\nClick on Next to begin.";
    // With a shorter text the unsigned subtraction below would wrap around and substr would throw.
    ASSERT_GE(welcome.size(), last.size());
    EXPECT_EQ(welcome.substr(welcome.size() - last.size()), last) << welcome;
    // The opening and the closing paragraph account for two line feeds each, so a count of 4
    // leaves none inside the middle paragraph.
    EXPECT_EQ(std::count(welcome.begin(), welcome.end(), '\n'), 4) << "three paragraphs";

    EXPECT_EQ(GetControlText(run_, IDC_AGREEMENT_TEXT), AgreementAsShown());

    // The default install folder, without its final backslash.
    std::string folder = DefaultInstallFolder();
    folder.pop_back();
    EXPECT_EQ(GetControlText(run_, IDC_INSTALL_PATH), folder);

    for (int id : {IDC_WHATS_NEW, IDC_START_MENU, IDC_DESKTOP})
        EXPECT_TRUE(IsControlChecked(run_, id)) << "option " << id << " starts ticked";
    for (int id : {IDC_AGREE, IDC_DONT_ASK_AGAIN})
        EXPECT_FALSE(IsControlChecked(run_, id)) << "box " << id << " starts unticked";
    EXPECT_EQ(GetButtonState(run_, IDC_INSTALL_PATH).enabled, false) << "the path box is disabled";
    EXPECT_EQ(GetButtonState(run_, IDC_READY_PATH).enabled, false);
    // Compared last, so a message recorded while the controls were being read would show up here
    // as well.
    EXPECT_EQ(run_.messages, ExpectedStartupMessages());
}

TEST_F(WizardPages, ReadyPageShowsTheInstallPathOnceEntered) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // Each round leaves one page and names the control of the page after it. The last round starts
    // on the page before kReadyPage, so the loop ends on the ready page with its own Next not
    // clicked.
    for (int page = kWelcomePage; page < kReadyPage; ++page) {
        // The agreement box starts unticked, so it has to be ticked before Next is used on that
        // page.
        if (page == kAgreementPage) {
            ASSERT_NO_FATAL_FAILURE(Click(IDC_AGREE));
        }
        ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[page + 1]));
    }
    std::string folder = DefaultInstallFolder();
    folder.pop_back();
    // This box is empty at launch, as the first test checks, so finding the folder here shows that
    // entering the page filled it.
    EXPECT_EQ(GetControlText(run_, IDC_READY_PATH), folder);
    EXPECT_EQ(GetControlText(run_, IDC_READY_HINT), "Click on Next to install Tessarine");
}

TEST_F(WizardPages, ControlsLieWhereTheTemplatesPutThem) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    RECT client;
    GetClientRect(run_.wizard, &client);
    // With position 0, 0 the right and bottom edges equal the width and height, the same form in
    // which GetClientRect reports the client area.
    const RECT whole = DialogUnitsToPixels({0, 0, 360, 220});
    EXPECT_EQ(client.right, whole.right);
    EXPECT_EQ(client.bottom, whole.bottom);

    for (const ExpectedPlace& place : kPlaces) {
        // GetDlgItem finds direct children only, so the controls of the pages must be children of
        // the wizard window itself, not of a nested dialog.
        HWND control = GetDlgItem(run_.wizard, place.id);
        ASSERT_TRUE(control) << "control " << place.id;
        RECT actual;
        GetWindowRect(control, &actual);
        // GetWindowRect gives screen coordinates, so the corners are moved into the wizard's
        // client area. A RECT is passed as two points, hence the count of 2; otherwise the result
        // would depend on where the wizard stands on the screen.
        MapWindowPoints(nullptr, run_.wizard, reinterpret_cast<POINT*>(&actual), 2);
        const RECT expected = DialogUnitsToPixels(place.dialogUnits);
        EXPECT_EQ(actual.left, expected.left) << "control " << place.id;
        EXPECT_EQ(actual.top, expected.top) << "control " << place.id;
        EXPECT_EQ(actual.right, expected.right) << "control " << place.id;
        if (place.id == IDC_PROGRESS_LIST) {
            // A list box keeps to whole lines: it may be up to one line shorter.
            EXPECT_LE(actual.bottom, expected.bottom);
            // The bound is exclusive: a list 19 pixels short still passes, one 20 pixels short
            // fails.
            EXPECT_GT(actual.bottom, expected.bottom - 20);
        } else {
            EXPECT_EQ(actual.bottom, expected.bottom) << "control " << place.id;
        }
    }
    // The side bitmap's control takes the bitmap's size at the top left.
    RECT side;
    GetWindowRect(GetDlgItem(run_.wizard, IDC_SIDE_BITMAP), &side);
    MapWindowPoints(nullptr, run_.wizard, reinterpret_cast<POINT*>(&side), 2);
    EXPECT_EQ(side.left, 0);
    EXPECT_EQ(side.top, 0);
    // Width and height are compared in pixels without DialogUnitsToPixels, because they follow the
    // bitmap and not the dialog font.
    EXPECT_EQ(side.right - side.left, 80);
    EXPECT_EQ(side.bottom - side.top, 413);
}

} // namespace
