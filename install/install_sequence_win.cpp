// The installation itself: the handlers of the wizard dialog's messages 1128
// (run the installation), 1129 (a line from the unpacker) and 1130 (the final
// options after Close). Everything runs inside the dialog procedure; the
// sequence does not return to the message loop until it ends, so the progress
// list draws its lines itself (install/progress_list_win.cpp).
#include "install/install_sequence_win.h"

#include <cstring>
#include <ctime>
#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "finish/launch_win.h"
#include "finish/offers_win.h"
#include "install/folder_list_win.h"
#include "install/folder_path_win.h"
#include "install/install_outcome.h"
#include "install/install_record_win.h"
#include "install/profile_items_win.h"
#include "install/program_group_win.h"
#include "install/progress_list_win.h"
#include "install/relocation_win.h"
#include "install/scheduled_removals_win.h"
#include "install/shortcuts_win.h"
#include "install/status_lines.h"
#include "install/wide_text_win.h"
#include "payload/unpack_payload_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "wizard/wizard_dialog_win.h"

namespace {

// Whether the unpacker has written the uninstaller whole: only then may the
// uninstall entry name the copy in the install folder.
bool g_uninstallerUnpacked = false;
// Whether the unpacker ran out of room: the outcome of a failed unpacking.
bool g_volumeFull = false;

void AddLine(HWND dialog, const std::string& line) { AddProgressLine(dialog, line.c_str()); }

// A step's last line, drawn now: the next step may take a while.
void AddTimeStampLine(HWND dialog, const char* format) {
    AddLine(dialog, FormatText(format, FormatTimeStamp(time(nullptr)).c_str()));
    FlushProgressList();
}

void EnableButton(HWND dialog, int id, bool enabled) {
    EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
}

bool IsTicked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void ShowFailure(HWND dialog, const char* text) { TellUser(dialog, dialog, text); }

void AddOutcomeLine(HWND dialog, int succeeded, const char* success, const char* failure) {
    AddProgressLine(dialog, succeeded ? success : failure);
    FlushProgressList();
}

void AddHeaderLines(HWND dialog, const std::string& installFolder, const std::string& started) {
    AddLine(dialog, FormatText("Installation of %s", kProduct.ProductName));
    AddLine(dialog, FormatText("Beginning at %s", started.c_str()));
    AddLine(dialog, FormatText("Install path: %s", installFolder.c_str()));
    AddLine(dialog,
            FormatText("Windows version: %s", ExpandedText(dialog, "%%WINDOWSVERSION%%").c_str()));
    FlushProgressList();
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void AddShortcuts(HWND dialog) {
    const std::string target = ExpandedText(dialog, kProduct.ShortcutTarget);
    if (IsTicked(dialog, IDC_DESKTOP)) {
        AddOutcomeLine(dialog, AddDesktopShortcut(dialog, target.c_str(), kProduct.ShortcutName),
                       "A shortcut has been added to your desktop.",
                       "A shortcut could not be added to your desktop.");
    }
    if (IsTicked(dialog, IDC_START_MENU)) {
        AddOutcomeLine(dialog, AddStartMenuShortcut(dialog, target.c_str(), kProduct.ShortcutName),
                       "A shortcut has been added to your Start menu.",
                       "A shortcut could not be added to your Start menu.");
    }
}

} // namespace

int RunInstallSequence(HWND dialog) {
    EnableButton(dialog, IDC_NEXT, false);
    EnableButton(dialog, IDC_PREVIOUS, false);
    EnableButton(dialog, IDC_QUIT, false);

    const std::string installFolder = ExpandedInstallFolder(dialog);
    if (!CreateFolderPath(installFolder.c_str())) {
        NoteInstallFailure(kInstallFolderUnusable);
        ShowFailure(dialog, kInstallFolderFailureText);
        EndWizardAfterFailure(dialog);
        return 0;
    }

    const std::string profileFile = ExpandedText(dialog, kProduct.ProfileFile);
    StartInstalledFileRecord(dialog, profileFile.c_str(), installFolder.c_str(),
                             kProduct.ProductName);
    AppendRecordEntry(dialog, (installFolder + kProduct.InstallLogName).c_str());
    AppendRecordEntry(dialog, (installFolder + kProduct.RecordName).c_str());
    AppendRecordEntry(dialog, profileFile.c_str());

    AddHeaderLines(dialog, installFolder, FormatTimeStamp(time(nullptr)));

    // Whatever this installation has put in place by the time it ends must
    // outlive the next restart, also when it ends early; and whichever step
    // fails, the uninstall entry names an uninstaller that is there, so that
    // the user can remove what was installed.
    g_uninstallerUnpacked = false;
    g_volumeFull = false;
    const int unpacked = UnpackPayload(kProduct.PayloadResource, installFolder.c_str(), dialog);
    FlushProgressList();
    RegisterUninstaller(dialog, g_uninstallerUnpacked);
    if (!unpacked) {
        // The unpacker's own failures are noted where they happen; a member
        // not made is for want of room, of a usable folder, or its own.
        const DWORD record = GetFileAttributesW(Wide(GetRecordPath(dialog)).c_str());
        NoteInstallFailure(g_volumeFull                        ? kNotEnoughSpace
                           : record == INVALID_FILE_ATTRIBUTES ? kInstallFolderUnusable
                                                               : kMemberNotExtracted);
        KeepRecordedFilesAtRestart(dialog);
        EndWizardAfterFailure(dialog);
        return 0;
    }

    CreateFolderList(dialog, kProduct.FolderList);
    const int moved =
        ApplyRelocationList(dialog, kProduct.RequiredRelocationList, kRequiredRelocation);
    RegisterUninstaller(dialog, g_uninstallerUnpacked);
    if (!moved) {
        NoteInstallFailure(kRequiredMoveFailed);
        KeepRecordedFilesAtRestart(dialog);
        ShowFailure(dialog, kRelocationFailureText);
        EndWizardAfterFailure(dialog);
        return 0;
    }
    ApplyRelocationList(dialog, kProduct.OptionalRelocationList, kOptionalRelocation);
    KeepRecordedFilesAtRestart(dialog);

    AddOutcomeLine(dialog, CreateProgramGroup(dialog, kProduct.GroupName, kProduct.GroupItemList),
                   "The program group has been created.", "The program group creation failed.");
    AddOutcomeLine(dialog, AddProfileItems(dialog, kProduct.ProfileItemList),
                   "The profile items have been added.", "The profile item addition failed.");
    AddShortcuts(dialog);
    RegisterUninstaller(dialog, g_uninstallerUnpacked); // its size now counts every file
    AddTimeStampLine(dialog, "Ending at %s");

    g_wizardState.installed = true;
    EnableButton(dialog, IDC_NEXT, true);
    EnableButton(dialog, IDC_QUIT, true);
    PostMessageW(dialog, WM_COMMAND, IDC_NEXT, 0);
    return 0;
}

int RecordUnpackedFile(HWND dialog, const char* line) {
    if (line == nullptr) return 0;
    AddProgressLine(dialog, line);
    std::string member;
    if (FindInflatedMemberName(line, member)) {
        AppendRecordEntry(dialog, (ExpandedInstallFolder(dialog) + member).c_str());
        if (member == kProduct.UninstallerName) g_uninstallerUnpacked = true;
    } else if (FindFailedMemberName(line, member)) {
        if (member == kProduct.UninstallerName) g_uninstallerUnpacked = false;
        if (strncmp(line, "Write error in ", 15) == 0) g_volumeFull = true;
    }
    return 0;
}

int RunFinalOptions(HWND dialog) {
    AddTimeStampLine(dialog, "Final installation options beginning at %s");
    if (IsTicked(dialog, IDC_WHATS_NEW)) {
        const std::string document = ExpandedText(dialog, kProduct.WhatsNewDocument);
        AddOutcomeLine(dialog, OpenWhatsNewDocument(dialog, document.c_str()),
                       "The What's New document has been displayed.",
                       "The What's New document could not be displayed.");
    }
    if (IsTicked(dialog, IDC_DONT_ASK_AGAIN)) {
        SetUpdateListPromptSuppressed(dialog, 1);
        AddProgressLine(dialog,
                        "The subscribe prompt for the e-mail update list has been disabled.");
    }
    if (g_cdRomFlag) {
        AddLine(dialog,
                FormatText("%s was skipped during a CD-ROM installation.", kProduct.AdViewerName));
    } else {
        RunAdViewer(dialog, kProduct.AdViewerGraphic);
        AddLine(dialog,
                FormatText("%s displayed the current registered graphic.", kProduct.AdViewerName));
    }
    AddTimeStampLine(dialog, "Ending at %s");
    return 0;
}
