#include "install/profile_items.h"

#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/list_entries.h"

// Every "key=value" entry is written even after a failed one, so one bad
// item does not cost the product the others.
int AddProfileItems(HWND dialog, const char* list) {
    const std::string profileFile = ExpandPathMacros(dialog, kProduct.ProfileFile);
    int allWritten = 1;
    for (const std::string& entry : SplitListEntries(list)) {
        std::string keyTemplate, valueTemplate;
        if (!SplitEntryFields(entry, '=', keyTemplate, valueTemplate)) continue;
        const std::string key = ExpandPathMacros(dialog, keyTemplate.c_str());
        const std::string value = ExpandPathMacros(dialog, valueTemplate.c_str());
        if (!WritePrivateProfileStringA(kProduct.ProfileSection, key.c_str(), value.c_str(),
                                        profileFile.c_str()))
            allWritten = 0;
    }
    return allWritten;
}
