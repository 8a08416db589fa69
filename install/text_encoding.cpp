/*
 * Validates and measures UTF-8 one sequence at a time, and chooses the encoding of a text file.
 * Writing tries the code page first and falls back to marked UTF-8; reading looks for the mark
 * first and asks the code page only without one.
 */
#include "install/text_encoding.h"

const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

namespace {

// Length of the well-formed sequence at text[i], or 0.
size_t SequenceLength(const std::string& text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned int low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this also keeps the loop below
    // within bounds.
    if (text.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        // Only the second byte has a narrowed range: E0 9F 80 fails because 9F is below A0.
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

} // namespace

bool IsUtf8Text(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

size_t Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t length = SequenceLength(utf8, i);
        // Four-byte sequences lie above U+FFFF and take a surrogate pair in UTF-16.
        units += length == 4 ? 2 : 1;
        i += length == 0 ? 1 : length;
    }
    return units;
}

std::string EncodeTextFile(const std::string& utf8, AnsiCodePage& codePage) {
    std::string ansi;
    if (codePage.FromUtf8(utf8, ansi)) return ansi;
    return kUtf8ByteOrderMark + utf8;
}

// Fewer than three bytes never compare equal, so a short file counts as unmarked.
bool IsMarkedUtf8(const std::string& bytes) { return bytes.compare(0, 3, kUtf8ByteOrderMark) == 0; }

bool DecodeTextFile(const std::string& bytes, AnsiCodePage& codePage, std::string& utf8) {
    if (IsMarkedUtf8(bytes)) {
        // The output is replaced even when the check then returns false.
        utf8 = bytes.substr(3);
        return IsUtf8Text(utf8);
    }
    return codePage.ToUtf8(bytes, utf8);
}
