/*
 * Splits the installer's command line into switches and turns them into settings.
 * ArgumentsAfterProgram drops the program's name and yields the text the other functions take.
 * AsksForSilentInstallation and ParseSilentSwitches both cut that text up with Words, so they
 * agree on where a switch ends and where the folder begins; FolderFault then judges the folder.
 * HasCdRomSwitch searches the raw text instead.
 */
#include "shell/command_line.h"

#include <cstring>
#include <vector>

#include "install/path_text.h"
#include "install/text_encoding.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only text is raised to capitals, so prefix must be given in capitals. at must not exceed
// text.size(), or the unsigned subtraction wraps round.
bool StartsWithIgnoringCase(const std::string& text, size_t at, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (text.size() - at < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (Upper(text[at + i]) != prefix[i]) return false;
    return true;
}

bool SameIgnoringCase(const std::string& text, const char* word) {
    return text.size() == std::strlen(word) && StartsWithIgnoringCase(text, 0, word);
}

std::string WithoutFinalBlanks(std::string text) {
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

// The switches before "/D=", each a word of its own, a quoted "/LOG=" value
// kept whole; rest receives what follows "/D=" (hasFolder tells whether it came).
std::vector<std::string> Words(const std::string& line, std::string& rest, bool& hasFolder) {
    std::vector<std::string> words;
    hasFolder = false;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size()) break;
        // Tested before the line is cut at blanks, because an unquoted folder runs to the end of
        // the line: /S /D=C:\My App gives the word /S and the folder C:\My App.
        if (StartsWithIgnoringCase(line, at, "/D=")) {
            rest = WithoutFinalBlanks(line.substr(at + 3));
            hasFolder = true;
            break;
        }
        std::string word;
        // A switch quoted whole, as programs that start others quote every
        // argument with a blank: "/D=C:\My Folder", "/LOG=C:\my log.txt".
        if (line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            // Without a closing quote the word takes the rest of the line.
            const size_t end = close == std::string::npos ? line.size() : close;
            word = line.substr(at + 1, end - at - 1);
            at = close == std::string::npos ? line.size() : close + 1;
            if (StartsWithIgnoringCase(word, 0, "/D=")) {
                rest = WithoutFinalBlanks(word.substr(3));
                hasFolder = true;
                break;
            }
        } else if (StartsWithIgnoringCase(line, at, "/LOG=\"")) {
            // The search starts at + 6, just behind the opening quote of the value. Both quotes
            // stay in the word; ParseSilentSwitches strips them.
            const size_t close = line.find('"', at + 6);
            const size_t end = close == std::string::npos ? line.size() : close + 1;
            word = line.substr(at, end - at);
            at = end;
        } else {
            while (at < line.size() && !IsBlank(line[at]))
                word += line[at++];
        }
        words.push_back(word);
    }
    return words;
}

// What is wrong with a folder given with "/D=", or nothing.
std::string FolderFault(const std::string& folder) {
    if (folder.empty()) return "/D= names no folder";
    if (!IsUtf8Text(folder)) return "/D= names a folder that is no text: " + folder;
    const bool drive = folder.size() >= 3 &&
                       ((Upper(folder[0]) >= 'A' && Upper(folder[0]) <= 'Z')) && folder[1] == ':' &&
                       folder[2] == '\\';
    const bool share = folder.compare(0, 2, "\\\\") == 0 && folder.size() > 2;
    if (!drive && !share)
        return "/D= must name a whole path, beginning with a drive or \\\\server: " + folder;
    for (size_t i = 0; i < folder.size(); ++i) {
        // Unsigned, so that the bytes of a non-ASCII UTF-8 character, negative where char is
        // signed, do not pass for control characters below 0x20.
        const unsigned char c = static_cast<unsigned char>(folder[i]);
        // A colon is accepted only at index 1, behind the drive letter.
        if (c < 0x20 || std::strchr("*?\"<>|", c) != nullptr || (c == ':' && i != 1))
            return "/D= names a folder with a character Windows does not allow: " + folder;
    }
    // Counted in UTF-16 units, not bytes, so a name with accented letters may hold more bytes than
    // the limit.
    if (Utf16Length(folder) > kPathLengthLimit)
        return "/D= names a folder longer than 259 characters: " + folder;
    return "";
}

} // namespace

int HasCdRomSwitch(const char* arguments) {
    if (arguments == nullptr || *arguments == '\0') return 0;
    return std::strstr(arguments, "/CD") != nullptr ? 1 : 0;
}

std::string ArgumentsAfterProgram(const std::string& commandLine) {
    size_t at = 0;
    while (at < commandLine.size() && IsBlank(commandLine[at]))
        ++at;
    if (at < commandLine.size() && commandLine[at] == '"') {
        const size_t close = commandLine.find('"', at + 1);
        at = close == std::string::npos ? commandLine.size() : close + 1;
    }
    // Skips an unquoted program name, and after a quoted one whatever is joined to its closing
    // quote.
    while (at < commandLine.size() && !IsBlank(commandLine[at]))
        ++at;
    while (at < commandLine.size() && IsBlank(commandLine[at]))
        ++at;
    return commandLine.substr(at);
}

bool AsksForSilentInstallation(const std::string& arguments) {
    std::string rest;
    bool hasFolder = false;
    for (const std::string& word : Words(arguments, rest, hasFolder))
        if (SameIgnoringCase(word, "/S")) return true;
    return false;
}

bool ParseSilentSwitches(const std::string& arguments, SilentSwitches& switches,
                         std::string& error) {
    switches = SilentSwitches();
    error.clear();
    std::string rest;
    bool hasFolder = false;
    const std::vector<std::string> words = Words(arguments, rest, hasFolder);
    // The log file gets a pass of its own because the next loop returns at the first bad switch:
    // /X /LOG=a.txt fails on /X, yet logFile is already a.txt. Of several /LOG= switches the last
    // one counts.
    for (const std::string& word : words) {
        if (!StartsWithIgnoringCase(word, 0, "/LOG=")) continue;
        std::string file = word.substr(5);
        if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
            file = file.substr(1, file.size() - 2);
        switches.logFile = file;
    }
    for (const std::string& word : words) {
        if (SameIgnoringCase(word, "/S")) continue;
        // Compared without folding letter case, and as a prefix: /CDROM is accepted, /cd ends up
        // as an unknown switch.
        if (word.compare(0, 3, "/CD") == 0) {
            switches.cdRom = true;
        } else if (SameIgnoringCase(word, "/NODESKTOP")) {
            switches.desktop = false;
        } else if (SameIgnoringCase(word, "/NOSTARTMENU")) {
            switches.startMenu = false;
        } else if (StartsWithIgnoringCase(word, 0, "/LOG=")) {
            if (switches.logFile.empty()) error = "/LOG= names no file";
        } else {
            error = "Unknown switch: " + word;
        }
        if (!error.empty()) return false;
    }
    // hasFolder decides, not whether rest is empty, so that a bare /D= is refused rather than
    // taken as no folder given. switches.folder is set only once the folder has passed.
    if (hasFolder) {
        error = FolderFault(rest);
        if (!error.empty()) return false;
        switches.folder = rest;
    }
    return true;
}
