/*
 * Turns the group item list into entries and builds the command texts, record line and window
 * rectangle for a group. It only computes: sending the commands, writing the record and expanding
 * macros in the parsed fields are left to the callers. No state is kept between calls.
 */
#include "install/group_commands.h"

#include "install/list_entries.h"
#include "install/record_lines.h"
#include "install/status_lines.h"

namespace {
const char kFieldSeparator = '\t';
const int kWindowMargin = 10;      // from the screen's left and top edges
const int kWindowHeightLoss = 50;  // the column is this much shorter than the screen
const int kWidthInIconTenths = 25; // the column is two and a half icons wide
} // namespace

const char kExitProgramManagerCommand[] = "[exitprogman(1)]";

std::vector<GroupItemEntry> ParseGroupItemList(const char* list) {
    std::vector<GroupItemEntry> items;
    for (const std::string& entry : SplitListEntries(list)) {
        GroupItemEntry item;
        std::string rest;
        if (!SplitEntryFields(entry, kFieldSeparator, item.path, rest)) continue;
        // With only two fields there is no second tab to split at, so the whole rest is the
        // description and the icon stays empty.
        if (!SplitEntryFields(rest, kFieldSeparator, item.description, item.icon))
            item.description = rest;
        items.push_back(item);
    }
    return items;
}

std::string DeleteGroupCommand(const std::string& groupName) {
    return "[deletegroup(" + groupName + ")]";
}

std::string DeletePersonalGroupCommand(const std::string& groupName) {
    return "[deletegroup(" + groupName + ",0)]";
}

std::string CreateGroupCommand(const std::string& groupName) {
    return "[creategroup(" + groupName + ")]";
}

std::string AddItemCommand(const std::string& itemPath, const std::string& description,
                           const std::string& iconPath, int iconIndex) {
    return FormatText("[additem(\"%s\",\"%s\",\"%s\",%d)]", itemPath.c_str(), description.c_str(),
                      iconPath.c_str(), iconIndex);
}

std::string GroupRecordLine(const std::string& groupName) {
    return kRecordTagGroupName + groupName;
}

// Multiplying before dividing keeps the half icon: a spacing of 75 gives 1875 / 10 = 187, whereas
// 25 / 10 first would give 150. A screen height of 768 gives 718.
GroupWindowPlace GroupWindowPlacement(int iconSpacing, int screenHeight) {
    return {kWindowMargin, kWindowMargin, iconSpacing * kWidthInIconTenths / 10,
            screenHeight - kWindowHeightLoss};
}
