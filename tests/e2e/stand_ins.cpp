/*
 * Builds the list of message boxes expected before the wizard: none while kStalenessNoticeBuilt is
 * false, otherwise one notice of four paragraphs, with the runner's home page address as the
 * third.
 */
#include "stand_ins.h"

#include "scenario_support.h"

std::vector<std::string> ExpectedStartupMessages() {
    if (!kStalenessNoticeBuilt) return {};
    return {Paragraphs({"This software is more than one year old. While it is fully functional, "
                        "there have been later releases of this package with enhanced "
                        "functionality.",
                        "Please visit our web page at:", "    " + HomePageAddress(),
                        "to download the current version of this application."})};
}
