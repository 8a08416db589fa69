/*
 * Judges updater paths by length alone: "C:\a.b", six characters, just passes.
 */
#include "finish/offer_rules.h"

bool UpdaterPathShowsInstalled(const std::string& applicationPath) {
    return applicationPath.size() >= kUpdaterPathMinimum;
}

const char* UpdateListSwitchText(int suppressed) { return suppressed ? "1" : "0"; }
