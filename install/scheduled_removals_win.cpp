// Takes the files of a new installation out of the removals scheduled for
// the next start (see scheduled_removals.h). The schedule is the system's
// own registry value; it is rewritten only when one of our files is in it.
#include <string>
#include <vector>

#include "install/install_record.h"
#include "install/record_file.h"
#include "install/scheduled_removals.h"

namespace {

const char kSessionManagerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kScheduleValue[] = "PendingFileRenameOperations";

} // namespace

int KeepRecordedFilesAtRestart(HWND dialog) {
    std::string record;
    if (!ReadRecordFile(GetRecordPath(dialog), record)) return 0;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, size = 0;
    int kept = 1;
    if (RegQueryValueExA(key, kScheduleValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ && size > 0) {
        std::string schedule(size, '\0');
        if (RegQueryValueExA(key, kScheduleValue, nullptr, &type,
                             reinterpret_cast<BYTE*>(&schedule[0]), &size) == ERROR_SUCCESS) {
            schedule.resize(size);
            bool changed = false;
            const std::string rest =
                WithoutScheduledDeletions(schedule, LiveRecordTexts(record), changed);
            if (changed) {
                const LONG written =
                    rest.empty() ? RegDeleteValueA(key, kScheduleValue)
                                 : RegSetValueExA(key, kScheduleValue, 0, REG_MULTI_SZ,
                                                  reinterpret_cast<const BYTE*>(rest.data()),
                                                  static_cast<DWORD>(rest.size()));
                kept = written == ERROR_SUCCESS ? 1 : 0;
            }
        }
    }
    RegCloseKey(key);
    return kept;
}
