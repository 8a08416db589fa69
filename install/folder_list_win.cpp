// The product's folders ("MKDIR:" entries), each recorded whether or not it
// had to be made.
#include "install/folder_list_win.h"

#include <string>

#include "config/path_macros_win.h"
#include "install/install_record_win.h"
#include "install/list_entries.h"
#include "install/record_lines.h"
#include "install/wide_text_win.h"

int CreateFolderList(HWND dialog, const char* list) {
    for (const std::string& entry : SplitListEntries(list)) {
        const std::string folder = ExpandedText(dialog, entry.c_str());
        CreateDirectoryW(Wide(folder).c_str(), nullptr);
        AppendRecordEntry(dialog, (kRecordTagMkdir + folder).c_str());
    }
    return 1;
}
