// Fuzzes the archive reader with whole archive files. Besides the sanitizers it
// checks that every progress line fits its buffer and that nothing is ever
// created outside the destination folder.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "payload/inflate.h"
#include "payload/zip_reader.h"
#include "payload/zip_reader_state.h"

namespace fs = std::filesystem;

namespace {

std::string g_root;
std::string g_archive;
std::string g_destination;

void CheckLine(void*, const char* line) {
    if (std::strlen(line) >= sizeof g_reader.line) std::abort();
}

// Only the archive and the destination folder may exist next to each other.
void CheckNothingOutside() {
    for (const auto& entry : fs::directory_iterator(g_root)) {
        std::string name = entry.path().filename().string();
        if (name != "archive.zip" && name != "dest") std::abort();
    }
}

// Many members may share one compressed stream: each extracted file may grow to
// 1 MiB, and a write past that comes up short, which is the reader's disk-full
// path. The limit holds only while the reader runs, so that the fuzzer's own
// files (merge control files, coverage profiles) are never cut.
void LimitFileSize(bool on) {
    static bool ignoring = false;
    // libFuzzer installs its own SIGXFSZ handler after the initialiser has run,
    // so the signal is ignored here, at the first input, not there.
    if (!ignoring) {
        std::signal(SIGXFSZ, SIG_IGN);
        ignoring = true;
    }
    static struct rlimit saved;
    if (on) {
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit limit = saved;
        if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 20))
            limit.rlim_cur = 1u << 20;
        setrlimit(RLIMIT_FSIZE, &limit);
    } else {
        setrlimit(RLIMIT_FSIZE, &saved);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string pattern = std::string(base) + "/zip-reader-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) std::abort();
    g_root = pattern;
    g_archive = g_root + "/archive.zip";
    g_destination = g_root + "/dest";
    fs::create_directory(g_destination);
    // A subfolder, so that names with folder parts can succeed too.
    fs::create_directory(g_destination + "/sub");
    SetExitOnSignals(false);
    // The VMS question must never wait for a person.
    g_reader.replySource = std::fopen("/dev/null", "r");
    g_reader.warningTarget = std::fopen("/dev/null", "w");
    std::atexit([] { fs::remove_all(g_root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(g_archive.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ClearInflateWindow();
    const ProgressSink sink = {CheckLine, nullptr, nullptr};
    LimitFileSize(true);
    int code = ExtractArchive(g_archive.c_str(), g_destination.c_str(), &sink);
    LimitFileSize(false);
    const int known[] = {0, 1, 2, 3, 4, 9, 11, 50, 51};
    bool isKnown = false;
    for (int k : known)
        isKnown = isKnown || code == k;
    if (!isKnown) std::abort();

    CheckNothingOutside();
    for (const auto& entry : fs::directory_iterator(g_destination))
        if (entry.path().filename() != "sub") fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(g_destination + "/sub"))
        fs::remove_all(entry.path());
    return 0;
}
