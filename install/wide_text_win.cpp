/*
 * Converts between UTF-8, UTF-16 and an ANSI code page, asking Windows for the length first and
 * then filling a buffer of that size. Sizes are passed explicitly, so NULs inside a text survive.
 * Wide and Utf8 have no way to report a failure, whereas SystemCodePage returns false for text it
 * cannot carry over exactly; EncodeTextFile and DecodeTextFile build on that answer.
 */
#include "install/wide_text_win.h"

namespace {

bool Decode(const std::string& bytes, UINT codePage, DWORD flags, std::wstring& wide) {
    wide.clear();
    // The Windows call treats a size of zero as an error, but an empty text is valid here.
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(length);
    return MultiByteToWideChar(codePage, flags, bytes.data(), size, &wide[0], length) == length;
}

bool IsUtf8CodePage(UINT codePage) {
    // CP_ACP is only an alias, so GetACP must tell whether the machine's code page is itself
    // UTF-8.
    return codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8);
}

} // namespace

std::wstring Wide(const std::string& utf8) {
    std::wstring wide;
    Decode(utf8, CP_UTF8, 0, wide);
    return wide;
}

std::wstring Wide(const char* utf8) { return utf8 ? Wide(std::string(utf8)) : std::wstring(); }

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

bool SystemCodePage::FromUtf8(const std::string& utf8, std::string& ansi) {
    ansi.clear();
    // Must come before Wide, which converts without strict flags and could turn malformed bytes
    // into replacement characters.
    if (!IsUtf8Text(utf8)) return false;
    // Windows refuses the usedDefault pointer for UTF-8, so this case has to return before the
    // calls below.
    if (IsUtf8CodePage(codePage)) {
        ansi = utf8;
        return true;
    }
    const std::wstring wide = Wide(utf8);
    if (wide.empty()) return utf8.empty();
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return false;
    ansi.assign(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, &ansi[0], length,
                            nullptr, &usedDefault) != length ||
        usedDefault)
        return false;
    // What comes back must be the same text: a code page may still map a
    // letter to a look-alike without calling it a default.
    std::wstring back;
    return Decode(ansi, codePage, 0, back) && back == wide;
}

bool SystemCodePage::ToUtf8(const std::string& ansi, std::string& utf8) {
    if (IsUtf8CodePage(codePage)) {
        // The output is set even when the bytes prove malformed and the result is false.
        utf8 = ansi;
        return IsUtf8Text(ansi);
    }
    std::wstring wide;
    // The strict flag makes invalid bytes fail instead of being replaced.
    if (!Decode(ansi, codePage, MB_ERR_INVALID_CHARS, wide)) return false;
    utf8 = Utf8(wide);
    return true;
}

bool DecodeRecordText(const std::string& bytes, UINT codePage, std::string& text) {
    SystemCodePage page(codePage);
    return DecodeTextFile(bytes, page, text);
}

std::string SystemText(DWORD error) {
    wchar_t text[512] = L"";
    // Inserts are ignored because no arguments are supplied for placeholders such as %1 in a
    // system message.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, 512, nullptr);
    // System messages usually end in a full stop and line break: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' ||
                          text[length - 1] == L' ' || text[length - 1] == L'.'))
        text[--length] = L'\0';
    // Reached when the code has no message, or nothing is left after trimming.
    if (length == 0) return "system error " + std::to_string(error);
    return Utf8(text);
}
