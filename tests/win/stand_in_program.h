// A stand-in for the programs that the finishing actions start: a copy of
// this test program, placed under the name a test needs. Started while the
// record variable names a file, the copy appends how it was started to that
// file and ends before any test runs, so that a launch that waits for its
// program returns at once.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/test_files_win.h"

namespace stand_in {

// How one copy was started.
struct Start {
    DWORD process = 0;
    std::string program; // its own path
    std::string show;    // the show state, or "default" when left to the system
    std::string commandLine;
};

// For a test's lifetime: a scratch folder for the copies and the record,
// the variable set to that record (the programs a launch starts inherit it).
class Record {
  public:
    Record();
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const std::string& Folder() const { return folder_.path; } // ends in a backslash
    // A copy of this program at path, its folders made as needed.
    bool Place(const std::string& path) const;
    // The starts noted so far, in order.
    std::vector<Start> Starts() const;
    // Waits until the record holds count starts and each of their programs
    // has ended; false when that does not happen within a minute.
    bool AwaitStarts(size_t count) const;

  private:
    test_files::ScratchFolder folder_{"stand-ins"};
    std::string file_;
};

} // namespace stand_in
