/*
 * Joins program paths and arguments into command lines by plain concatenation; nothing is escaped,
 * so callers pass paths without quotes of their own.
 */
#include "finish/command_lines.h"

std::string ProgramCommandLine(const std::string& program) { return "\"" + program + "\""; }

std::string DocumentCommandLine(const std::string& program, const std::string& document) {
    return ProgramCommandLine(program) + " \"" + document + "\"";
}

// The address is not quoted, so a blank in it would split it into several arguments.
std::string WebPageCommandLine(const std::string& browser, const std::string& address) {
    return ProgramCommandLine(browser) + " " + address;
}

std::string AdViewerCommandLine(const std::string& viewer, const std::string& graphic) {
    return ProgramCommandLine(viewer) + " " + graphic;
}

std::string WebPageFailureText(const std::string& address) {
    return "There has been an error accessing the requested document.\n\nPlease point your web "
           "browser to " +
           address + " to view it.";
}
