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

// The answer to the uninstaller's one question.
enum class Confirmation { Yes, No };

// Runs the command line unchanged (CreateProcess parses it as the shell
// does), gives the answer to the confirmation and closes every other window
// the uninstaller shows. False when it does not end in time.
bool RunUninstaller(const std::string& commandLine, Confirmation answer, UninstallerRun& run,
                    DWORD timeoutMs = 60000);
