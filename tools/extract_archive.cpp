// extract-archive ARCHIVE DESTDIR: runs the installer's archive reader on
// ARCHIVE into the folder DESTDIR, made first if it is missing, prints every
// progress line on standard output, one per line, and exits with the reader's
// result code.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "payload/zip_reader.h"

namespace {

constexpr int kUsageError = 64;
// Above every result code of the reader.
constexpr int kNoDestination = 73;

void PrintLine(void*, const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
}

// The reader expects the installer's folder, which exists; a missing one would
// show as "Can't create" for every member.
bool MakeDestination(const char* folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    if (std::filesystem::exists(folder, error)) {
        std::fprintf(stderr, "extract-archive: %s is not a folder\n", folder);
        return false;
    }
    std::filesystem::create_directories(folder, error);
    if (std::filesystem::is_directory(folder)) return true;
    std::fprintf(stderr, "extract-archive: cannot make the folder %s: %s\n", folder,
                 error.message().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: extract-archive ARCHIVE DESTDIR\n");
        return kUsageError;
    }
    if (!MakeDestination(argv[2])) return kNoDestination;
    // A crash must show as a crash, not as the exit status 0 of the handlers.
    SetExitOnSignals(false);
    const ProgressSink sink = {PrintLine, nullptr, nullptr};
    int code = ExtractArchive(argv[1], argv[2], &sink);
    std::fflush(stdout);
    return code;
}
