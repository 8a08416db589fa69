/*
 * Moves files by a list: each entry is split, its macros are expanded, and its matches are copied,
 * recorded and only then deleted. A failed copy thus leaves the source and its record entry alone.
 */
#include "install/relocation.h"

#include "config/path_macros.h"
#include "install/list_entries.h"
#include "install/path_text.h"

int RelocateMatches(RelocationFiles& files, const std::string& pattern,
                    const std::string& destination, bool newerOnly) {
    const bool wildcard = HasWildcard(pattern);
    const std::string sourceFolder = FolderPart(pattern);
    const std::string destinationFolder = WithFinalBackslash(destination);

    for (const FileMatch& match : files.FindFiles(pattern)) {
        if (match.size == 0) continue; // empty files stay where they are
        const std::string source = wildcard ? sourceFolder + match.name : pattern;
        const std::string target = wildcard ? destinationFolder + match.name : destination;
        // A file moved onto itself would be deleted after the copy.
        if (SamePathIgnoringCase(source, target)) continue;
        // A missing target is still filled in newer-only mode; with equal write times the source
        // stays where it is.
        if (newerOnly && files.Exists(target) && !files.IsNewer(source, target)) continue;
        // Matches moved before the failure stay moved; nothing is rolled back.
        if (!files.Copy(source, target)) return 0;
        files.RecordMove(source, target);
        files.Delete(source);
    }
    return 1;
}

int ApplyRelocationEntries(RelocationFiles& files, const char* list, bool required) {
    for (const std::string& entry : SplitListEntries(list)) {
        std::string sourceTemplate, destinationTemplate;
        if (!SplitEntryFields(entry, '\t', sourceTemplate, destinationTemplate)) continue;
        const std::string source = files.ExpandMacros(sourceTemplate);
        const std::string destination = files.ExpandMacros(destinationTemplate);
        // Without required, a failed copy ends only this entry's remaining matches, and the next
        // entry still runs.
        const int moved = RelocateMatches(files, source, destination, !required);
        if (required && !moved) return 0;
    }
    return 1;
}
