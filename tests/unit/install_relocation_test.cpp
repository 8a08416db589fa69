// The relocation rules over a file system held in memory.
#include "install/relocation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "install/path_text.h"

namespace {

// Stands in for the disk so that RelocateMatches and ApplyRelocationEntries can be run and
// watched. A test fills files and failingCopies, makes the call, then compares the return value,
// the log and the files left over. A successful move shows up as copy, record, delete, in that
// order, so a source goes only once its copy exists and the record names the new place. Each
// scenario starts with a MemoryFiles of its own.
struct MemoryFile {
    uint64_t size;
    // Only compared for order, so small numbers will do; a larger one is later.
    int time;
};

// Files by full path; a search matches "folder\*.ext" and exact names, and a
// copy fails for destinations listed in failingCopies.
struct MemoryFiles : RelocationFiles {
    // The map sorts paths by byte, which fixes the order of search results and therefore of the
    // expected logs: "B.HTM" comes before "a.htm". Keys differ by letter case, although Matches
    // ignores it in names.
    std::map<std::string, MemoryFile> files;
    // Full destination paths, compared exactly, letter case included.
    std::vector<std::string> failingCopies;
    std::vector<std::string> log; // every change, in order

    // The folder must be equal to the letter, so files in subfolders do not match; only the name
    // is compared without case.
    static bool Matches(const std::string& pattern, const std::string& path) {
        const std::string folder = FolderPart(pattern);
        if (FolderPart(path) != folder) return false;
        const std::string name = path.substr(folder.size());
        const std::string mask = pattern.substr(folder.size());
        // A star counts only at the start of the mask, and the rest is a plain suffix. For "*.HTM"
        // the last 4 characters of "a.htm" are compared with ".HTM". The length is tested first,
        // since a shorter name would make the subtraction wrap and substr throw.
        if (mask.rfind("*", 0) == 0)
            return name.size() >= mask.size() - 1 &&
                   SamePathIgnoringCase(name.substr(name.size() - (mask.size() - 1)),
                                        mask.substr(1));
        return SamePathIgnoringCase(name, mask);
    }
    std::vector<FileMatch> FindFiles(const std::string& pattern) override {
        std::vector<FileMatch> found;
        // Matches carry the bare name, so the caller has to put the folder in front again. The
        // list is complete before the caller changes a file, so its copies and deletions cannot
        // disturb the search.
        for (const auto& [path, file] : files) {
            if (Matches(pattern, path))
                found.push_back({path.substr(FolderPart(path).size()), file.size});
        }
        return found;
    }
    bool Exists(const std::string& path) override { return files.count(path) != 0; }
    bool IsNewer(const std::string& first, const std::string& second) override {
        // Both files must exist before their times are read: indexing the map with a missing path
        // would add a file. Equal times are not newer, and neither is a file without a
        // counterpart, so the missing destination has to be noticed through Exists.
        return Exists(first) && Exists(second) && files[first].time > files[second].time;
    }
    bool Copy(const std::string& source, const std::string& destination) override {
        for (const std::string& failing : failingCopies) {
            // A failing copy leaves the files untouched and logs only the destination.
            if (failing == destination) {
                log.push_back("copy failed " + destination);
                return false;
            }
        }
        // Size and time travel with the copy, and whatever stood at the destination is replaced.
        files[destination] = files[source];
        log.push_back("copy " + source + " > " + destination);
        return true;
    }
    void Delete(const std::string& path) override {
        files.erase(path);
        log.push_back("delete " + path);
    }
    void RecordMove(const std::string& source, const std::string& destination) override {
        log.push_back("record " + source + " > " + destination);
    }
    std::string ExpandMacros(const std::string& text) override {
        std::string out = text;
        const std::string macro = "%%INSTALLPATH%%";
        // Searches from the start after each replacement; this ends because the inserted path does
        // not contain the macro.
        for (size_t at; (at = out.find(macro)) != std::string::npos;)
            out.replace(at, macro.size(), "C:\\T\\");
        return out;
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST(InstallRelocation, WildcardMovesEachMatchIntoTheFolder) {
    MemoryFiles fs;
    fs.files = {{"C:\\T\\a.htm", {10, 1}}, {"C:\\T\\B.HTM", {10, 1}}, {"C:\\T\\c.txt", {10, 1}}};
    // The folder is given without a closing backslash, yet the files must land inside "html".
    // "B.HTM" and "a.htm" both match, whatever their case.
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\*.HTM", "C:\\T\\html", false), 1);
    EXPECT_EQ(fs.log, (Log{"copy C:\\T\\B.HTM > C:\\T\\html\\B.HTM",
                           "record C:\\T\\B.HTM > C:\\T\\html\\B.HTM", "delete C:\\T\\B.HTM",
                           "copy C:\\T\\a.htm > C:\\T\\html\\a.htm",
                           "record C:\\T\\a.htm > C:\\T\\html\\a.htm", "delete C:\\T\\a.htm"}));
    EXPECT_EQ(fs.files.count("C:\\T\\c.txt"), 1u);
}

TEST(InstallRelocation, SingleFileGoesToTheExactDestination) {
    MemoryFiles fs;
    fs.files = {{"C:\\T\\VORNUNIN.EXE", {5, 1}}, {"C:\\W\\VORNUNIN.EXE", {3, 9}}};
    // Without a wildcard the destination is a full file name, not a folder. The file already there
    // is later, 9 against 1, and is still overwritten.
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\VORNUNIN.EXE", "C:\\W\\VORNUNIN.EXE", false), 1);
    EXPECT_EQ(fs.log, (Log{"copy C:\\T\\VORNUNIN.EXE > C:\\W\\VORNUNIN.EXE",
                           "record C:\\T\\VORNUNIN.EXE > C:\\W\\VORNUNIN.EXE",
                           "delete C:\\T\\VORNUNIN.EXE"}));
    EXPECT_EQ(fs.files["C:\\W\\VORNUNIN.EXE"].size, 5u); // the newer-only rule is not applied
}

// An empty file is passed over, and a search that finds nothing, with or without a wildcard, is a
// success and not an error.
TEST(InstallRelocation, EmptyFilesAndNoMatchesChangeNothing) {
    MemoryFiles fs;
    fs.files = {{"C:\\T\\empty.htm", {0, 1}}};
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\*.htm", "C:\\T\\html\\", false), 1);
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\*.gif", "C:\\T\\html\\", false), 1);
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\missing.exe", "C:\\W\\missing.exe", false), 1);
    EXPECT_TRUE(fs.log.empty());
}

// The source has time 5 and meets destinations of time 1, 5 and 9; only the first is replaced.
// Keeping the destination is no failure, so the result stays 1.
TEST(InstallRelocation, NewerOnlyReplacesOnlyAnOlderDestination) {
    struct Row {
        const char* name;
        bool destinationExists;
        int destinationTime;
        bool moved;
    };
    const Row rows[] = {
        {"no destination yet", false, 0, true},
        {"older destination replaced", true, 1, true},
        {"same time kept", true, 5, false},
        {"later destination kept", true, 9, false},
    };
    for (const Row& row : rows) {
        MemoryFiles fs;
        fs.files["C:\\T\\toplevel\\a.toplevel"] = {4, 5};
        if (row.destinationExists) fs.files["C:\\C\\a.toplevel"] = {2, row.destinationTime};
        EXPECT_EQ(RelocateMatches(fs, "C:\\T\\toplevel\\*.toplevel", "C:\\C\\", true), 1)
            << row.name;
        EXPECT_EQ(fs.files.count("C:\\T\\toplevel\\a.toplevel") == 0, row.moved) << row.name;
        EXPECT_EQ(fs.log.empty(), !row.moved) << row.name; // a kept source leaves the record alone
    }
}

// The matches come as a, b, c. The first stays moved, the second fails and keeps its source, and
// the third is never tried; nothing is rolled back.
TEST(InstallRelocation, FailedCopyStopsTheEntryAfterEarlierMoves) {
    MemoryFiles fs;
    fs.files = {{"C:\\T\\a.htm", {1, 1}}, {"C:\\T\\b.htm", {1, 1}}, {"C:\\T\\c.htm", {1, 1}}};
    fs.failingCopies = {"C:\\T\\html\\b.htm"};
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\*.htm", "C:\\T\\html\\", false), 0);
    EXPECT_EQ(fs.log, (Log{"copy C:\\T\\a.htm > C:\\T\\html\\a.htm",
                           "record C:\\T\\a.htm > C:\\T\\html\\a.htm", "delete C:\\T\\a.htm",
                           "copy failed C:\\T\\html\\b.htm"}));
    EXPECT_EQ(fs.files.count("C:\\T\\b.htm"), 1u);
    EXPECT_EQ(fs.files.count("C:\\T\\c.htm"), 1u);
}

TEST(InstallRelocation, AFileIsNeverMovedOntoItself) {
    MemoryFiles fs;
    fs.files = {{"C:\\T\\a.htm", {1, 1}}};
    // The target differs from the source only in letter case, which is the same file on Windows.
    // Copying and then deleting would lose it, so nothing may be logged.
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\*.htm", "c:\\t\\", false), 1);
    EXPECT_EQ(RelocateMatches(fs, "C:\\T\\a.htm", "C:\\T\\A.HTM", false), 1);
    EXPECT_EQ(fs.files.count("C:\\T\\a.htm"), 1u);
    EXPECT_TRUE(fs.log.empty());
}

// The entry without a tab is skipped in both modes and does not count as a failure, the empty
// entry behind it adds nothing, and the doubled tab still parses.
TEST(InstallRelocation, ListModes) {
    const char list[] = "%%INSTALLPATH%%*.htm\t%%INSTALLPATH%%html\\;"
                        "no tab here;;"
                        "%%INSTALLPATH%%*.gif\t\t%%INSTALLPATH%%html\\;"
                        "%%INSTALLPATH%%*.dll\t%%INSTALLPATH%%theme\\;";
    struct Row {
        const char* name;
        bool required;
        int result;
        Log copies;
    };
    const Row rows[] = {
        {"required stops at the failing entry",
         true,
         0,
         {"copy C:\\T\\a.htm > C:\\T\\html\\a.htm", "copy failed C:\\T\\html\\b.gif"}},
        {"optional goes on and succeeds",
         false,
         1,
         {"copy C:\\T\\a.htm > C:\\T\\html\\a.htm", "copy failed C:\\T\\html\\b.gif",
          "copy C:\\T\\c.dll > C:\\T\\theme\\c.dll"}},
    };
    for (const Row& row : rows) {
        MemoryFiles fs;
        fs.files = {{"C:\\T\\a.htm", {1, 1}}, {"C:\\T\\b.gif", {1, 1}}, {"C:\\T\\c.dll", {1, 1}}};
        // The middle entry fails, so the ".dll" entry behind it tells the two modes apart.
        fs.failingCopies = {"C:\\T\\html\\b.gif"};
        EXPECT_EQ(ApplyRelocationEntries(fs, list, row.required), row.result) << row.name;
        Log copies;
        // The prefix also takes in the "copy failed" lines, so the attempts that failed are
        // compared too.
        for (const std::string& line : fs.log)
            if (line.rfind("copy", 0) == 0) copies.push_back(line);
        EXPECT_EQ(copies, row.copies) << row.name;
    }
}
