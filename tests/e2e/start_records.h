// What the programs that the installer starts note about their start (the
// product's start record, see product/programs/start_record.h), read back by
// the scenarios: which program ran, with which command line, show state and
// priority class. The record's lines are UTF-8; the texts come here in the
// ANSI code page, as the scenarios' own paths are.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "robot.h"

struct StartRecord {
    DWORD process = 0;
    std::string program;     // the started program's own path
    std::string show;        // the show state asked for, or "default"
    DWORD priority = 0;      // the priority class it runs in
    std::string commandLine; // as the program received it
};

// Points the record of every program started from now on (the installer
// hands its environment down) at an empty file; returns the file's path.
std::string UseFreshStartRecord();
std::vector<StartRecord> ReadStartRecords(const std::string& file);
// Waits (bounded) until the record holds more than `index` starts and returns
// that one in `record`.
bool WaitForStart(const std::string& file, size_t index, StartRecord& record,
                  DWORD timeoutMs = kDefaultWaitMs);
// Paths compare without regard to case, as the file system does.
bool SamePath(const std::string& a, const std::string& b);

// The stand-in for outside programs (TESSARINE_STARTED_PROGRAM), copied to
// `path`, its folders made as needed.
bool PlaceStartedProgram(const std::string& path);
