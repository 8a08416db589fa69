// The uninstaller keeps its text in UTF-8 and speaks to Windows in UTF-16:
// no path is folded or cut through the ANSI code page, whose double-byte
// forms would make two names one, or split a name at a trail byte.
#pragma once

#include <windows.h>

#include <string>

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide);

// The installed-file record's text as UTF-8: a record that begins with the
// UTF-8 byte-order mark is UTF-8 already (the mark is dropped); any other is
// in the given ANSI code page, as the installer writes it. False when the
// bytes are not text of that encoding.
bool DecodeRecordText(const std::string& bytes, UINT codePage, std::string& text);

// The system's message for an error code, without its final full stop.
std::string SystemText(DWORD error);
