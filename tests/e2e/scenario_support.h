// What the end-to-end scenarios share: where the installer is, a fixture that
// starts it and always ends it, the machine's folders, and readers for what an
// installation leaves behind (files, registry values, INI values).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "robot.h"

// Unix paths handed over by the runner, as Windows paths.
std::string InstallerExePath();  // TESSARINE_SETUP_EXE
std::string PayloadZipPath();    // TESSARINE_PAYLOAD_ZIP
std::string AgreementTextPath(); // TESSARINE_AGREEMENT_TEXT
std::string HomePageAddress();   // TESSARINE_HOME_PAGE
std::string UnixToWindowsPath(const std::string& unixPath);
// Any other Unix path the runner hands over in an environment variable.
std::string RunnerPath(const char* variable);

// The machine's folders, each ending in a backslash.
std::string ProgramFilesFolder();
std::string AppDataFolder();
std::string WindowsFolder();
std::string TempFolder();
// The folders the product definition builds on them.
std::string DefaultInstallFolder(); // ...\Brightmoss\Tessarine\ under program files
std::string ConfigFolder();         // ...\Brightmoss\ under the application data

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool MakeFolders(const std::string& path); // every level; true when it exists afterwards
// Names of the normal files in a folder (no subfolders), sorted.
std::vector<std::string> FilesIn(const std::string& folder);
std::vector<std::string> FilesMatching(const std::string& pattern);

// Splits text into lines at CR LF. Fails (and says why) when a line ends in a
// bare LF or CR, or the text does not end in CR LF.
::testing::AssertionResult SplitCrLfLines(const std::string& text, std::vector<std::string>& lines);

bool ReadRegistryString(HKEY root, const std::string& key, const std::string& value,
                        std::string& data, DWORD* type = nullptr);
bool RegistryKeyExists(HKEY root, const std::string& key);
std::string ReadIniString(const std::string& file, const std::string& section,
                          const std::string& key);

// True when a process runs whose program file has this name (any case).
bool IsProgramRunning(const std::string& exeName);
// Sets a file's last-write time to a moment the given seconds after base
// (one base for several files makes their times exactly comparable).
bool SetFileAge(const std::string& path, const FILETIME& base, int seconds);
FILETIME FileTimeNow();

// The paragraphs of a text joined by two line feeds.
std::string Paragraphs(const std::vector<std::string>& paragraphs);
// The message boxes every start shows before the wizard: the staleness
// notice, since the build date lies years back.
std::vector<std::string> ExpectedStartupMessages();

// A scenario's installer: started by Launch, ended in any case by TearDown.
class InstallerScenario : public ::testing::Test {
  protected:
    void TearDown() override;
    // Starts the installer and waits for its wizard, checking that the start's
    // notices (ExpectedStartupMessages) came exactly once each before the
    // wizard showed; a fatal failure when the wizard does not appear.
    void Launch(const std::string& arguments = "", const std::string& exePath = "");
    // Clicks a control, failing the scenario when the robot cannot.
    void Click(int id);
    // Next (or Previous) until the page with the given controls shows.
    void NextTo(const std::vector<int>& pageControls);
    void ExpectEnded(DWORD timeoutMs = kDefaultWaitMs);
    // Ends what the installers of this scenario started (the ad viewer, say).
    void EndStartedPrograms();

    InstallerRun run_;
    // Every installer this scenario started: what they started ends with the
    // scenario.
    std::vector<DWORD> installers_;
};

// Page controls of each page, by page index.
extern const std::vector<std::vector<int>> kPageControls;
enum PageIndex {
    kWelcomePage,
    kInformationPage,
    kInstallFolderPage,
    kAgreementPage,
    kOptionsPage,
    kReadyPage,
    kProgressPage,
    kUnpackedPage,
    kUpdaterOfferPage,
    kSubscriptionPage,
    kFinishPage,
};
