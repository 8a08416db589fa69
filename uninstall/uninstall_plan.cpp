/*
 * Turns the text of an installed-file list into a plan of what to remove, keep or refuse, working
 * on strings alone and deleting nothing. PlanUninstall has ReadEntries sort the lines into
 * candidates, checks that the list belongs to this product and lies in the folder it names, and
 * hands the candidates to a Planner. The Planner judges each by where its path lies, and works out
 * the folders last, since they depend on what was accepted before. Paths are brought to one form
 * by NormalisePath before they are compared; an empty string stands for a path that is unknown or
 * was rejected, and the folder tests match nothing against it.
 */
#include "uninstall/uninstall_plan.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "install/civil_date.h"
#include "install/group_commands.h"
#include "install/path_text.h"
#include "install/record_lines.h"
#include "install/uninstall_entry.h"
#include "install/windows_names.h"

namespace {

const char kShortcutExtension[] = ".lnk";
// Stands for the install folder at the start of a group item's path; AddGroup puts the real folder
// in its place.
const char kInstallPathMacro[] = "%%INSTALLPATH%%";
// Characters that no file name holds (the separators aside).
const char kForbiddenInPath[] = "*?\"<>|";
// And those that would change a DDE command's meaning besides.
const char kForbiddenInGroupName[] = "\\/:*?\"<>|[](),";
// Counted in bytes of UTF-8, not in characters.
const size_t kLongestGroupName = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
    // For text that is all blanks the first loop reaches the end, the second does not run, and the
    // result is empty.
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool Same(const std::string& a, const std::string& b) { return SameUtf8PathIgnoringCase(a, b); }

// Only ASCII words are looked for at a position, so a byte-wise look is
// safe: no byte of a UTF-8 sequence is ASCII.
bool StartsWithIgnoringCase(const std::string& text, size_t at, const std::string& word) {
    // The length is tested first because substr throws when its start lies past the end of the
    // text.
    return text.size() >= at + word.size() && Same(text.substr(at, word.size()), word);
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& word) {
    // Without this test the subtraction below would wrap around for a text shorter than the word.
    return text.size() >= word.size() &&
           StartsWithIgnoringCase(text, text.size() - word.size(), word);
}

// True for ".", ".." and any other mix of dots and blanks, and for an empty string as well, so
// callers deal with empty names before they ask.
bool IsDotStep(const std::string& step) {
    return step.find_first_not_of(". ") == std::string::npos;
}

// A list of paths without repeats, letter case ignored, that stays quick for
// a record of many thousand lines.
class PathList {
  public:
    // Paths already in the vector are keyed at once, so they are not added again. The list writes
    // through the reference: the vector must be constructed before it and must outlive it.
    explicit PathList(std::vector<std::string>& paths) : paths_(paths) {
        for (const std::string& path : paths)
            keys_.insert(FoldedUtf8Path(path));
    }
    void Add(const std::string& path) {
        // The first spelling of a path is the one kept, in the order of arrival; a later one that
        // differs in case alone is dropped.
        if (keys_.insert(FoldedUtf8Path(path)).second) paths_.push_back(path);
    }

  private:
    std::vector<std::string>& paths_;
    std::set<std::string> keys_;
};

// Counts separators, which is enough to order a folder against those inside it: "C:\A" has 1 and
// "C:\A\B" has 2.
size_t Depth(const std::string& path) { return std::count(path.begin(), path.end(), '\\'); }

// A tag is a run of upper-case letters and a colon; a drive letter is not one.
std::string TagOf(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && text[at] >= 'A' && text[at] <= 'Z')
        ++at;
    // "AB:x" gives "AB:", while "C:\A" stops after one letter and gives an empty tag, so an
    // untagged path is not cut at its drive.
    if (at < 2 || at >= text.size() || text[at] != ':') return std::string();
    return text.substr(0, at + 1);
}

// Days since 1970-01-01 of a civil date (negative before it).
long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the end of a year; January and
    // February belong to the year before.
    const long long y = month <= 2 ? year - 1 : year;
    // Division truncates towards zero, so negative years are shifted first: -1 becomes -400 and
    // falls in era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    // Turns the month, with March as 0, into the days before it: March gives 0, April (153 + 2) /
    // 5 = 31.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the era is 4, its year 369 and the day of that year 306, so the sum is 584388
    // + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Does not check the length of the text: the caller must have made sure that at + count lies
// within it. When it fails, value holds whatever was read up to then.
bool ReadDigits(const std::string& text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// One line of the record that waits for the Planner's verdict. The number counts from 1, for
// messages and for sorting the refusals, and the text is what follows the tag.
struct Candidate {
    int number;
    std::string text;
    std::string target; // of a shortcut: the LINKITEMPATH: line that follows it
    // Set when a second program line follows the shortcut; AddLink then refuses the shortcut as a
    // whole.
    bool ambiguous = false;
};

// What ReadEntries gathers, still unchecked as paths. The have flags are kept apart from the
// strings because a tag with nothing after it still counts as given, and a second one is an error
// all the same.
struct RecordEntries {
    std::string installPath, application;
    bool haveInstallPath = false, haveApplication = false, haveGroup = false;
    std::vector<Candidate> files, folders, links, groups;
    std::vector<RefusedLine> refused;
};

// The record's lines as the installer writes them: the title, the time
// stamp, then live entries, comments and cancelled entries, empty lines.
bool ReadEntries(const std::string& text, RecordEntries& entries, std::string& fault) {
    // A NUL byte shows binary data, or text in an encoding such as UTF-16; it is looked for before
    // the text is split into lines.
    if (text.find('\0') != std::string::npos) {
        fault = "it is not a text file";
        return false;
    }
    const std::vector<RecordLine> lines = SplitRecordLines(text);
    if (lines.empty() ||
        std::all_of(lines.begin(), lines.end(), [](const RecordLine& l) { return l.empty; })) {
        fault = "it is empty";
        return false;
    }
    // Title and time stamp carry the flag of cancelled lines. They are checked by position here,
    // and the loop below starts after them.
    if (lines[0].empty || lines[0].flag != kRecordCancelledFlag || lines[0].text != kRecordTitle) {
        fault = "it does not begin with the title of an installed-file list";
        return false;
    }
    StampTime stamp;
    if (lines.size() < 2 || lines[1].empty || lines[1].flag != kRecordCancelledFlag ||
        !ParseTimeStamp(lines[1].text, stamp)) {
        fault = "its second line is not the time of an installation";
        return false;
    }
    bool afterLink = false; // the last live line belongs to a shortcut
    for (size_t i = 2; i < lines.size(); ++i) {
        const RecordLine& line = lines[i];
        const int number = static_cast<int>(i) + 1;
        const std::string where = "line " + std::to_string(number);
        // Skipping leaves afterLink as it was, so a comment between a shortcut and its program
        // line does not part the two.
        if (line.empty || line.flag == kRecordCancelledFlag) continue;
        if (line.flag != kRecordLiveFlag) {
            fault = where + " begins with neither a blank nor \";\"";
            return false;
        }
        const std::string tag = TagOf(line.text);
        // Without a tag nothing is cut off, and the value is the whole line.
        const std::string value = line.text.substr(tag.size());
        const Candidate candidate = {number, value, "", false};
        const bool linkLine = tag == kRecordTagLinkPath || tag == kRecordTagLinkDescription ||
                              tag == kRecordTagLinkItemPath;
        if (tag.empty()) {
            entries.files.push_back(candidate);
        } else if (tag == kRecordTagInstallPath || tag == kRecordTagApplication) {
            const bool install = tag == kRecordTagInstallPath;
            bool& have = install ? entries.haveInstallPath : entries.haveApplication;
            if (have) {
                // A second install folder or product makes the whole list doubtful and ends the
                // reading, whereas a second group name below costs just its own line.
                fault = where +
                        (install ? " names a second install folder" : " names a second product");
                return false;
            }
            have = true;
            (install ? entries.installPath : entries.application) = value;
        } else if (tag == kRecordTagIniFile) {
            // Treated like an untagged file; whether it may go is decided by its place, in
            // Planner::AddFile.
            entries.files.push_back(candidate);
        } else if (tag == kRecordTagMkdir) {
            entries.folders.push_back(candidate);
        } else if (tag == kRecordTagLinkPath) {
            entries.links.push_back(candidate);
        } else if (tag == kRecordTagLinkItemPath) {
            // back() is valid here because afterLink is set only while there is a shortcut in the
            // list.
            Candidate* link = afterLink ? &entries.links.back() : nullptr;
            if (link == nullptr) {
                entries.refused.push_back({number, value, "it follows no shortcut's line"});
            } else if (!link->target.empty() || link->ambiguous) {
                // Two programs for one shortcut: which it starts is unknown.
                link->ambiguous = true;
                entries.refused.push_back({number, value, "its shortcut names a second program"});
            } else {
                // An empty value leaves the target empty, so a further program line can still fill
                // it.
                link->target = value;
            }
        } else if (tag == kRecordTagGroupName) {
            // The first name is taken and later ones are refused, so groups holds one candidate at
            // most.
            if (entries.haveGroup)
                entries.refused.push_back({number, value, "the list names its program group once"});
            else
                entries.groups.push_back(candidate);
            entries.haveGroup = true;
        } else if (tag != kRecordTagLinkDescription) {
            // An unknown tag fails the whole list instead of being skipped, since nothing here can
            // tell what the entry stands for.
            fault = where + " holds the unknown entry " + tag;
            return false;
        }
        // A description line is not stored, but it keeps the link open for the program line after
        // it. A live line of another kind closes it, so a program line directly after a file's
        // line is refused.
        afterLink = linkLine && !entries.links.empty();
    }
    if (!entries.haveInstallPath) {
        fault = "it names no install folder";
        return false;
    }
    if (!entries.haveApplication) {
        fault = "it names no product";
        return false;
    }
    return true;
}

// Sorts candidates into the plan by comparing their paths with the folders of the context. Call
// the Add methods first and PlanFolders once after them: it relies on the folders they collected
// and on whether a setting was planned. The two machine-folder tests depend on the constructor
// alone and may be asked at any time.
class Planner {
  public:
    Planner(const UninstallContext& context, UninstallPlan& plan, const std::string& install)
        : context_(context), plan_(plan), install_(install) {
        // The context's paths take the same form as the record's, so that plain comparison works.
        // One that is missing or unusable becomes empty, which the tests below take as not known.
        windowsUninstaller_ =
            NormalisePath(FolderPrefix(context.windowsFolder) + context.uninstallerName);
        ownPath_ = NormalisePath(context.ownPath);
        configFolder_ = NormalisePath(context.configFolder);
        configSubfolder_ = NormalisePath(context.configSubfolder);
        profileFile_ = NormalisePath(context.profileFile);
        // Without a program-files folder or a maker's name this stays empty, and PlanFolders does
        // not climb above the install folder on the maker's account.
        const std::string programFiles = NormalisePath(context.programFilesFolder);
        if (!programFiles.empty() && !context.makerFolderName.empty())
            makerFolder_ = NormalisePath(FolderPrefix(programFiles) + context.makerFolderName);
        for (const std::string& folder : context.linkFolders)
            if (!NormalisePath(folder).empty()) linkFolders_.push_back(NormalisePath(folder));
        for (const std::string& folder : context.protectedFolders)
            if (!NormalisePath(folder).empty()) protected_.push_back(NormalisePath(folder));
        for (const std::string& folder : context.systemFolders)
            if (!NormalisePath(folder).empty()) system_.push_back(NormalisePath(folder));
        // A stale record never reaches into the registered installation's folder.
        const std::string registered = NormalisePath(context.registeredRecord);
        // Set for a record other than the registered one; for the registered record it stays
        // empty, and IsRegisteredInstallations is false for every path.
        if (!context.registered && !registered.empty() && !ParentOf(registered).empty())
            registeredInstall_ = ParentOf(registered);
    }

    // True when the path belongs to the registered installation's folder,
    // which lies inside this record's install folder.
    bool IsRegisteredInstallations(const std::string& path) const {
        return !registeredInstall_.empty() && SameOrInside(path, registeredInstall_);
    }

    void AddFile(const Candidate& c) {
        // A bare name is not an absolute path, so this has to come before Checked, which would
        // list it as refused.
        if (Same(c.text, context_.recordName)) return; // the record, by its bare name
        const std::string path = Checked(c);
        if (path.empty() || Same(path, plan_.recordPath)) return; // the record goes last
        // Asked before the install folder, because a registered installation nested in it would
        // pass that test too and lose its files.
        if (IsRegisteredInstallations(path)) return kept_.Add("the file " + path);
        // Files in the install folder do not go through Shared: even a record that is not the
        // registered one may plan those of its own folder.
        if (IsInsideFolder(path, install_)) return AddOwnOrFile(path);
        if (Same(path, windowsUninstaller_))
            return Shared("the uninstaller " + path, [&] { AddOwnOrFile(path); });
        if (IsSetting(path))
            return Shared("the setting " + path, [&] {
                // Tells PlanFolders that the settings folders are to be planned as well.
                usesConfig_ = true;
                files_.Add(path);
            });
        // Neighbouring files in the configuration folder are refused like other outside paths, but
        // with a more exact reason.
        if (!configFolder_.empty() && IsInsideFolder(path, configFolder_))
            return Refuse(c, "it lies in the maker's folder but not among this product's settings");
        Refuse(c, "it lies outside the installation's folders");
    }

    void AddFolder(const Candidate& c) {
        const std::string path = Checked(c);
        if (path.empty()) return;
        // Kept in both directions: a folder inside the registered installation, and one that holds
        // it. With no such installation both tests are false.
        if (IsRegisteredInstallations(path) || IsInsideFolder(registeredInstall_, path))
            return kept_.Add("the folder " + FolderPrefix(path));
        // Collected, not planned yet; PlanFolders adds the levels between it and the install
        // folder.
        if (SameOrInside(path, install_)) return candidates_.Add(path);
        // A folder around the install folder: with the installation in "C:\A\B", a line for "C:\A"
        // ends up here.
        if (IsInsideFolder(install_, path))
            return Shared("the folder " + FolderPrefix(path), [&] { namedParents_.Add(path); });
        if (!configSubfolder_.empty() && SameOrInside(path, configSubfolder_))
            return Shared("the settings folder " + FolderPrefix(path), [&] {
                usesConfig_ = true;
                candidates_.Add(path);
            });
        Refuse(c, "it lies outside the installation's folders");
    }

    void AddLink(const Candidate& c) {
        const std::string path = Checked(c);
        if (path.empty()) return;
        // The shortcut must lie directly in one of the link folders; one in a subfolder of them is
        // refused.
        const std::string parent = ParentOf(path);
        const bool inLinkFolder =
            std::any_of(linkFolders_.begin(), linkFolders_.end(),
                        [&](const std::string& f) { return Same(parent, f); });
        if (!inLinkFolder || !EndsWithIgnoringCase(path, kShortcutExtension))
            return Refuse(c, "it is not a shortcut in the desktop or Start menu folder");
        if (c.ambiguous) return Refuse(c, "the list names two programs for it");
        // The shortcut's own place is shared with other programs, so the list must also name a
        // target inside the install folder.
        const std::string target = NormalisePath(c.target);
        if (target.empty() || !IsInsideFolder(target, install_))
            return Refuse(c, "the list does not name a program of this installation for it");
        Shared("the shortcut " + path, [&] {
            // Repeats are dropped by path, ignoring case, and the first target stands. PathList
            // holds plain strings, so links need their own set of keys.
            if (linkKeys_.insert(FoldedUtf8Path(path)).second)
                plan_.links.push_back({path, target});
        });
    }

    void AddGroup(const Candidate& c) {
        if (!IsUsableGroupName(c.text))
            return Refuse(c, "it is not a name that a program group can have");
        // Compared byte for byte, letter case included, unlike the paths.
        if (c.text != context_.groupName)
            return Refuse(c, "it is not the name of " + context_.productName + "'s program group");
        // If the programs folder is unknown, FolderPrefix leaves it empty, the bare name is no
        // absolute path, and the result is empty.
        const std::string folder = NormalisePath(FolderPrefix(context_.programsFolder) + c.text);
        if (folder.empty()) return Refuse(c, "the Start menu's programs folder is not known");
        Shared("the program group " + c.text, [&] {
            plan_.groupName = c.text;
            plan_.groupFolder = folder;
            // The links come from the context's item list; the record supplies just the group's
            // name.
            for (const GroupItemEntry& item : ParseGroupItemList(context_.groupItemList.c_str())) {
                std::string target = item.path;
                // With the install folder "C:\P", the macro followed by "\a.exe" becomes
                // "C:\P\\a.exe", and NormalisePath below folds the doubled separator.
                if (target.compare(0, strlen(kInstallPathMacro), kInstallPathMacro) == 0)
                    target = FolderPrefix(install_) + target.substr(strlen(kInstallPathMacro));
                target = NormalisePath(target);
                const std::string link =
                    NormalisePath(FolderPrefix(folder) + item.description + kShortcutExtension);
                // An item whose name could lead out of the group's folder is no item.
                if (!target.empty() && !link.empty() && Same(ParentOf(link), folder))
                    plan_.groupLinks.push_back({link, target});
            }
        });
    }

    // The folders of the record and those around them that the installation
    // made, deepest first, the machine's own folders left out.
    void PlanFolders() {
        std::vector<std::string> folders;
        PathList planned(folders);
        // The install folder is a candidate even if the record has no line for it.
        candidates_.Add(install_);
        // Settings folders come in only when a setting or a settings folder was accepted. An
        // unknown one is an empty string here, which IsMachineFolder sorts out below.
        if (usesConfig_) {
            candidates_.Add(configSubfolder_);
            planned.Add(configFolder_);
        }
        for (const std::string& candidate : candidateFolders_) {
            // Up to the folder that the installation put them in, no further.
            const std::string top = SameOrInside(candidate, install_) ? install_ : configSubfolder_;
            // For "C:\A\B\C" in an installation at "C:\A" this plans "C:\A\B\C", "C:\A\B" and
            // "C:\A", then stops at "C:\", which is outside the top folder.
            for (std::string folder = candidate; !folder.empty() && SameOrInside(folder, top);
                 folder = ParentOf(folder))
                planned.Add(folder);
        }
        // In the program-files folder every level up to the maker's folder
        // is the maker's; the maker's other folders there are its products'.
        if (!makerFolder_.empty() && IsInsideFolder(install_, makerFolder_))
            for (std::string folder = ParentOf(install_); SameOrInside(folder, makerFolder_);
                 folder = ParentOf(folder))
                planned.Add(folder);
        // Folders around the installation that the record itself names, as AddFolder collected
        // them.
        for (const std::string& folder : parentFolders_)
            planned.Add(folder);
        // Filtered after everything is gathered, so the rule holds whichever way a folder came in.
        folders.erase(std::remove_if(folders.begin(), folders.end(),
                                     [&](const std::string& f) { return IsMachineFolder(f); }),
                      folders.end());
        // An inner folder has to be gone before the one around it can be empty. Folders of equal
        // depth keep the order in which they were added.
        std::stable_sort(
            folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
        plan_.folders = folders;
    }

    // Looks the opposite way from IsMachineFolder: here the folder lies in a listed one, there it
    // is or holds one.
    bool IsInSystemFolder(const std::string& folder) const {
        return std::any_of(system_.begin(), system_.end(),
                           [&](const std::string& s) { return SameOrInside(folder, s); });
    }

    bool IsMachineFolder(const std::string& folder) const {
        if (folder.empty() || ParentOf(folder).empty()) return true; // a drive root or a share
        // The protected folder is the first argument on purpose. If "C:\U\N" is protected, then
        // "C:\U" is caught because it holds it, while "C:\U\N\App" is not.
        return std::any_of(protected_.begin(), protected_.end(),
                           [&](const std::string& p) { return SameOrInside(p, folder); });
    }

  private:
    // An empty result means that the candidate has already been refused with its reason, so
    // callers simply return.
    std::string Checked(const Candidate& c) {
        std::string reason;
        const std::string path = NormalisePath(c.text, &reason);
        if (path.empty()) Refuse(c, reason);
        return path;
    }

    void Refuse(const Candidate& c, const std::string& reason) {
        // Keeps the text as the record has it, not the normalised path, so that the line can be
        // recognised.
        plan_.refused.push_back({c.number, c.text, reason});
    }

    bool IsSetting(const std::string& path) const {
        return (!profileFile_.empty() && Same(path, profileFile_)) ||
               (!configSubfolder_.empty() && IsInsideFolder(path, configSubfolder_));
    }

    // The file at the context's ownPath is flagged in the plan instead of being listed with the
    // other files.
    void AddOwnOrFile(const std::string& path) {
        if (Same(path, ownPath_))
            plan_.ownFileNamed = true;
        else
            files_.Add(path);
    }

    // An item that the registered installation shares: planned when this
    // is the registered record, kept (and named) otherwise.
    template <typename Plan> void Shared(const std::string& what, Plan plan) {
        // The callable runs before this returns and is not stored, which is why the callers'
        // lambdas may capture their locals by reference.
        if (context_.registered)
            plan();
        else
            kept_.Add(what);
    }

    // Both must outlive the Planner. The plan must not be reset while it is in use either: the
    // PathLists would still remember paths that are no longer there.
    const UninstallContext& context_;
    UninstallPlan& plan_;
    std::string install_, windowsUninstaller_, ownPath_, configFolder_, configSubfolder_,
        profileFile_, makerFolder_, registeredInstall_;
    // Must stay declared before the PathLists, which bind to the last two of these vectors and
    // read them while being constructed.
    std::vector<std::string> linkFolders_, protected_, system_, candidateFolders_, parentFolders_;
    PathList files_{plan_.files}, kept_{plan_.kept}, candidates_{candidateFolders_},
        namedParents_{parentFolders_};
    std::set<std::string> linkKeys_;
    bool usesConfig_ = false;
};

// Shell words of a desktop entry's Exec value, its own escapes undone first.
std::vector<std::string> ExecArguments(const std::string& value) {
    // Two layers are undone in turn. An unquoted "C:\\\\A" in the entry becomes "C:\\A" after the
    // first and "C:\A" after the second.
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        // Any other character stands for itself, which also turns a doubled backslash into a
        // single one.
        text += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quotes are looked at, so that "" yields an empty word instead of none.
        inWord = true;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < text.size() &&
                   (!quoted || strchr("\"\\$`", text[i + 1]) != nullptr)) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    // The last word has no blank after it. A quote left open ends with the text.
    if (inWord) words.push_back(word);
    return words;
}

} // namespace

// Takes the command line apart from the left: first the program's own path, then the quiet switch
// at either end of the rest, and last the quotes around the record's path. What remains is
// returned without checking that it is a path.
UninstallCommand ParseUninstallCommand(const std::string& commandLine) {
    UninstallCommand command;
    size_t at = 0;
    while (at < commandLine.size() && IsBlank(commandLine[at]))
        ++at;
    if (at < commandLine.size() && commandLine[at] == '"') {
        const size_t close = commandLine.find('"', at + 1);
        // Without a closing quote the whole line counts as the program, and the record's path
        // comes out empty.
        at = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        // An unquoted program path may hold blanks: it ends after ".exe".
        size_t end = std::string::npos;
        for (size_t i = at; i + 4 <= commandLine.size(); ++i) {
            if (StartsWithIgnoringCase(commandLine, i, ".exe") &&
                (i + 4 == commandLine.size() || IsBlank(commandLine[i + 4]))) {
                end = i + 4;
                break;
            }
        }
        // With no ".exe" in the line, the program ends at the first blank.
        if (end == std::string::npos) end = commandLine.find_first_of(" \t", at);
        at = end == std::string::npos ? commandLine.size() : end;
    }
    std::string rest = Trimmed(commandLine.substr(at));
    // The switch is a word of its own, before the record's path or after it:
    // no record's path ends in a blank and "/S", since "/" parts a path and
    // Windows drops the blank that would end the step before it.
    const std::string quiet = kQuietUninstallSwitch;
    const size_t length = quiet.size();
    // The length test comes first so that rest[length] exists, and the blank after it keeps a
    // longer word that merely starts like the switch from counting.
    if (StartsWithIgnoringCase(rest, 0, quiet) &&
        (rest.size() == length || IsBlank(rest[length]))) {
        command.quiet = true;
        rest = Trimmed(rest.substr(length));
    }
    // The rest must be longer than the switch, or the index of the blank before it would wrap
    // around.
    if (rest.size() > length && StartsWithIgnoringCase(rest, rest.size() - length, quiet) &&
        IsBlank(rest[rest.size() - length - 1])) {
        command.quiet = true;
        rest = Trimmed(rest.substr(0, rest.size() - length));
    }
    // Done after the switches, since a switch behind the closing quote would hide it. The size
    // test keeps a single quote mark from serving as both ends.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = Trimmed(rest.substr(1, rest.size() - 2));
    command.recordPath = rest;
    return command;
}

std::string RecordPathFromCommandLine(const std::string& commandLine) {
    return ParseUninstallCommand(commandLine).recordPath;
}

// Brings an absolute path to one form, with backslashes, no doubled separators and none at the
// end: "c:/A//B/" becomes "c:\A\B". Letter case stays, and the disk is not consulted. On failure
// the result is empty and reason, if given, says why; on success reason is not touched.
std::string NormalisePath(const std::string& path, std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return std::string();
    };
    std::string text = path;
    std::replace(text.begin(), text.end(), '/', '\\');
    // The cast matters where char is signed: bytes of UTF-8 sequences would be negative and pass
    // for control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string(kForbiddenInPath).find(c) != std::string::npos)
            return fail("it holds a character that no path may hold");
    std::string prefix;
    size_t at = 0;
    // Setting bit 0x20 folds an ASCII letter to lower case. The separator is required, so "C:" and
    // "C:a", which depend on a current folder, are not taken as absolute.
    const bool drive = text.size() >= 3 && ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z') &&
                       text[1] == ':' && text[2] == '\\';
    if (drive) {
        prefix = text.substr(0, 2);
        at = 3;
    } else if (text.compare(0, 2, "\\\\") == 0) {
        at = 2;
    } else {
        return fail("it is not an absolute path");
    }
    std::vector<std::string> steps;
    // Ends because at moves one past each separator found, and past the size after the last step;
    // at == size is still a valid start for substr and gives an empty step.
    while (at <= text.size()) {
        size_t end = text.find('\\', at);
        if (end == std::string::npos) end = text.size();
        const std::string step = text.substr(at, end - at);
        at = end + 1;
        if (step.empty()) continue; // a doubled separator counts as one
        // Rejected, not resolved: the folder tests compare text, and a ".." would make a path look
        // as if it lay where it does not.
        if (IsDotStep(step)) return fail("it steps through \".\" or \"..\"");
        // On NTFS a colon after a file's name leads to an alternate stream of it.
        if (step.find(':') != std::string::npos) return fail("it holds a \":\" past its drive");
        if (step.back() == '.' || step.back() == ' ')
            return fail("a name in it ends in a dot or a blank, which Windows drops");
        if (IsWindowsDeviceName(step)) return fail("a name in it is a device's");
        steps.push_back(step);
    }
    // A network path needs its host and share; the device namespace is none.
    if (!drive && (steps.size() < 2 || steps[0] == "?" || steps[0] == "."))
        return fail("it is not an absolute path");
    // Each step brings its own backslash, so a network path starts with one here and gets its
    // second from the host.
    std::string normal = drive ? prefix : std::string("\\");
    for (const std::string& step : steps)
        normal += "\\" + step;
    if (drive && steps.empty()) normal += "\\"; // the drive root keeps its separator
    return normal;
}

// Adds the separator unless it is there already, as on a drive root. An empty folder stays empty,
// so joining a name to it does not yield an absolute path.
std::string FolderPrefix(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// Expects the form that NormalisePath gives. "C:\A" gives "C:\", and "C:\" itself gives an empty
// string, which ends the loops that climb.
std::string ParentOf(const std::string& path) {
    const size_t at = path.find_last_of('\\');
    if (at == std::string::npos || at + 1 == path.size()) return std::string();
    std::string parent = path.substr(0, at);
    if (parent.size() == 2 && parent[1] == ':') return parent + "\\"; // the drive root
    // "\\host\share\a" gives "\\host\share", which has three separators; from there the next step
    // would leave "\\host" with two, so the result is empty.
    if (parent.compare(0, 2, "\\\\") == 0 && std::count(parent.begin(), parent.end(), '\\') < 3)
        return std::string(); // above the share of a network path
    return parent;
}

// The folder itself does not count as inside. Comparing with the separator attached keeps
// "C:\Apple" from passing as part of "C:\App".
bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return false;
    const std::string prefix = FolderPrefix(folder);
    // The prefix ends in an ASCII backslash, so it ends on a character.
    return path.size() > prefix.size() && Same(path.substr(0, prefix.size()), prefix);
}

// The check for an empty path is needed because two empty strings would otherwise compare as the
// same folder.
bool SameOrInside(const std::string& path, const std::string& folder) {
    return (!path.empty() && Same(path, folder)) || IsInsideFolder(path, folder);
}

// Accepts the fixed 24-character form of asctime, such as "Thu Jan  1 00:00:00 1970", and writes
// to time only when everything fits.
bool ParseTimeStamp(const std::string& text, StampTime& time) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    static const char kWeekdays[] = "ThuFriSatSunMonTueWed"; // 1970-01-01 was a Thursday
    if (text.size() != 24 || text[3] != ' ' || text[7] != ' ' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':' || text[19] != ' ')
        return false;
    StampTime t;
    const std::string month = text.substr(4, 3), weekday = text.substr(0, 3);
    const char* found = strstr(kMonths, month.c_str());
    // The search can also hit across two names, as "anF" does at offset 1; a real month starts at
    // a multiple of 3.
    if (found == nullptr || (found - kMonths) % 3 != 0) return false;
    t.month = static_cast<int>(found - kMonths) / 3 + 1;
    // The day is padded with a blank, not a zero.
    const bool padded = text[8] == ' ';
    if (!ReadDigits(text, padded ? 9 : 8, padded ? 1 : 2, t.day) ||
        !ReadDigits(text, 11, 2, t.hour) || !ReadDigits(text, 14, 2, t.minute) ||
        !ReadDigits(text, 17, 2, t.second) || !ReadDigits(text, 20, 4, t.year))
        return false;
    // Second 60 is let through as a leap second. A day below 10 written with a zero is refused,
    // since the form pads it with a blank.
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 ||
        t.second > 60 || (!padded && t.day < 10))
        return false;
    const long long days = DaysFromCivil(t.year, t.month, t.day);
    // The remainder of a negative number is negative, so dates before 1970 are shifted into 0 to
    // 6. Day 3, 1970-01-04, picks "Sun".
    const long long index = ((days % 7) + 7) % 7;
    // The weekday must agree with the date, which catches a stamp with a wrong digit in many
    // cases.
    if (weekday != std::string(kWeekdays + index * 3, 3)) return false;
    time = t;
    return true;
}

// Decides whether a desktop entry's last Exec word is the given shortcut or, if one is given, its
// target. An empty link is turned away at once, as it would match an entry whose last word is
// empty.
bool IsMenuEntryFor(const std::string& entry, const std::string& link, const std::string& target) {
    const std::vector<RecordLine> lines = SplitRecordLines(entry);
    auto first =
        std::find_if(lines.begin(), lines.end(), [](const RecordLine& l) { return !l.empty; });
    if (link.empty() || first == lines.end() ||
        std::string(1, first->flag) + first->text != "[Desktop Entry]")
        return false;
    for (const RecordLine& line : lines) {
        // SplitRecordLines takes the first character of each line as a flag, so it is put back in
        // front before the key is read.
        const std::string text = line.empty ? std::string() : std::string(1, line.flag) + line.text;
        if (text.compare(0, 5, "Exec=") != 0) continue;
        const std::vector<std::string> words = ExecArguments(text.substr(5));
        if (!words.empty() &&
            (Same(words.back(), link) || (!target.empty() && Same(words.back(), target))))
            return true;
    }
    return false;
}

bool IsUsableGroupName(const std::string& name) {
    // The test for an empty name has to stay first, because back() needs a character to look at.
    if (name.empty() || name.size() > kLongestGroupName || IsDotStep(name) ||
        name != Trimmed(name) || name.back() == '.')
        return false;
    // The name goes into a file path and into a DDE command, so characters that mean something in
    // either are ruled out.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string(kForbiddenInGroupName).find(c) != std::string::npos)
            return false;
    return true;
}

// Every check that can fail comes before the plan is filled, so false leaves the plan empty and
// the message in error. On success error is not changed.
bool PlanUninstall(const std::string& recordPath, const std::string& recordText,
                   const UninstallContext& context, UninstallPlan& plan, std::string& error) {
    plan = UninstallPlan();
    const std::string product = context.productName;
    const std::string record = NormalisePath(recordPath);
    // A normalised path holds at least one backslash, so the last name can be cut out without a
    // further test.
    if (record.empty() || !Same(record.substr(record.find_last_of('\\') + 1), context.recordName)) {
        error = "\"" + recordPath + "\" is not the path of an installed-file list (" +
                context.recordName + ").";
        return false;
    }
    RecordEntries entries;
    std::string fault;
    if (!ReadEntries(recordText, entries, fault)) {
        error = recordPath + " is not a list of installed files of " + product + ": " + fault + ".";
        return false;
    }
    if (entries.application != product) {
        error =
            recordPath + " lists the files of " + entries.application + ", not of " + product + ".";
        return false;
    }
    const std::string install = NormalisePath(entries.installPath);
    // The list must lie directly in the folder it names: a copy opened from elsewhere is turned
    // away, and so is an install folder that is a drive root or a share.
    if (install.empty() || ParentOf(install).empty() || !Same(ParentOf(record), install)) {
        error = recordPath + " does not lie in the install folder that it names (" +
                entries.installPath + ").";
        return false;
    }
    // Built before the next two checks because they use its lists of protected and system folders;
    // construction adds nothing to the plan.
    Planner planner(context, plan, install);
    if (planner.IsMachineFolder(install)) {
        error = recordPath + " names " + FolderPrefix(install) +
                " as its install folder, which is one of this computer's or this user's own "
                "folders, or holds one.";
        return false;
    }
    if (planner.IsInSystemFolder(install)) {
        error = recordPath + " names " + FolderPrefix(install) +
                " as its install folder, which lies in a folder of the system, not of an "
                "installation.";
        return false;
    }
    plan.recordPath = record;
    plan.installPath = FolderPrefix(install);
    plan.registered = context.registered;
    plan.registeredRecord = context.registeredRecord;
    // Has to precede the Add calls, which append their refusals to the same list and would lose
    // them to this assignment.
    plan.refused = entries.refused;
    for (const Candidate& c : entries.files)
        planner.AddFile(c);
    for (const Candidate& c : entries.folders)
        planner.AddFolder(c);
    for (const Candidate& c : entries.links)
        planner.AddLink(c);
    for (const Candidate& c : entries.groups)
        planner.AddGroup(c);
    // Comes after the Add calls, which supply its folders and tell it whether settings are
    // involved.
    planner.PlanFolders();
    if (!context.registered && !context.registeredRecord.empty())
        plan.kept.push_back("the uninstall entry");
    // Refusals arrive from the reader first and then by kind of entry; sorting puts them back in
    // the order of the record's lines.
    std::stable_sort(
        plan.refused.begin(), plan.refused.end(),
        [](const RefusedLine& a, const RefusedLine& b) { return a.number < b.number; });
    return true;
}
