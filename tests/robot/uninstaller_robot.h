// The robot's part for the product's uninstaller: starts a command line as
// the list of installed programs does, answers the one question, records
// every message box and reads the closing summary before closing it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct UninstallerRun {
    std::vector<std::string> messages; // message box texts, in order
    std::string headline, summary;     // of the summary dialog; empty when none showed
    DWORD exitCode = STILL_ACTIVE;
    std::string error;
};

// Runs the command line unchanged (CreateProcess parses it as the shell
// does), answers the confirmation with Yes or No and closes every other
// window the uninstaller shows. False when it does not end in time.
bool RunUninstaller(const std::string& commandLine, bool confirm, UninstallerRun& run,
                    DWORD timeoutMs = 60000);
