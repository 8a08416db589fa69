// Takes the files of a new installation out of the removals scheduled for
// the next start (see scheduled_removals.h). The schedule is the system's
// own registry value; it is rewritten only when one of our files is in it.
#include "install/scheduled_removals_win.h"

#include <string>
#include <vector>

#include "install/install_record_win.h"
#include "install/scheduled_removals.h"
#include "install/wide_text_win.h"

namespace {

const wchar_t kSessionManagerKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kScheduleValue[] = L"PendingFileRenameOperations";

} // namespace

int KeepRecordedFilesAtRestart(HWND dialog) {
    std::string record;
    if (!ReadInstalledFileRecord(dialog, record)) return 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, size = 0;
    int kept = 1;
    if (RegQueryValueExW(key, kScheduleValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ && size >= sizeof(wchar_t)) {
        std::wstring wide(size / sizeof(wchar_t), L'\0');
        if (RegQueryValueExW(key, kScheduleValue, nullptr, &type, reinterpret_cast<BYTE*>(&wide[0]),
                             &size) == ERROR_SUCCESS) {
            wide.resize(size / sizeof(wchar_t));
            // Its NULs are kept through the conversion: the list is one text.
            bool changed = false;
            const std::wstring rest =
                Wide(WithoutScheduledDeletions(Utf8(wide), LiveRecordTexts(record), changed));
            if (changed) {
                const LONG written =
                    rest.empty()
                        ? RegDeleteValueW(key, kScheduleValue)
                        : RegSetValueExW(key, kScheduleValue, 0, REG_MULTI_SZ,
                                         reinterpret_cast<const BYTE*>(rest.data()),
                                         static_cast<DWORD>(rest.size() * sizeof(wchar_t)));
                kept = written == ERROR_SUCCESS ? 1 : 0;
            }
        }
    }
    RegCloseKey(key);
    return kept;
}
