#include "install/profile_items_win.h"

#include <string>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "install/list_entries.h"
#include "install/wide_text_win.h"

namespace {

const char kUtf16Mark[] = "\xFF\xFE";

bool ReadBytes(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    char buffer[4096];
    DWORD got = 0;
    bool read = true;
    while ((read = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return read;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    return CloseHandle(file) && whole;
}

// Windows' profile functions keep a profile in the form they find it in: an
// ANSI file turns a name that the code page lacks into question marks, while
// one in UTF-16 after its byte-order mark holds every name. So a profile
// stays ANSI, as older versions wrote it, until an item needs more; then it
// is rewritten in UTF-16, its earlier entries converted.
bool MakeProfileUnicode(const std::wstring& path) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return false;
    if (bytes.compare(0, 2, kUtf16Mark) == 0) return true;
    std::string text;
    SystemCodePage codePage;
    if (!DecodeTextFile(bytes, codePage, text)) return false;
    const std::wstring wide = Wide(text);
    return WriteBytes(path, kUtf16Mark + std::string(reinterpret_cast<const char*>(wide.data()),
                                                     wide.size() * sizeof(wchar_t)));
}

bool FitsCodePage(const std::string& text) {
    SystemCodePage codePage;
    std::string ansi;
    return codePage.FromUtf8(text, ansi);
}

} // namespace

// Every "key=value" entry is written even after a failed one, so one bad
// item does not cost the product the others.
int AddProfileItems(HWND dialog, const char* list) {
    const std::wstring profileFile = Wide(ExpandedText(dialog, kProduct.ProfileFile));
    const std::wstring section = Wide(kProduct.ProfileSection);
    int allWritten = 1;
    for (const std::string& entry : SplitListEntries(list)) {
        std::string keyTemplate, valueTemplate;
        if (!SplitEntryFields(entry, '=', keyTemplate, valueTemplate)) continue;
        const std::string key = ExpandedText(dialog, keyTemplate.c_str());
        const std::string value = ExpandedText(dialog, valueTemplate.c_str());
        if ((!FitsCodePage(key) || !FitsCodePage(value)) && !MakeProfileUnicode(profileFile)) {
            allWritten = 0;
            continue;
        }
        if (!WritePrivateProfileStringW(section.c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                        profileFile.c_str()))
            allWritten = 0;
    }
    return allWritten;
}
