// The topic catalogue that Tessarine shows: top-level categories, each read
// from one ".toplevel" file of the user's configuration folder.
#pragma once

#define CATALOGUE_NAME_LENGTH 64
#define CATALOGUE_TEXT_LENGTH 256
#define CATALOGUE_MAX_CATEGORIES 64
#define CATALOGUE_MAX_TOPICS 48

struct CatalogueTopic {
    char title[CATALOGUE_NAME_LENGTH];
    char summary[CATALOGUE_TEXT_LENGTH];
};

struct CatalogueCategory {
    char name[CATALOGUE_NAME_LENGTH];
    char description[CATALOGUE_TEXT_LENGTH];
    int order;
    int topicCount;
    CatalogueTopic topics[CATALOGUE_MAX_TOPICS];
};

struct Catalogue {
    int categoryCount;
    CatalogueCategory categories[CATALOGUE_MAX_CATEGORIES];
};

// The folder that holds the ".toplevel" files, ending in a backslash; FALSE
// when the application-data folder is unknown.
bool GetCatalogueFolder(char* folder, int size);

// Reads every ".toplevel" file of folder, sorted by each category's order;
// files that name no category are left out.
void LoadCatalogue(const char* folder, Catalogue* catalogue);
