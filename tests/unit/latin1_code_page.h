// A code page for native tests: each byte is the character of that number
// (ISO 8859-1), so that a letter outside it is easy to name ("Ж", "λ").
#pragma once

#include <string>

#include "install/text_encoding.h"

struct Latin1CodePage : AnsiCodePage {
    bool FromUtf8(const std::string& utf8, std::string& ansi) override {
        ansi.clear();
        if (!IsUtf8Text(utf8)) return false;
        for (size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                ansi += static_cast<char>(c);
            } else if (c == 0xC2 || c == 0xC3) {
                ansi += static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F));
            } else {
                return false;
            }
        }
        return true;
    }
    bool ToUtf8(const std::string& ansi, std::string& utf8) override {
        utf8.clear();
        for (char byte : ansi) {
            const unsigned char c = static_cast<unsigned char>(byte);
            if (c < 0x80) {
                utf8 += byte;
            } else {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return true;
    }
};
