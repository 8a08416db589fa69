// Moving unpacked files to their final places by wildcard lists, with the
// installed-file record kept in step. The file system is reached through
// RelocationFiles, so the rules can be driven by a test; the Windows adapter
// supplies the real file search, copy and record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FileMatch {
    std::string name; // the file's own (long) name, as the search returns it
    uint64_t size;
};

struct RelocationFiles {
    virtual ~RelocationFiles() = default;
    // Normal files matching pattern, in the order the search returns them:
    // folders, hidden and system files are never among them.
    virtual std::vector<FileMatch> FindFiles(const std::string& pattern) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // True when both exist and first was written later than second.
    virtual bool IsNewer(const std::string& first, const std::string& second) = 0;
    // Copies, replacing an existing destination. A failed copy leaves no
    // partial file behind and never removes an earlier file it did not touch.
    virtual bool Copy(const std::string& source, const std::string& destination) = 0;
    virtual void Delete(const std::string& path) = 0;
    // Cancels source's record entry and appends destination.
    virtual void RecordMove(const std::string& source, const std::string& destination) = 0;
    virtual std::string ExpandMacros(const std::string& text) = 0;
};

// Moves the files matching one source pattern (expanded). With a wildcard in
// the pattern the destination is a folder; without, it is the new file's
// path. 0 when a copy failed; the matches after it are not processed.
int RelocateMatches(RelocationFiles& files, const std::string& pattern,
                    const std::string& destination, bool newerOnly);

// Runs every "source<tab>destination" entry of a relocation list. Required:
// stops at the first failing entry and returns 0. Newer-only: an existing
// destination is replaced only by a later source, and failures are passed over.
int ApplyRelocationEntries(RelocationFiles& files, const char* list, bool required);
