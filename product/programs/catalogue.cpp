// Reads the catalogue's ".toplevel" files. They are INI files, so the
// profile functions parse them, in the ANSI code page or as UTF-16 after a
// byte-order mark, whichever form a file has; a file that cannot be read
// simply adds no category.
#include "catalogue.h"

#include "product_info.h"

#include <shlobj.h>
#include <windows.h>

#include <algorithm>

#include "install/wide_text_win.h"

namespace {

// At most `units` UTF-16 units of the text, never half of a surrogate pair.
std::wstring Cut(const std::wstring& text, size_t units) {
    if (text.size() <= units) return text;
    if (units > 0 && IS_HIGH_SURROGATE(text[units - 1])) --units;
    return text.substr(0, units);
}

// The key's value as a buffer of `size` units (with the terminator) takes it.
std::wstring ProfileText(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                         size_t size) {
    // One unit more, so that Cut sees whether a pair was cut.
    std::vector<wchar_t> value(size + 1, L'\0');
    const DWORD length = GetPrivateProfileStringW(section, key, L"", value.data(),
                                                  static_cast<DWORD>(value.size()), path.c_str());
    return Cut(std::wstring(value.data(), length), size - 1);
}

CatalogueTopic ReadTopic(const std::wstring& path, int number) {
    const std::wstring value = ProfileText(path, L"Topics", std::to_wstring(number).c_str(),
                                           CATALOGUE_NAME_LENGTH + CATALOGUE_TEXT_LENGTH);
    // "Title|Summary"; a topic without a bar has a title only.
    const size_t bar = value.find(L'|');
    CatalogueTopic topic;
    topic.title = Utf8(Cut(value.substr(0, bar), CATALOGUE_NAME_LENGTH - 1));
    if (bar != std::wstring::npos)
        topic.summary = Utf8(Cut(value.substr(bar + 1), CATALOGUE_TEXT_LENGTH - 1));
    return topic;
}

bool ReadCategory(const std::wstring& path, CatalogueCategory& category) {
    category.name = Utf8(ProfileText(path, L"TopLevel", L"Name", CATALOGUE_NAME_LENGTH));
    if (category.name.empty()) return false;
    category.description =
        Utf8(ProfileText(path, L"TopLevel", L"Description", CATALOGUE_TEXT_LENGTH));
    category.order = GetPrivateProfileIntW(L"TopLevel", L"Order", 1000, path.c_str());
    int count = GetPrivateProfileIntW(L"Topics", L"Count", 0, path.c_str());
    if (count > CATALOGUE_MAX_TOPICS) count = CATALOGUE_MAX_TOPICS;
    category.topics.clear();
    for (int i = 1; i <= count; ++i) {
        CatalogueTopic topic = ReadTopic(path, i);
        if (!topic.title.empty()) category.topics.push_back(topic);
    }
    return true;
}

bool ComesBefore(const CatalogueCategory& a, const CatalogueCategory& b) {
    if (a.order != b.order) return a.order < b.order;
    return lstrcmpiW(Wide(a.name).c_str(), Wide(b.name).c_str()) < 0;
}

} // namespace

bool GetCatalogueFolder(std::string& folder) {
    wchar_t appData[MAX_PATH];
    if (FAILED(SHGetFolderPathW(NULL, CSIDL_APPDATA, NULL, 0, appData))) return false;
    const std::string path = Utf8(appData) + "\\" PRODUCT_CONFIG_FOLDER "\\toplevel\\";
    if (Utf16Length(path) + 1 > MAX_PATH) return false;
    folder = path;
    return true;
}

void LoadCatalogue(const std::string& folder, Catalogue& catalogue) {
    catalogue.categories.clear();
    if (Utf16Length(folder) + 12 >= MAX_PATH) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "*.toplevel").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (catalogue.categories.size() == CATALOGUE_MAX_CATEGORIES) break;
        const std::wstring path = Wide(folder) + found.cFileName;
        if (path.size() >= MAX_PATH) continue;
        CatalogueCategory category;
        if (ReadCategory(path, category)) catalogue.categories.push_back(category);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::stable_sort(catalogue.categories.begin(), catalogue.categories.end(), ComesBefore);
}
