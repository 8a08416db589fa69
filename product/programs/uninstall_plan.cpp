#include "uninstall_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "install/path_text.h"
#include "install/record_lines.h"

namespace {

const char kShortcutExtension[] = ".lnk";
// How long before the record's time stamp a folder may have been made and
// still count as the installation's.
const long long kMadeBeforeStampSeconds = 60;
// Characters that no file name holds (the separators aside).
const char kForbiddenInPath[] = "*?\"<>|";
// And those that would change a DDE command's meaning besides.
const char kForbiddenInGroupName[] = "\\/:*?\"<>|[](),";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool StartsWithIgnoringCase(const std::string& text, size_t at, const std::string& word) {
    return text.size() >= at + word.size() &&
           SamePathIgnoringCase(text.substr(at, word.size()), word);
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& word) {
    return text.size() >= word.size() &&
           StartsWithIgnoringCase(text, text.size() - word.size(), word);
}

bool IsDotStep(const std::string& step) {
    return step.find_first_not_of(". ") == std::string::npos;
}

// The folder above a normalised path, or empty at a root.
std::string ParentOf(const std::string& path) {
    const size_t at = path.find_last_of('\\');
    if (at == std::string::npos || at + 1 == path.size()) return std::string();
    std::string parent = path.substr(0, at);
    if (parent.size() == 2 && parent[1] == ':') return parent + "\\"; // the drive root
    if (parent.compare(0, 2, "\\\\") == 0 && std::count(parent.begin(), parent.end(), '\\') < 3)
        return std::string(); // above the share of a network path
    return parent;
}

bool SameOrInside(const std::string& path, const std::string& folder) {
    return SamePathIgnoringCase(path, folder) || IsInsideFolder(path, folder);
}

void AddOnce(std::vector<std::string>& paths, const std::string& path) {
    for (const std::string& p : paths)
        if (SamePathIgnoringCase(p, path)) return;
    paths.push_back(path);
}

size_t Depth(const std::string& path) { return std::count(path.begin(), path.end(), '\\'); }

// A tag is a run of upper-case letters and a colon; a drive letter is not one.
std::string TagOf(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && text[at] >= 'A' && text[at] <= 'Z')
        ++at;
    if (at < 2 || at >= text.size() || text[at] != ':') return std::string();
    return text.substr(0, at + 1);
}

struct Candidate {
    int number;
    std::string text;
    std::string target; // of a shortcut: the LINKITEMPATH: line that follows it
};

struct RecordEntries {
    std::string installPath, application, timeStamp;
    bool haveInstallPath = false, haveApplication = false;
    bool namesItself = false;
    std::vector<Candidate> files, folders, links, groups;
};

bool ReadEntries(const std::string& bytes, RecordEntries& entries, std::string& fault) {
    if (bytes.find('\0') != std::string::npos) {
        fault = "it is not a text file";
        return false;
    }
    const std::vector<RecordLine> lines = SplitRecordLines(bytes);
    bool titled = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const RecordLine& line = lines[i];
        const int number = static_cast<int>(i) + 1;
        const std::string where = "line " + std::to_string(number);
        if (line.empty) continue;
        if (!titled) {
            if (line.flag != kRecordCancelledFlag || line.text != kRecordTitle) {
                fault = "it does not begin with the title of an installed-file list";
                return false;
            }
            titled = true;
            if (i + 1 < lines.size() && lines[i + 1].flag == kRecordCancelledFlag)
                entries.timeStamp = lines[i + 1].text;
            continue;
        }
        if (line.flag == kRecordCancelledFlag) continue; // a comment or a cancelled entry
        if (line.flag != kRecordLiveFlag) {
            fault = where + " begins with neither a blank nor \";\"";
            return false;
        }
        const std::string tag = TagOf(line.text);
        const std::string value = line.text.substr(tag.size());
        const Candidate candidate = {number, value, ""};
        if (tag.empty()) {
            entries.files.push_back(candidate);
        } else if (tag == kRecordTagInstallPath) {
            if (entries.haveInstallPath && !SamePathIgnoringCase(entries.installPath, value)) {
                fault = where + " names a second install folder";
                return false;
            }
            entries.installPath = value;
            entries.haveInstallPath = true;
        } else if (tag == kRecordTagApplication) {
            if (entries.haveApplication && entries.application != value) {
                fault = where + " names a second product";
                return false;
            }
            entries.application = value;
            entries.haveApplication = true;
        } else if (tag == kRecordTagIniFile) {
            entries.files.push_back(candidate);
        } else if (tag == kRecordTagMkdir) {
            entries.folders.push_back(candidate);
        } else if (tag == kRecordTagLinkPath) {
            entries.links.push_back(candidate);
        } else if (tag == kRecordTagGroupName) {
            entries.groups.push_back(candidate);
        } else if (tag == kRecordTagLinkItemPath) {
            if (!entries.links.empty() && entries.links.back().target.empty())
                entries.links.back().target = value;
        } else if (tag != kRecordTagLinkDescription) {
            fault = where + " holds the unknown entry " + tag;
            return false;
        }
    }
    if (!titled) {
        fault = "it is empty";
        return false;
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

class Planner {
  public:
    Planner(const UninstallContext& context, UninstallPlan& plan) : context_(context), plan_(plan) {
        windowsUninstaller_ =
            NormalisePath(FolderPrefix(context.windowsFolder) + context.uninstallerName);
        ownPath_ = NormalisePath(context.ownPath);
        configFolder_ = NormalisePath(context.configFolder);
        configSubfolder_ = NormalisePath(context.configSubfolder);
        programFiles_ = NormalisePath(context.programFilesFolder);
        for (const std::string& folder : context.linkFolders)
            if (!NormalisePath(folder).empty()) linkFolders_.push_back(NormalisePath(folder));
        for (const std::string& folder : context.protectedFolders)
            if (!NormalisePath(folder).empty()) protected_.push_back(NormalisePath(folder));
    }

    void AddFile(const Candidate& c) {
        if (SamePathIgnoringCase(c.text, context_.recordName))
            return; // the record, by its bare name
        const std::string path = Checked(c);
        if (path.empty()) return;
        if (SamePathIgnoringCase(path, plan_.recordPath)) return; // removed last, on its own
        const bool inside = IsInsideFolder(path, install_) ||
                            (!configFolder_.empty() && IsInsideFolder(path, configFolder_)) ||
                            SamePathIgnoringCase(path, windowsUninstaller_);
        if (!inside) return Refuse(c, "it lies outside the installation's folders");
        if (!configFolder_.empty() && IsInsideFolder(path, configFolder_)) usesConfig_ = true;
        if (SamePathIgnoringCase(path, ownPath_)) {
            plan_.ownFileNamed = true;
            return;
        }
        AddOnce(plan_.files, path);
    }

    void AddFolder(const Candidate& c) {
        const std::string path = Checked(c);
        if (path.empty()) return;
        if (SameOrInside(path, install_)) {
            AddOnce(folderCandidates_, path);
        } else if (!configFolder_.empty() && SameOrInside(path, configFolder_)) {
            AddOnce(folderCandidates_, path);
            usesConfig_ = true;
        } else {
            Refuse(c, "it lies outside the installation's folders");
        }
    }

    void AddLink(const Candidate& c) {
        const std::string path = Checked(c);
        if (path.empty()) return;
        const std::string parent = ParentOf(path);
        const bool inLinkFolder =
            std::any_of(linkFolders_.begin(), linkFolders_.end(),
                        [&](const std::string& f) { return SamePathIgnoringCase(parent, f); });
        if (!inLinkFolder || !EndsWithIgnoringCase(path, kShortcutExtension))
            return Refuse(c, "it is not a shortcut in the desktop or Start menu folder");
        for (const std::string& link : plan_.links)
            if (SamePathIgnoringCase(link, path)) return;
        plan_.links.push_back(path);
        plan_.linkTargets.push_back(c.target);
    }

    void AddGroup(const Candidate& c) {
        if (!IsUsableGroupName(c.text))
            return Refuse(c, "it is not a name that a program group can have");
        plan_.groupName = c.text;
    }

    void SetInstallFolder(const std::string& path) { install_ = path; }

    // The folders of the record and those around them that the installation
    // made, deepest first, the machine's own folders left out.
    void PlanFolders() {
        AddOnce(folderCandidates_, install_);
        if (usesConfig_) {
            if (!configSubfolder_.empty()) AddOnce(folderCandidates_, configSubfolder_);
            AddOnce(folderCandidates_, configFolder_);
        }
        std::vector<std::string> folders;
        for (const std::string& candidate : folderCandidates_) {
            // Up to (not into) the folder the installation built on.
            std::string ceiling;
            if (SameOrInside(candidate, install_))
                ceiling = !programFiles_.empty() && IsInsideFolder(install_, programFiles_)
                              ? programFiles_
                              : ParentOf(install_);
            else
                ceiling = ParentOf(configFolder_);
            for (std::string folder = candidate;
                 !folder.empty() && !SamePathIgnoringCase(folder, ceiling) &&
                 (ceiling.empty() || IsInsideFolder(folder, ceiling));
                 folder = ParentOf(folder))
                if (!IsMachineFolder(folder)) AddOnce(folders, folder);
        }
        if (programFiles_.empty() || !IsInsideFolder(install_, programFiles_)) {
            for (std::string folder = ParentOf(install_);
                 !folder.empty() && !IsMachineFolder(folder); folder = ParentOf(folder))
                plan_.parentFolders.push_back(folder);
        }
        std::stable_sort(
            folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
        plan_.folders = folders;
    }

  private:
    std::string Checked(const Candidate& c) {
        std::string reason;
        const std::string path = NormalisePath(c.text, &reason);
        if (path.empty()) Refuse(c, reason);
        return path;
    }

    void Refuse(const Candidate& c, const std::string& reason) {
        plan_.refused.push_back({c.number, c.text, reason});
    }

    bool IsMachineFolder(const std::string& folder) const {
        if (ParentOf(folder).empty()) return true; // a drive root or a share
        return std::any_of(protected_.begin(), protected_.end(),
                           [&](const std::string& p) { return SameOrInside(p, folder); });
    }

    const UninstallContext& context_;
    UninstallPlan& plan_;
    std::string install_, windowsUninstaller_, ownPath_, configFolder_, configSubfolder_,
        programFiles_;
    std::vector<std::string> linkFolders_, protected_, folderCandidates_;
    bool usesConfig_ = false;
};

} // namespace

std::string RecordPathFromCommandLine(const std::string& commandLine) {
    size_t at = 0;
    while (at < commandLine.size() && IsBlank(commandLine[at]))
        ++at;
    if (at < commandLine.size() && commandLine[at] == '"') {
        const size_t close = commandLine.find('"', at + 1);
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
        if (end == std::string::npos) end = commandLine.find_first_of(" \t", at);
        at = end == std::string::npos ? commandLine.size() : end;
    }
    std::string rest = Trimmed(commandLine.substr(at));
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = Trimmed(rest.substr(1, rest.size() - 2));
    return rest;
}

std::string NormalisePath(const std::string& path, std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return std::string();
    };
    std::string text = path;
    std::replace(text.begin(), text.end(), '/', '\\');
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string(kForbiddenInPath).find(c) != std::string::npos)
            return fail("it holds a character that no path may hold");
    std::string prefix;
    size_t at = 0;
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
    while (at <= text.size()) {
        size_t end = text.find('\\', at);
        if (end == std::string::npos) end = text.size();
        const std::string step = text.substr(at, end - at);
        at = end + 1;
        if (step.empty()) continue; // a doubled separator counts as one
        if (IsDotStep(step)) return fail("it steps through \".\" or \"..\"");
        if (step.find(':') != std::string::npos) return fail("it holds a \":\" past its drive");
        steps.push_back(step);
    }
    if (!drive && steps.size() < 2) return fail("it is not an absolute path");
    std::string normal = drive ? prefix : std::string("\\");
    for (const std::string& step : steps)
        normal += "\\" + step;
    if (drive && steps.empty()) normal += "\\"; // the drive root keeps its separator
    return normal;
}

std::string FolderPrefix(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return false;
    const std::string prefix = FolderPrefix(folder);
    return path.size() > prefix.size() && StartsWithIgnoringCase(path, 0, prefix);
}

bool ParseTimeStamp(const std::string& text, StampTime& time) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char weekday[4] = "", month[4] = "";
    StampTime t;
    char end = 0;
    if (text.size() != 24 || sscanf(text.c_str(), "%3s %3s %d %d:%d:%d %d%c", weekday, month,
                                    &t.day, &t.hour, &t.minute, &t.second, &t.year, &end) != 7)
        return false;
    const char* found = strstr(kMonths, month);
    if (strlen(month) != 3 || found == nullptr || (found - kMonths) % 3 != 0) return false;
    t.month = static_cast<int>(found - kMonths) / 3 + 1;
    if (t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60) return false;
    time = t;
    return true;
}

bool MadeByInstallation(const StampTime& made, const StampTime& start) {
    // Seconds on one scale: days from the civil date, as the proleptic calendar counts them.
    auto seconds = [](const StampTime& t) {
        const long long y = t.month <= 2 ? t.year - 1 : t.year;
        const long long era = (y >= 0 ? y : y - 399) / 400;
        const long long yearOfEra = y - era * 400;
        const long long dayOfYear = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
        const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        const long long days = era * 146097 + dayOfEra;
        return ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
    };
    return seconds(made) >= seconds(start) - kMadeBeforeStampSeconds;
}

bool IsMenuEntryFor(const std::string& entry, const std::string& target) {
    const std::vector<RecordLine> lines = SplitRecordLines(entry);
    auto first =
        std::find_if(lines.begin(), lines.end(), [](const RecordLine& l) { return !l.empty; });
    if (target.empty() || first == lines.end() ||
        std::string(1, first->flag) + first->text != "[Desktop Entry]")
        return false;
    for (const RecordLine& line : lines) {
        std::string text = std::string(1, line.flag) + line.text;
        if (line.empty || text.compare(0, 5, "Exec=") != 0) continue;
        // The value is escaped twice: as a desktop entry, then for the shell.
        for (int pass = 0; pass < 2; ++pass) {
            std::string plain;
            for (size_t i = 0; i < text.size(); ++i)
                plain += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
            text = plain;
        }
        for (size_t at = 0; at + target.size() <= text.size(); ++at)
            if (StartsWithIgnoringCase(text, at, target)) return true;
    }
    return false;
}

bool IsUsableGroupName(const std::string& name) {
    if (name.empty() || name.size() > 200 || IsDotStep(name) || name != Trimmed(name)) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string(kForbiddenInGroupName).find(c) != std::string::npos)
            return false;
    return true;
}

bool PlanUninstall(const std::string& recordPath, const std::string& recordBytes,
                   const UninstallContext& context, UninstallPlan& plan, std::string& error) {
    plan = UninstallPlan();
    const std::string product = context.productName;
    const std::string record = NormalisePath(recordPath);
    if (record.empty() ||
        !SamePathIgnoringCase(record.substr(record.find_last_of('\\') + 1), context.recordName)) {
        error = "\"" + recordPath + "\" is not the path of an installed-file list (" +
                context.recordName + ").";
        return false;
    }
    RecordEntries entries;
    std::string fault;
    if (!ReadEntries(recordBytes, entries, fault)) {
        error = recordPath + " is not a list of installed files of " + product + ": " + fault + ".";
        return false;
    }
    if (entries.application != product) {
        error =
            recordPath + " lists the files of " + entries.application + ", not of " + product + ".";
        return false;
    }
    const std::string install = NormalisePath(entries.installPath);
    if (install.empty() || ParentOf(install).empty() ||
        !SamePathIgnoringCase(ParentOf(record), install)) {
        error = recordPath + " does not lie in the install folder that it names (" +
                entries.installPath + ").";
        return false;
    }
    plan.recordPath = record;
    plan.installPath = FolderPrefix(install);
    plan.haveStartTime = ParseTimeStamp(entries.timeStamp, plan.startTime);

    Planner planner(context, plan);
    planner.SetInstallFolder(install);
    for (const Candidate& c : entries.files)
        planner.AddFile(c);
    for (const Candidate& c : entries.folders)
        planner.AddFolder(c);
    for (const Candidate& c : entries.links)
        planner.AddLink(c);
    for (const Candidate& c : entries.groups)
        planner.AddGroup(c);
    planner.PlanFolders();
    std::sort(plan.refused.begin(), plan.refused.end(),
              [](const RefusedLine& a, const RefusedLine& b) { return a.number < b.number; });
    return true;
}
