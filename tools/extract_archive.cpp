// extract-archive ARCHIVE DESTDIR: runs the installer's archive reader on
// ARCHIVE into the existing folder DESTDIR, prints every progress line on
// standard output, one per line, and exits with the reader's result code.
#include <cstdio>

#include "payload/zip_reader.h"

namespace {

constexpr int kUsageError = 64;

void PrintLine(void*, const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: extract-archive ARCHIVE DESTDIR\n");
        return kUsageError;
    }
    // A crash must show as a crash, not as the exit status 0 of the handlers.
    SetExitOnSignals(false);
    const ProgressSink sink = {PrintLine, nullptr};
    int code = ExtractArchive(argv[1], argv[2], &sink);
    std::fflush(stdout);
    return code;
}
