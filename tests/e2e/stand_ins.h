// Steps of the installer that are still stand-ins. A stand-in reports failure,
// so the scenarios expect its failure lines; when the real step arrives, flip
// its value here and the scenarios expect what the real step does instead.
#pragma once

#include <string>
#include <vector>

// The staleness notice at start (the build date lies years back, so the real
// test always shows it).
constexpr bool kStalenessNoticeBuilt = true;
// The program group through the Program Manager's DDE commands.
constexpr bool kProgramGroupBuilt = true;
// The desktop and Start-menu shortcuts.
constexpr bool kShortcutsBuilt = true;
// Opening the What's New document. Wine has no program for .doc files, so the
// real step shows its error message and still reports failure.
constexpr bool kWhatsNewBuilt = true;
// The ad viewer and the update-list switch.
constexpr bool kOffersBuilt = true;

// The message boxes every start shows before the wizard.
std::vector<std::string> ExpectedStartupMessages();
