/*
 * Converts between UTF-8, UTF-16 and a caller's code page by calling Windows twice, once to
 * measure and once to fill a buffer of that size. Wide and DecodeRecordText share one decoder and
 * differ in how strict it is; the record passes through UTF-16 and leaves as UTF-8 whichever
 * encoding it came in.
 */
#include "uninstall/wide_text_win.h"

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";

bool Decode(const std::string& bytes, UINT codePage, DWORD flags, std::wstring& wide) {
    wide.clear();
    // Empty input succeeds here, since MultiByteToWideChar fails on a zero length.
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(length);
    return MultiByteToWideChar(codePage, flags, bytes.data(), size, &wide[0], length) == length;
}

} // namespace

std::wstring Wide(const std::string& utf8) {
    std::wstring wide;
    Decode(utf8, CP_UTF8, 0, wide);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string text(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &text[0], length, nullptr, nullptr);
    return text;
}

std::string Utf8(const wchar_t* wide) { return wide ? Utf8(std::wstring(wide)) : std::string(); }

bool DecodeRecordText(const std::string& bytes, UINT codePage, std::string& text) {
    std::wstring wide;
    // compare stops at the end of a short string, so a record under three bytes just fails to
    // match.
    if (bytes.compare(0, 3, kUtf8Mark) == 0) {
        if (!Decode(bytes.substr(3), CP_UTF8, MB_ERR_INVALID_CHARS, wide)) return false;
    } else if (!Decode(bytes, codePage, MB_ERR_INVALID_CHARS, wide)) {
        return false;
    }
    text = Utf8(wide);
    return true;
}

std::string SystemText(DWORD error) {
    wchar_t text[512] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, 512, nullptr);
    // System messages usually end in a full stop and CR LF: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                          text[length - 1] == L' ' || text[length - 1] == L'.'))
        text[--length] = L'\0';
    if (length == 0) return "system error " + std::to_string(error);
    return Utf8(text);
}
