// The topic catalogue that Tessarine shows: top-level categories, each read
// from one ".toplevel" file of the user's configuration folder. Texts and
// paths are UTF-8.
#pragma once

#include <string>
#include <vector>

// The longest texts kept, in UTF-16 units with the terminator, as the
// profile functions count them.
#define CATALOGUE_NAME_LENGTH 64
#define CATALOGUE_TEXT_LENGTH 256
#define CATALOGUE_MAX_CATEGORIES 64
#define CATALOGUE_MAX_TOPICS 48

struct CatalogueTopic {
    std::string title;
    std::string summary;
};

struct CatalogueCategory {
    std::string name;
    std::string description;
    int order = 0;
    std::vector<CatalogueTopic> topics;
};

struct Catalogue {
    std::vector<CatalogueCategory> categories;
};

// The folder that holds the ".toplevel" files, ending in a backslash; false
// when the application-data folder is unknown.
bool GetCatalogueFolder(std::string& folder);

// Reads every ".toplevel" file of folder, sorted by each category's order;
// files that name no category are left out.
void LoadCatalogue(const std::string& folder, Catalogue& catalogue);
