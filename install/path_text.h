// Small path-text rules of the installation, free of the file system.
#pragma once

#include <string>
#include <vector>

// WithFinalBackslash, the one final-backslash rule, lives with the path
// macros, which give it to every folder value; path users get it from here.
#include "config/path_macros.h"

// Windows, without the long-path form, takes paths of at most 259 characters
// (UTF-16 units); a buffer for one holds 260, the NUL included.
constexpr size_t kPathCapacity = 260;
constexpr size_t kPathLengthLimit = kPathCapacity - 1;

// True when the text holds "*" or "?".
bool HasWildcard(const std::string& pattern);

// The drive and folder part of a path: everything up to and including its
// last backslash, slash or drive colon; empty for a bare name.
std::string FolderPart(const std::string& path);

// Paths compared as the file system compares names: letter case ignored,
// for the accented letters of code page 1252 too.
bool SamePathIgnoringCase(const std::string& first, const std::string& second);

// The same rule for UTF-8 text, character by character: the upper case of
// the Latin, Greek and Cyrillic letters and of the full-width Latin ones, as
// the file system folds them. Any other character, and a byte that is not
// part of a well-formed UTF-8 sequence, is compared as it is, so two names
// that merely look alike never count as one.
bool SameUtf8PathIgnoringCase(const std::string& first, const std::string& second);
// The text folded by that rule: two texts are the same path exactly when
// their folded forms are equal, so the folded form can key a set.
std::string FoldedUtf8Path(const std::string& text);

// Every folder along path that stands before a separator, shortest first
// ("C:\a\b\" gives "C:", "C:\a", "C:\a\b").
std::vector<std::string> FolderPathLevels(const std::string& path);
