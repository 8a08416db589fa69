#pragma once
#include <windows.h>

// Appends a status line to the progress list (133) and scrolls it into view.
// The list is drawn at once, unless it was drawn less than a display frame
// ago: then the line is drawn with a later one, by TickProgressList, or by
// FlushProgressList, whichever comes first.
void AddProgressLine(HWND dialog, const char* text);

// Draws the lines held back once a frame has passed since the last drawing;
// called while long work goes on (the unpacker's output pieces).
void TickProgressList();
// Draws the lines held back now: at the end of a step, before a message box.
void FlushProgressList();

// For tests: the clock that frames are measured by, in seconds (null restores
// the performance counter's).
using ProgressListClock = double (*)();
void SetProgressListClock(ProgressListClock clock);

// A message box for the user, then the same text as a progress line; an
// unattended installation shows no box, and the line (in the log) is all.
void TellUser(HWND owner, HWND dialog, const char* text);
