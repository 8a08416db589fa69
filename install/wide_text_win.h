// Text is UTF-8 inside the installer, its uninstaller and the product's
// programs, and UTF-16 wherever it meets Windows: no path is folded or cut
// through the ANSI code page, whose double-byte forms would make two names
// one and which has no form at all for most of the world's letters.
#pragma once

#include <windows.h>

#include <string>

#include "install/text_encoding.h"

std::wstring Wide(const std::string& utf8);
std::wstring Wide(const char* utf8); // null gives the empty text
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide); // null gives the empty text

// The ANSI code page of this machine, or a given one.
struct SystemCodePage : AnsiCodePage {
    UINT codePage;
    explicit SystemCodePage(UINT page = CP_ACP) : codePage(page) {}
    // Refuses what the code page would only stand in for (a best-fit letter,
    // a question mark), so that a file never holds a name other than the real one.
    bool FromUtf8(const std::string& utf8, std::string& ansi) override;
    bool ToUtf8(const std::string& ansi, std::string& utf8) override;
};

// The installed-file record's text as UTF-8: a record that begins with the
// UTF-8 byte-order mark is UTF-8 already (the mark is dropped); any other is
// in the given ANSI code page, as the installer writes it. False when the
// bytes are not text of that encoding.
bool DecodeRecordText(const std::string& bytes, UINT codePage, std::string& text);

// The system's message for an error code, without its final full stop.
std::string SystemText(DWORD error);
