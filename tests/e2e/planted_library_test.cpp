// An installer is run from a download folder that can hold other files. A
// library planted there under the name of a system library must not be
// loaded: neither one that a system library loads late (the theme library,
// loaded when the first window is made) nor the common controls. A load-order
// override makes Wine prefer a library found beside the program, as Windows'
// own search order does.
#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "robot_chooser.h"
#include "scenario_support.h"

namespace {

const char kDownloads[] = "C:\\Downloads\\";
const char* const kPlantedNames[] = {"uxtheme.dll", "comctl32.dll"};

bool SetRegistryString(HKEY root, const std::string& key, const char* name, const char* data) {
    HKEY opened;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const bool set = RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                                    static_cast<DWORD>(lstrlenA(data) + 1)) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return set;
}

// Starts a program in the download folder and waits for it to end.
bool RunToEnd(const std::string& exe, std::string& error) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = "\"" + exe + "\"";
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, kDownloads,
                        &startup, &process)) {
        error = "could not start " + exe;
        return false;
    }
    const bool ended = WaitForSingleObject(process.hProcess, kStartWaitMs) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!ended) error = exe + " did not end";
    return ended;
}

class PlantedLibrary : public InstallerScenario {
  protected:
    void SetUp() override {
        ASSERT_TRUE(MakeFolders(kDownloads));
        const std::string planted = RunnerPath("TESSARINE_PLANTED_LIBRARY");
        ASSERT_FALSE(planted.empty()) << "TESSARINE_PLANTED_LIBRARY is not set";
        for (const char* name : kPlantedNames)
            ASSERT_TRUE(CopyFileA(planted.c_str(), (kDownloads + std::string(name)).c_str(), FALSE))
                << name;
        ASSERT_TRUE(CopyFileA(InstallerExePath().c_str(), Installer().c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(RunnerPath("TESSARINE_UNGUARDED_PROGRAM").c_str(),
                              Unguarded().c_str(), FALSE));
        // Both programs prefer a library found beside them to Wine's own, as
        // Windows' search order does ("n,b"). Wine takes the override from the
        // registry when a program starts; the prefix is the scenario's own.
        for (const char* program : {"TessarineSetup.exe", "unguarded.exe"}) {
            const std::string key =
                std::string("Software\\Wine\\AppDefaults\\") + program + "\\DllOverrides";
            for (const char* name : {"uxtheme", "comctl32"})
                ASSERT_TRUE(SetRegistryString(HKEY_CURRENT_USER, key, name, "native,builtin"));
        }
    }

    static std::string Installer() { return kDownloads + std::string("TessarineSetup.exe"); }
    static std::string Unguarded() { return kDownloads + std::string("unguarded.exe"); }
    static bool Loaded(const char* name) {
        return FileExists(kDownloads + std::string(name) + ".loaded");
    }
};

TEST_F(PlantedLibrary, BesideTheInstallerIsNotLoaded) {
    // Without a guard the plant is loaded: else this scenario would prove nothing.
    std::string error;
    ASSERT_TRUE(RunToEnd(Unguarded(), error)) << error;
    ASSERT_TRUE(Loaded("uxtheme.dll")) << "the planted theme library is not loaded even by a "
                                          "program that does not guard against it";
    ASSERT_TRUE(DeleteFileA((kDownloads + std::string("uxtheme.dll.loaded")).c_str()));

    // The installer's windows and pages, then the folder chooser, which
    // loads the common controls when it first opens; then Quit.
    ASSERT_NO_FATAL_FAILURE(Launch("", Installer()));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kInformationPage]));
    ASSERT_NO_FATAL_FAILURE(NextTo(kPageControls[kInstallFolderPage]));
    ASSERT_NO_FATAL_FAILURE(Click(IDC_BROWSE));
    HWND chooser = nullptr;
    const bool opened = WaitForInstallerDialog(run_, kFolderChooserCaption, chooser);
    for (const char* name : kPlantedNames)
        EXPECT_FALSE(Loaded(name)) << "the installer loaded the planted " << name;
    ASSERT_TRUE(opened) << run_.error;
    EXPECT_TRUE(InstallerHasLoaded(run_, "comctl32.dll")) << "the chooser did not load them";
    ASSERT_TRUE(ClickDialogButton(run_, chooser, IDCANCEL)) << run_.error;
    ASSERT_TRUE(WaitForDialogClosed(run_, chooser)) << run_.error;
    ASSERT_NO_FATAL_FAILURE(Click(IDC_QUIT));
    ASSERT_NO_FATAL_FAILURE(ExpectEnded());
}

} // namespace
