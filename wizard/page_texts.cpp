// The pages' texts. Non-ASCII characters are written as their UTF-8 bytes:
// E2 80 94 is the em dash, C2 BB the right-pointing double angle quotation
// mark.
#include "wizard/page_texts.h"

#include "resources/resource_ids.h"

namespace {

// Adjacent literals are joined with nothing between them, so a fragment that ends in mid-sentence
// needs its own trailing space.
const char kWelcomeText[] =
    "You are about to install Tessarine.\n\n"
    "This installer will install the Tessarine software on your computer and handle the "
    "initial configuration of the package.\n\n"
    "Click on Next to begin.";

// The literal is broken after the em dash bytes because a hex escape takes in every hex digit that
// follows. A word starting with a to f placed directly after \x94 would become part of the escape;
// a new literal ends it.
const char kInformationText[] =
    "This is a self-extracting Windows archive. It will install your software and create "
    "shortcuts for it. You must have at least 12 megabytes of temporary free hard drive space. "
    "Do not install this software through Add/Remove Programs.\n\n"
    "Make sure you have no other software running during this installation \xE2\x80\x94"
    " spyware blockers, virus scanners, security programs and firewalls may prevent this "
    "installer from functioning correctly.\n\n"
    "(If you encounter a problem with this installer, you probably have security software "
    "running which has blocked it. The easiest way to resolve this, if it happens, is to reboot "
    "your computer in Safe mode, run the installer again, and then reboot normally. To reboot "
    "in Safe mode, restart your system, hold down the F8 key and select Safe mode from the menu "
    "that appears.)";

// Goes into the text control below the path box, not into the folder label. The word "above"
// therefore depends on the template's layout, and Browse must match that button's caption.
const char kInstallFolderText[] =
    "We recommend installing Tessarine in its default folder, above, unless you have a good "
    "reason for doing otherwise.\n\n"
    "Click on Browse to choose another install location.\n\n"
    "Your Tessarine installation will include an uninstall function to remove this software "
    "from your system, should you wish to do so. The uninstall function can be accessed through "
    "the Add/Remove Programs item of the Windows Control Panel.";

// Only the introduction; the captions of the three check boxes are separate rows of kPageTexts.
const char kOptionsText[] =
    "The following options will allow you to customize the installation of Tessarine.\n\n"
    "We recommend that you leave all these options enabled unless you have a good reason for "
    "doing otherwise.";

// The folder "below" is the separate control IDC_READY_PATH, which SetPageButtons fills each time
// the page is refreshed. Previous is enabled on this page, as the last sentence requires.
const char kReadyText[] =
    "Tessarine is ready to be installed.\n\n"
    "Your software will be installed in the folder indicated below. You can modify the "
    "installation path and other installation options by clicking on Previous.";

// Once the installed flag is set, Quit and Previous are disabled on this page, which leaves Next
// as the way on. "Last few steps" names no pages, so it still holds when the offers are skipped.
const char kUnpackedText[] =
    "All the files required to install Tessarine have been unpacked.\n\n"
    "Please click on Next to complete the last few steps of this installation.";

// "Install Freshline" is also the caption of this page's button, set by its own row in kPageTexts;
// change both together.
const char kUpdaterOfferText[] =
    "You can optionally install Brightmoss Freshline.\n\n"
    "Freshline will notify you when there are updates available for your Brightmoss "
    "applications.\n\n"
    "You must be connected to the Internet to install and use Brightmoss Freshline.\n\n"
    "Freshline will not affect your use of this application, and it can be uninstalled at any "
    "time.\n\n"
    "Click on Install Freshline to install Freshline \xE2\x80\x94"
    " a new installer window will open when this installation is complete. Click on Go in the "
    "Freshline installer.";

// Subscribe only opens the web page and does not move the wizard, hence the separate instruction
// to click on Next.
const char kSubscriptionText[] =
    "Would you like to subscribe to the Brightmoss E-mail Update List?\n\n"
    "The E-Mail Update List will notify you when updates are available for the software you "
    "have just installed.\n\n"
    "To subscribe to the list, click on Subscribe. Your web browser will open a page on the "
    "Brightmoss web server with a form to allow you to add your address to the list.\n\n"
    "Click on Next to proceed with this installation.\n\n"
    "If you subscribe to the list, your e-mail address will not be disclosed to third parties, "
    "or used to send you messages other than postings from the list.\n\n"
    "You can unsubscribe at any time.";

// "Close" is the caption SetPageButtons gives the Quit button on this page, so the two must agree.
// The breaks after \xBB end the hex escape, as with the em dash above.
const char kFinishText[] =
    "Tessarine has been installed.\n\n"
    "You can run the Tessarine software through the Start \xC2\xBB"
    " Programs \xC2\xBB"
    " Tessarine item, or by double-clicking on the Tessarine desktop shortcut if you installed "
    "one.\n\n"
    "Please click on Close to close this installer.";

} // namespace

// Each row's control must also be in its page's list in kWizardPages, or the text is set on a
// control that page never shows. Controls such as the install path box, the agreement text and the
// progress list have no row here. IDC_READY_PATH starts empty because its text is known only when
// the ready page is entered.
const PageText kPageTexts[] = {
    {IDD_PAGE_WELCOME, IDC_WELCOME_TEXT, kWelcomeText},
    {IDD_PAGE_INFORMATION, IDC_INFORMATION_TEXT, kInformationText},
    {IDD_PAGE_INSTALL_FOLDER, IDC_FOLDER_TEXT, kInstallFolderText},
    {IDD_PAGE_AGREEMENT, IDC_AGREEMENT_TITLE, "End user license agreement for Tessarine"},
    {IDD_PAGE_OPTIONS, IDC_OPTIONS_TEXT, kOptionsText},
    {IDD_PAGE_OPTIONS, IDC_WHATS_NEW,
     "Display the What's New document at the conclusion of this installation"},
    {IDD_PAGE_OPTIONS, IDC_START_MENU, "Add Tessarine to the Windows Start menu"},
    {IDD_PAGE_OPTIONS, IDC_DESKTOP, "Add a shortcut for Tessarine to the Windows desktop"},
    {IDD_PAGE_READY, IDC_READY_TEXT, kReadyText},
    {IDD_PAGE_READY, IDC_READY_PATH, ""},
    {IDD_PAGE_READY, IDC_READY_HINT, "Click on Next to install Tessarine"},
    {IDD_PAGE_PROGRESS, IDC_PROGRESS_TEXT, "Please wait while Tessarine installs."},
    {IDD_PAGE_UNPACKED, IDC_UNPACKED_TEXT, kUnpackedText},
    {IDD_PAGE_UPDATER_OFFER, IDC_UPDATER_TEXT, kUpdaterOfferText},
    {IDD_PAGE_UPDATER_OFFER, IDC_INSTALL_UPDATER, "Install Freshline"},
    {IDD_PAGE_SUBSCRIPTION, IDC_SUBSCRIPTION_TEXT, kSubscriptionText},
    {IDD_PAGE_SUBSCRIPTION, IDC_SUBSCRIBE, "Subscribe"},
    {IDD_PAGE_SUBSCRIPTION, IDC_DONT_ASK_AGAIN, "Don't ask me again"},
    {IDD_PAGE_FINISH, IDC_FINISH_TEXT, kFinishText},
};

// Computed here because sizeof needs the complete array; the header declares it without a size, so
// other files can't work out the count themselves. Rows added above are counted automatically, 19
// at present.
const int kPageTextCount = sizeof kPageTexts / sizeof kPageTexts[0];
