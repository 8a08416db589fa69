/*
 * Puts the plan and the outcomes of the removal into words for the user: the question before it,
 * and the headline and summary after it. RefusedOutcomes turns the plan's refused lines into the
 * first outcomes, to which the removal adds its own. The headline and the decision to delete the
 * record rest on the same test, InstallationItemLeft, so what the user is told agrees with what
 * was done.
 */
#include "uninstall/uninstall_summary.h"

namespace {

const char kLineEnd[] = "\r\n";
// The question is a message box: past this many lines it would not fit the
// screen, and the summary names them all anyway.
const size_t kRefusedLinesAsked = 20;

struct Section {
    RemovalResult result;
    const char* title;
};

// The order of the rows is the order of the summary, with what needs the user's attention first.
// An outcome whose result has no row here would not be shown at all.
const Section kSections[] = {
    {RemovalResult::Left, "Left in place"},
    {RemovalResult::AtRestart, "Removed when Windows next starts"},
    {RemovalResult::Removed, "Removed"},
    {RemovalResult::AlreadyGone, "Already gone"},
    {RemovalResult::Kept, "Kept for the installation that the list of installed programs names"},
};

// Shared by the question and the summary, so that a refused line reads the same in both.
std::string RefusedLineText(const RefusedLine& line) {
    return "line " + std::to_string(line.number) + " of the list, \"" + line.text + "\"";
}

} // namespace

std::string UninstallQuestion(const std::string& productAndMaker, const UninstallPlan& plan) {
    std::string text = "Do you want to remove " + productAndMaker + " from this computer?\n\n";
    if (plan.registered) {
        text += "Its installation in " + plan.installPath +
                " will be removed: the program's files and folders, its shortcuts and program "
                "group, its settings and its uninstall entry.";
    } else {
        text += "The files and folders of its installation in " + plan.installPath +
                " will be removed, and nothing else: this is not the installation that the "
                "list of installed programs names";
        if (plan.registeredRecord.empty())
            text += " (it names none), so its shortcuts, program group, settings and uninstaller "
                    "stay.";
        else
            text += " (" + plan.registeredRecord +
                    "), so its shortcuts, program group, settings, uninstaller and uninstall "
                    "entry stay.";
    }
    text += " Files of your own are kept. Programs of this installation that are still running "
            "are closed first.";
    if (!plan.refused.empty()) {
        text += "\n\nThese lines of the list of installed files will not be followed:";
        for (size_t i = 0; i < plan.refused.size() && i < kRefusedLinesAsked; ++i)
            text += "\n    " + RefusedLineText(plan.refused[i]) + " - " + plan.refused[i].reason;
        // With 23 refused lines, 20 are listed and "and 3 more" follows; with exactly 20 this line
        // is left out.
        if (plan.refused.size() > kRefusedLinesAsked)
            text += "\n    and " + std::to_string(plan.refused.size() - kRefusedLinesAsked) +
                    " more, which the summary names";
    }
    return text;
}

std::vector<RemovalOutcome> RefusedOutcomes(const UninstallPlan& plan) {
    std::vector<RemovalOutcome> outcomes;
    for (const RefusedLine& line : plan.refused)
        outcomes.push_back(
            {RefusedLineText(line), RemovalResult::Left, "not followed: " + line.reason, false});
    return outcomes;
}

// Only Left counts against it: items that are kept, already gone or due at the next start still
// let the headline say the product was removed. True for an empty list.
bool NothingLeft(const std::vector<RemovalOutcome>& outcomes) {
    for (const RemovalOutcome& o : outcomes)
        if (o.result == RemovalResult::Left) return false;
    return true;
}

// Narrower than NothingLeft: an item must be left and also have holdsRecord set.
bool InstallationItemLeft(const std::vector<RemovalOutcome>& outcomes) {
    for (const RemovalOutcome& o : outcomes)
        if (o.result == RemovalResult::Left && o.holdsRecord) return true;
    return false;
}

std::string UninstallHeadline(const std::string& product,
                              const std::vector<RemovalOutcome>& outcomes) {
    if (NothingLeft(outcomes)) return product + " has been removed from this computer.";
    // Must be asked before the last return, which is right only when everything left is of the
    // kind that another run would not remove, such as a refused line or a user's shortcut.
    if (InstallationItemLeft(outcomes))
        return product + " has not been removed completely. Once the items left in place can "
                         "go, run the uninstaller again to finish.";
    return product + " has been removed, except for the items left in place below.";
}

// Goes through all outcomes once for each section, so items keep the order in which they were
// handled within their section. The lines are gathered before the title is written, because the
// title holds their count, as in "Removed (2):".
std::string UninstallSummaryText(const std::vector<RemovalOutcome>& outcomes) {
    std::string text;
    for (const Section& section : kSections) {
        std::string lines;
        size_t count = 0;
        for (const RemovalOutcome& o : outcomes) {
            if (o.result != section.result) continue;
            lines += "    " + o.item;
            if (!o.reason.empty()) lines += " - " + o.reason;
            lines += kLineEnd;
            ++count;
        }
        // An empty section gets no title, and the blank line goes in only between two sections
        // that are shown. Without outcomes the whole text is empty.
        if (count == 0) continue;
        if (!text.empty()) text += kLineEnd;
        text += std::string(section.title) + " (" + std::to_string(count) + "):" + kLineEnd + lines;
    }
    return text;
}
