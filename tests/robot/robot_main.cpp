// robot.exe: walks the installer through a complete default installation as a
// person would (Next on every page, the agreement ticked, Close at the end),
// saving a screenshot of every page it shows.
//
//   robot walk INSTALLER SHOT_FOLDER [ARGUMENTS...]
//
// Prints one line per page, per message box and per program that the
// installer started (shot, then ended), then where the installation
// went ("INSTALL_FOLDER=..."). Exit status 0 when the installer reached its
// finish page and ended after Close, 1 otherwise.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "robot.h"
#include "started_programs.h"

namespace {

struct PageName {
    int marker; // a control only this page shows
    const char* name;
};

const PageName kPageNames[] = {
    {IDC_WELCOME_TEXT, "welcome"},        {IDC_INFORMATION_TEXT, "information"},
    {IDC_INSTALL_PATH, "install-folder"}, {IDC_AGREE, "agreement"},
    {IDC_OPTIONS_TEXT, "options"},        {IDC_READY_TEXT, "ready"},
    {IDC_PROGRESS_LIST, "progress"},      {IDC_UNPACKED_TEXT, "unpacked"},
    {IDC_UPDATER_TEXT, "updater-offer"},  {IDC_SUBSCRIPTION_TEXT, "subscription"},
    {IDC_FINISH_TEXT, "finish"},
};
const int kPageCount = sizeof kPageNames / sizeof kPageNames[0];

int CurrentPage(InstallerRun& run) {
    std::vector<int> visible = VisiblePageControls(run);
    for (int page = 0; page < kPageCount; ++page)
        for (int id : visible)
            if (id == kPageNames[page].marker) return page;
    return -1;
}

size_t g_messagesShown = 0;

void ReportMessages(InstallerRun& run) {
    for (; g_messagesShown < run.messages.size(); ++g_messagesShown) {
        std::string text = run.messages[g_messagesShown];
        for (char& c : text)
            if (c == '\n') c = ' ';
        printf("message box: %s\n", text.c_str());
    }
}

// Closes what other programs put over the installer; true when there was any.
bool ClearView(InstallerRun& run) {
    const std::vector<std::string> closed = ClearViewOfInstaller(run);
    for (const std::string& caption : closed)
        printf("        closed the window \"%s\" of another program\n", caption.c_str());
    return !closed.empty();
}

void Shoot(InstallerRun& run, const std::string& folder, int page, const std::string& suffix = "") {
    char name[96];
    snprintf(name, sizeof name, "%02d-%s%s.bmp", page, kPageNames[page].name, suffix.c_str());
    // A message box is shot as it stands, over the page it belongs to. A
    // page is shot again when a window came up over it meanwhile.
    const bool clear = suffix.empty();
    bool saved = false;
    for (int tries = 0; tries < 3; ++tries) {
        if (clear) ClearView(run);
        // Let the page's controls finish painting.
        Sleep(150);
        saved = SaveScreenshot(folder + "\\" + name);
        if (!clear || !ClearView(run)) break;
    }
    if (saved)
        printf("page %2d %-15s %s\n", page, kPageNames[page].name, name);
    else
        printf("page %2d %-15s (screenshot failed)\n", page, kPageNames[page].name);
    fflush(stdout);
}

void ShootProgress(InstallerRun& run, const std::string& folder) {
    const std::string name = "06-progress.bmp";
    const std::string path = folder + "\\" + name;
    const std::string draft = path + ".part";
    bool kept = false;
    for (int tries = 0; tries < 400 && CurrentPage(run) == 6 && IsInstallerRunning(run); ++tries) {
        if (SaveScreenshot(draft) && CurrentPage(run) == 6)
            kept = MoveFileExA(draft.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        Sleep(50);
    }
    DeleteFileA(draft.c_str());
    printf("page  6 %-15s %s\n", kPageNames[6].name, kept ? name.c_str() : "(no screenshot)");
    fflush(stdout);
}

// The page's visible controls and the three buttons, as the robot sees them.
void Describe(InstallerRun& run) {
    printf("        controls:");
    for (int id : VisiblePageControls(run))
        printf(" %d", id);
    const struct {
        int id;
        const char* name;
    } buttons[] = {{IDC_NEXT, "Next"}, {IDC_PREVIOUS, "Previous"}, {IDC_QUIT, "Quit"}};
    for (const auto& b : buttons) {
        ButtonState state = GetButtonState(run, b.id);
        printf("  %s %s \"%s\"", b.name, state.enabled ? "on" : "off", state.caption.c_str());
    }
    printf("\n");
    fflush(stdout);
}

// A program that the installer started, shot once its window shows and then
// ended: the walk must end by itself, and the ad viewer would stay a while.
void LookAtAndEnd(const StartedProgram& program, const std::string& folder) {
    std::string name = program.exeName.substr(0, program.exeName.rfind('.'));
    const std::string shot = "11-started-" + name + ".bmp";
    if (WaitForProgramWindow(program.process, kDefaultWaitMs)) {
        Sleep(300); // let it paint
        printf("started program %s %s\n", program.exeName.c_str(),
               SaveScreenshot(folder + "\\" + shot) ? shot.c_str() : "(screenshot failed)");
    } else {
        printf("started program %s (no window)\n", program.exeName.c_str());
    }
    fflush(stdout);
    EndProgram(program.process);
}

// Close runs the final options: their messages are answered, and the
// programs they start are looked at and ended (a document's program must end
// before the installer goes on). Returns whether the installer ended.
bool AwaitEndOfFinalOptions(InstallerRun& run, const std::string& shots) {
    const DWORD installer = run.process.dwProcessId;
    std::set<DWORD> seen;
    auto lookAtNewPrograms = [&] {
        ReportMessages(run);
        for (const StartedProgram& program : ProgramsStartedBy(installer))
            if (seen.insert(program.process).second) LookAtAndEnd(program, shots);
    };
    const DWORD start = GetTickCount();
    bool ended = false;
    while (!(ended = RobotProcessEnded(run)) && GetTickCount() - start < kInstallWaitMs) {
        DismissMessageBoxes(run);
        lookAtNewPrograms();
        Sleep(20);
    }
    lookAtNewPrograms();
    return ended;
}

int Walk(const std::string& installer, const std::string& shots, const std::string& arguments) {
    InstallerRun run;
    int page = -1;
    int boxes = 0;
    // A message box is shot over the page it belongs to before it goes.
    run.onMessageBox = [&](const std::string&) {
        Shoot(run, shots, page < 0 ? 0 : page, "-message-" + std::to_string(++boxes));
    };
    if (!StartInstaller(run, installer, arguments) || !WaitForWizard(run)) {
        fprintf(stderr, "robot: %s\n", run.error.c_str());
        CloseInstaller(run);
        return 1;
    }
    std::string installFolder;
    bool closed = false;
    DWORD pageShownAt = GetTickCount();
    while (IsInstallerRunning(run)) {
        const int shown = CurrentPage(run);
        ReportMessages(run);
        if (shown < 0 || shown == page) {
            // No page stays up this long unattended, the installation's included.
            if (GetTickCount() - pageShownAt > kInstallWaitMs) {
                fprintf(stderr, "robot: stuck on page %d\n", page);
                break;
            }
            DismissMessageBoxes(run);
            Sleep(20);
            continue;
        }
        page = shown;
        pageShownAt = GetTickCount();
        if (page == 2) installFolder = GetControlText(run, IDC_INSTALL_PATH);
        if (page == 3 && !IsControlChecked(run, IDC_AGREE)) ClickControl(run, IDC_AGREE);
        if (page == 6) {
            // The installation moves on by itself and quickly: keep the
            // latest picture taken while the page was still up.
            ShootProgress(run, shots);
            continue;
        }
        Shoot(run, shots, page);
        Describe(run);
        const int button = page == 10 ? IDC_QUIT : IDC_NEXT;
        // Next on the ready page starts the installation, which answers
        // nothing until it is done: watch the page instead.
        if (!ClickControl(run, button, page != 5)) {
            fprintf(stderr, "robot: on the %s page: %s\n", kPageNames[page].name,
                    run.error.c_str());
            break;
        }
        if (page == 10) {
            closed = true;
            break;
        }
        if (!WaitUntil(
                run, [&] { return CurrentPage(run) != page; }, kDefaultWaitMs, "the next page")) {
            fprintf(stderr, "robot: after the %s page: %s\n", kPageNames[page].name,
                    run.error.c_str());
            break;
        }
    }
    // Close runs the final options before the installer ends.
    const bool ended =
        closed ? AwaitEndOfFinalOptions(run, shots) : WaitForInstallerExit(run, kInstallWaitMs);
    ReportMessages(run);
    CloseInstaller(run);
    if (!installFolder.empty()) {
        if (installFolder.back() != '\\') installFolder += '\\';
        printf("INSTALL_FOLDER=%s\n", installFolder.c_str());
    }
    const bool complete = closed && ended;
    printf(complete ? "the installation ran to its end\n"
                    : "the walk stopped before the end of the installation\n");
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::string(argv[1]) != "walk") {
        fprintf(stderr, "usage: robot walk INSTALLER SHOT_FOLDER [ARGUMENTS...]\n");
        return 2;
    }
    std::string arguments;
    for (int i = 4; i < argc; ++i)
        arguments += (arguments.empty() ? "" : " ") + std::string(argv[i]);
    return Walk(argv[2], argv[3], arguments);
}
