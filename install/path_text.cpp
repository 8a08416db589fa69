#include "install/path_text.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Upper case of one code page 1252 byte.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - ('a' - 'A'));
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A; // s caron
    case 0x9C: return 0x8C; // oe
    case 0x9E: return 0x8E; // z caron
    case 0xFF: return 0x9F; // y diaeresis
    default: return c;
    }
}

// The code point of the UTF-8 sequence at text[at], its length in length;
// a malformed sequence is one byte of its own, returned as 0x110000 plus the
// byte so that it equals only itself.
unsigned long DecodeUtf8(const std::string& text, size_t at, size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const unsigned long invalid = 0x110000ul + lead;
    length = 1;
    if (lead < 0x80) return lead;
    size_t count = 0;
    unsigned long code = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, code = lead & 0x07, least = 0x10000;
    } else {
        return invalid;
    }
    if (at + count >= text.size()) return invalid; // cut short
    for (size_t i = 1; i <= count; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return invalid;
        code = code << 6 | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
    length = count + 1;
    return code;
}

// Upper case of one character, as far as the rule above reaches.
unsigned long FoldCharacter(unsigned long c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs of capital (even) and small (odd) letters,
    // and two runs where the capital comes first at an odd code.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~1ul;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 ? c : c - 1;
    // Greek: the small letters, the final sigma and the accented vowels.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return c & ~1ul;
    // Full-width Latin letters.
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

} // namespace

bool HasWildcard(const std::string& pattern) {
    return pattern.find_first_of("*?") != std::string::npos;
}

std::string FolderPart(const std::string& path) {
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

bool SamePathIgnoringCase(const std::string& first, const std::string& second) {
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(first[i])) !=
            FoldCase(static_cast<unsigned char>(second[i])))
            return false;
    }
    return true;
}

bool SameUtf8PathIgnoringCase(const std::string& first, const std::string& second) {
    size_t a = 0, b = 0;
    while (a < first.size() && b < second.size()) {
        size_t lengthA = 0, lengthB = 0;
        if (FoldCharacter(DecodeUtf8(first, a, lengthA)) !=
            FoldCharacter(DecodeUtf8(second, b, lengthB)))
            return false;
        a += lengthA;
        b += lengthB;
    }
    return a == first.size() && b == second.size();
}

std::string FoldedUtf8Path(const std::string& text) {
    std::string folded;
    folded.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        const unsigned long c = FoldCharacter(DecodeUtf8(text, at, length));
        if (c >= 0x110000ul) {
            folded += text[at]; // a malformed byte stays itself
        } else if (c < 0x80) {
            folded += static_cast<char>(c);
        } else if (c < 0x800) {
            folded += static_cast<char>(0xC0 | c >> 6);
            folded += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            folded += static_cast<char>(0xE0 | c >> 12);
            folded += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            folded += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            folded += static_cast<char>(0xF0 | c >> 18);
            folded += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            folded += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            folded += static_cast<char>(0x80 | (c & 0x3F));
        }
        at += length;
    }
    return folded;
}

std::vector<std::string> FolderPathLevels(const std::string& path) {
    std::vector<std::string> levels;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i]) && i > 0 && !IsSeparator(path[i - 1]))
            levels.push_back(path.substr(0, i));
    }
    return levels;
}
