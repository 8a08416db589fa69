/*
 * Turns the list of removal outcomes into the text shown at the end. UninstallSummaryText walks a
 * fixed table of sections and picks each section's items out of the whole list, while NothingLeft
 * decides which headline is used.
 */
#include "uninstall_summary.h"

namespace {

const char kLineEnd[] = "\r\n";

struct Section {
    RemovalResult result;
    const char* title;
};

// The order here is the order of the sections in the text, so items left in place come first. A
// result without an entry here would be missing from the summary.
const Section kSections[] = {
    {RemovalResult::Left, "Left in place"},
    {RemovalResult::AtRestart, "Removed when Windows next starts"},
    {RemovalResult::Removed, "Removed"},
    {RemovalResult::AlreadyGone, "Already gone"},
};

} // namespace

bool NothingLeft(const std::vector<RemovalOutcome>& outcomes) {
    for (const RemovalOutcome& o : outcomes)
        if (o.result == RemovalResult::Left) return false;
    return true;
}

std::string UninstallHeadline(const std::string& product,
                              const std::vector<RemovalOutcome>& outcomes) {
    if (NothingLeft(outcomes)) return product + " has been removed from this computer.";
    return product + " has been removed, except for the items left in place below.";
}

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
        if (count == 0) continue;
        // A blank line goes between sections, not before the first.
        if (!text.empty()) text += kLineEnd;
        text += std::string(section.title) + " (" + std::to_string(count) + "):" + kLineEnd + lines;
    }
    return text;
}
