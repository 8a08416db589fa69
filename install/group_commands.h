// The Program Manager group as text: the group item list and the DDE command
// strings sent for one group, in the order they are sent.
#pragma once

#include <string>
#include <vector>

struct GroupItemEntry {
    std::string path;        // the item's path, macros not yet expanded
    std::string description; // likewise
    std::string icon;        // empty: the item's own path is the icon file
};

// Entries "path<tabs>description[<tabs>icon]" of a ";"-separated list, each
// cut to its first 260 characters; an entry without a tab is skipped.
std::vector<GroupItemEntry> ParseGroupItemList(const char* list);

std::string DeleteGroupCommand(const std::string& groupName);
// The uninstaller's: the user's own group of that name, never the common one.
std::string DeletePersonalGroupCommand(const std::string& groupName);
std::string CreateGroupCommand(const std::string& groupName);
std::string AddItemCommand(const std::string& itemPath, const std::string& description,
                           const std::string& iconPath, int iconIndex);
extern const char kExitProgramManagerCommand[];

// The record's line for the group, without its flag column.
std::string GroupRecordLine(const std::string& groupName);

// Where the window that shows the new group goes: a tall, narrow column at
// the left of the screen.
struct GroupWindowPlace {
    int x, y, width, height;
};
GroupWindowPlace GroupWindowPlacement(int iconSpacing, int screenHeight);
