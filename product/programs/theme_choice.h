// The theme the user chose, kept in the product's profile (an INI file below
// the application-data folder) for the next start. The installer writes the
// profile in the ANSI code page, or as UTF-16 after a byte-order mark when a
// value has no ANSI form; the profile functions read and keep either form.
// Paths and names are UTF-8.
#pragma once

#include <string>

// The profile's path; empty when the application-data folder is unknown.
std::string ProfilePath();

// The theme library's file name that the profile names, or defaultTheme.
std::string ReadThemeChoice(const std::string& profile, const std::string& defaultTheme);

void WriteThemeChoice(const std::string& profile, const std::string& themeFile);
