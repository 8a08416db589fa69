// The product profile brought over from its older place in the Windows folder
// when the wizard starts: copied when there is none yet, or when the older
// one was written later.
#include "install/profile_migration_win.h"

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/file_times_win.h"
#include "install/wide_text_win.h"

int MigrateProfileFile(HWND dialog) {
    const std::string legacy = ExpandedText(dialog, kProduct.LegacyProfileFile);
    const std::string profile = ExpandedText(dialog, kProduct.ProfileFile);
    const FileStamp legacyStamp = ReadFileStamp(legacy);
    if (!legacyStamp.exists) return 0;
    const FileStamp profileStamp = ReadFileStamp(profile);
    if (!profileStamp.exists) {
        CopyFileW(Wide(legacy).c_str(), Wide(profile).c_str(), FALSE);
        return 1;
    }
    if (!IsPlainFile(legacyStamp) || !IsPlainFile(profileStamp)) return 0;
    if (IsWrittenLater(legacyStamp, profileStamp))
        CopyFileW(Wide(legacy).c_str(), Wide(profile).c_str(), FALSE);
    return 1;
}
