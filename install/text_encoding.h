// The installer keeps its text in UTF-8 and gives Windows UTF-16. The files it
// writes for others (the installed-file record, the install log) stay in the
// machine's ANSI code page, byte for byte what older versions wrote, as long
// as every character has a form there; a file with one that has none is
// written whole as UTF-8 after the byte-order mark, which the product's
// uninstaller reads as well.
#pragma once

#include <cstddef>
#include <string>

extern const char kUtf8ByteOrderMark[]; // "\xEF\xBB\xBF"

// True for well-formed UTF-8: no stray continuation or lead byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool IsUtf8Text(const std::string& text);

// The UTF-16 units of the text: a path's length as Windows counts it. Each
// byte of a malformed sequence counts as one.
size_t Utf16Length(const std::string& utf8);

// The machine's ANSI code page; the Windows layer asks the system.
struct AnsiCodePage {
    virtual ~AnsiCodePage() = default;
    // False when a character has no exact form in the code page.
    virtual bool FromUtf8(const std::string& utf8, std::string& ansi) = 0;
    // False when the bytes are no text of the code page.
    virtual bool ToUtf8(const std::string& ansi, std::string& utf8) = 0;
};

// A text file's bytes for the UTF-8 text: the ANSI form when there is one,
// else the byte-order mark and the UTF-8 text.
std::string EncodeTextFile(const std::string& utf8, AnsiCodePage& codePage);

// True when the file's bytes are UTF-8 after the byte-order mark.
bool IsMarkedUtf8(const std::string& bytes);

// The text of a file written by EncodeTextFile (or by an older version, in the
// ANSI code page) as UTF-8. False when the bytes are no text of their form.
bool DecodeTextFile(const std::string& bytes, AnsiCodePage& codePage, std::string& utf8);
