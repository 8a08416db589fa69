// The ZIP archive reader: extracts every member of one archive into one folder,
// reporting each step as a progress line.
#pragma once

// Receives each progress line; the text is valid only during the call.
struct ProgressSink {
    void (*send)(void* context, const char* line);
    void* context;
    // Called after each piece of output written (at most 32 KiB), so that a
    // long member lets the sink show what it has; may be null.
    void (*tick)(void* context);
};

// Returns the reader's graded result code (0 all well, 1 warning, ... 51).
// progress may be null: then no line is sent.
int ExtractArchive(const char* archivePath, const char* destinationFolder,
                   const ProgressSink* progress);

// Whether ExtractArchive installs handlers that end the process with exit
// status 0 on an interrupt, a termination request or a segmentation fault.
// Without a call they are installed in the Windows build only; tools, tests and
// fuzz targets keep them off, so that a crash is never taken for success.
void SetExitOnSignals(bool enabled);
