// The programs that the installer starts (the ad viewer, a browser, the
// program of a document): found by their parent's process id, looked at
// through their windows and ended by their own process id, so that no
// program that stays open can hold up a scenario or a walk.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct StartedProgram {
    DWORD process;
    std::string exeName; // the program file's name without its folder
};

// Running processes that the given process started, in no particular order.
std::vector<StartedProgram> ProgramsStartedBy(DWORD parent);
// Waits until the process shows a visible top-level window; false when the
// time runs out or the process ends first.
bool WaitForProgramWindow(DWORD process, DWORD timeoutMs);
// Ends the process and waits (bounded) until it has gone. True when it is
// gone, also when it had ended already.
bool EndProgram(DWORD process);
