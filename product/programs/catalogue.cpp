// Reads the catalogue's ".toplevel" files. They are INI files, so the
// profile functions parse them; a file that cannot be read simply adds no
// category.
#include "catalogue.h"

#include "product_info.h"

#include <shlobj.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

void ReadTopic(const char* path, int number, CatalogueTopic* topic) {
    char key[16];
    char value[CATALOGUE_NAME_LENGTH + CATALOGUE_TEXT_LENGTH];
    wsprintfA(key, "%d", number);
    GetPrivateProfileStringA("Topics", key, "", value, sizeof value, path);
    // "Title|Summary"; a topic without a bar has a title only.
    char* bar = strchr(value, '|');
    if (bar) *bar = '\0';
    lstrcpynA(topic->title, value, sizeof topic->title);
    lstrcpynA(topic->summary, bar ? bar + 1 : "", sizeof topic->summary);
}

bool ReadCategory(const char* path, CatalogueCategory* category) {
    GetPrivateProfileStringA("TopLevel", "Name", "", category->name, sizeof category->name, path);
    if (!category->name[0]) return false;
    GetPrivateProfileStringA("TopLevel", "Description", "", category->description,
                             sizeof category->description, path);
    category->order = GetPrivateProfileIntA("TopLevel", "Order", 1000, path);
    int count = GetPrivateProfileIntA("Topics", "Count", 0, path);
    if (count < 0) count = 0;
    if (count > CATALOGUE_MAX_TOPICS) count = CATALOGUE_MAX_TOPICS;
    category->topicCount = 0;
    for (int i = 1; i <= count; ++i) {
        CatalogueTopic* topic = &category->topics[category->topicCount];
        ReadTopic(path, i, topic);
        if (topic->title[0]) ++category->topicCount;
    }
    return true;
}

int CompareCategories(const void* first, const void* second) {
    const CatalogueCategory* a = static_cast<const CatalogueCategory*>(first);
    const CatalogueCategory* b = static_cast<const CatalogueCategory*>(second);
    if (a->order != b->order) return a->order < b->order ? -1 : 1;
    return lstrcmpiA(a->name, b->name);
}

} // namespace

bool GetCatalogueFolder(char* folder, int size) {
    char appData[MAX_PATH];
    if (FAILED(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, 0, appData))) return false;
    if (lstrlenA(appData) + lstrlenA(PRODUCT_CONFIG_FOLDER) + 12 > size) return false;
    wsprintfA(folder, "%s\\%s\\toplevel\\", appData, PRODUCT_CONFIG_FOLDER);
    return true;
}

void LoadCatalogue(const char* folder, Catalogue* catalogue) {
    catalogue->categoryCount = 0;
    char pattern[MAX_PATH];
    if (lstrlenA(folder) + 12 >= MAX_PATH) return;
    wsprintfA(pattern, "%s*.toplevel", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (catalogue->categoryCount == CATALOGUE_MAX_CATEGORIES) break;
        char path[MAX_PATH];
        if (lstrlenA(folder) + lstrlenA(found.cFileName) >= MAX_PATH) continue;
        wsprintfA(path, "%s%s", folder, found.cFileName);
        if (ReadCategory(path, &catalogue->categories[catalogue->categoryCount]))
            ++catalogue->categoryCount;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    qsort(catalogue->categories, catalogue->categoryCount, sizeof(CatalogueCategory),
          CompareCategories);
}
