// Throughput of the payload's Deflate decoder, archive reader and CRC-32,
// against zlib and libdeflate in the same run on the same data.
//
// The data is made at start-up from files of this machine: 16 MiB of text
// (headers and documentation) and 16 MiB of programs, each compressed by zlib
// at levels 6 and 9 as raw Deflate streams. The whole-reader runs extract an
// archive of the same data in 1 MiB members into a folder in memory (/dev/shm
// where it exists), so that they measure the reader rather than the disk.
//
//   build/host/payload_bench [--benchmark_filter=...] [--benchmark_min_time=...]
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "payload/crc32.h"
#include "payload/inflate.h"
#include "payload/zip_reader.h"
#include "tests/unit/zip_test_archive.h"

namespace fs = std::filesystem;

namespace {

// Every benchmark draws on one Data object, which TheData builds on first use and main builds
// before the library starts its runs. The decoder and CRC functions take their inputs from its
// strings in memory, while WholeReader takes the archive files written beside them, cut from the
// same corpus. RatioReporter keeps the throughputs under the benchmarks' names, and main looks
// those names up again to print ratios at the end. A name changed where it is registered must
// therefore change in the PrintRatio calls too, or its ratio silently disappears.
constexpr size_t kKindBytes = 16u << 20;
// Also the size of the output buffer in OursMembers, so no member may be longer than this.
constexpr size_t kMemberBytes = 1u << 20;
constexpr size_t kCrcPiece = 2048; // the reader's output pieces

struct Stream {
    std::string original;
    std::string compressed;
};

struct Data {
    std::map<std::string, Stream> streams;      // "text/6", "programs/9", ...
    std::string corpus;                         // text and programs together
    std::map<int, std::vector<Stream>> members; // level -> the archive's members
    std::map<int, std::string> archives;        // level -> archive path
    // Emptied and made anew before each extraction.
    std::string destination;
    // Parent of the archives and the destination. Stays empty until mkdtemp has succeeded, which
    // is what the destructor tests before it removes anything.
    std::string scratch;

    ~Data() {
        if (!scratch.empty()) fs::remove_all(scratch);
    }
};

// The function-local static is built once, by the first caller, and lives until the program exits,
// so references into its maps stay valid for every benchmark. Its destructor then removes the
// scratch folder.
Data& TheData() {
    static Data data = [] {
        Data d;
        const std::string text =
            GatherBenchFiles({"/usr/include", "/usr/share/doc"}, IsBenchText, kKindBytes);
        const std::string programs =
            GatherBenchFiles({"/usr/bin", "/usr/lib"}, IsBenchProgram, kKindBytes);
        // Text comes first: with both kinds at their full 16 MiB, members 0 to 15 are text and 16
        // to 31 programs. On a machine with fewer files the corpus is smaller and one member may
        // hold some of both.
        d.corpus = text + programs;
        for (int level : {6, 9}) {
            d.streams["text/" + std::to_string(level)] = {text, ziptest::Deflate(text, level)};
            d.streams["programs/" + std::to_string(level)] = {programs,
                                                              ziptest::Deflate(programs, level)};
        }
        std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        std::string pattern = base + "/payload-bench-XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs a writable string, and pattern holds
        // the real folder name afterwards.
        if (!mkdtemp(&pattern[0])) std::abort();
        d.scratch = pattern;
        d.destination = d.scratch + "/dest";
        fs::create_directory(d.destination);
        for (int level : {6, 9}) {
            ziptest::Archive archive;
            // substr stops at the corpus's end, so the last member may be short: 2.5 MiB would
            // give members 0 and 1 of 1 MiB and member 2 of half a MiB.
            for (size_t at = 0; at < d.corpus.size(); at += kMemberBytes) {
                ziptest::Member m;
                m.name = "member" + std::to_string(at / kMemberBytes);
                m.data = d.corpus.substr(at, kMemberBytes);
                // Method 8 is Deflate in the zip format.
                m.method = 8;
                m.stored = ziptest::Deflate(m.data, level);
                // The same compressed bytes go to OursMembers and into the archive, so the
                // difference between the two timings is the reader's own work and not other data.
                d.members[level].push_back({m.data, *m.stored});
                archive.members.push_back(m);
            }
            std::string path = d.scratch + "/level" + std::to_string(level) + ".zip";
            // The temporary stream is closed at the end of this statement, so the archive is
            // completely written before its path is recorded.
            std::ofstream(path, std::ios::binary) << ziptest::Build(archive);
            d.archives[level] = path;
        }
        return d;
    }();
    return data;
}

// at() throws for an unknown name, where operator[] would add an empty stream to be measured.
const Stream& StreamOf(const std::string& name) { return TheData().streams.at(name); }

// The output buffer is made before the loop, so its allocation is not timed. Each iteration checks
// the status and length; the bytes are compared once, after the loop, on what the last iteration
// left.
void Ours(benchmark::State& state, const std::string& name) {
    const Stream& s = StreamOf(name);
    std::string out(s.original.size(), '\0');
    for (auto _ : state) {
        size_t length = 0;
        int code =
            InflateBuffer(s.compressed.data(), s.compressed.size(), &out[0], out.size(), &length);
        if (code != 0 || length != s.original.size()) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != s.original) state.SkipWithError("wrong output");
    // Counts decompressed bytes, so levels 6 and 9 are measured by the same output although their
    // inputs differ in size. The library derives from this the bytes_per_second counter that
    // RatioReporter reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.original.size()));
}

void Zlib(benchmark::State& state, const std::string& name) {
    const Stream& s = StreamOf(name);
    std::string out(s.original.size(), '\0');
    z_stream z{};
    // Negative window bits select raw Deflate, without zlib's header and checksum; 15 allows the
    // full 32 KiB window.
    inflateInit2(&z, -15);
    for (auto _ : state) {
        // Resetting reuses the state allocated above, which keeps allocation out of the timing.
        inflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.compressed.data()));
        z.avail_in = static_cast<uInt>(s.compressed.size());
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        // The whole input and output are offered in one call, so any status but Z_STREAM_END means
        // that the stream was not finished.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&z);
    if (out != s.original) state.SkipWithError("wrong output");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.original.size()));
}

void Libdeflate(benchmark::State& state, const std::string& name) {
    const Stream& s = StreamOf(name);
    std::string out(s.original.size(), '\0');
    // Allocated once for the run, as zlib's state is, so that only decoding is timed.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        size_t length = 0;
        if (libdeflate_deflate_decompress(d, s.compressed.data(), s.compressed.size(), &out[0],
                                          out.size(), &length) != LIBDEFLATE_SUCCESS)
            state.SkipWithError("libdeflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
    if (out != s.original) state.SkipWithError("wrong output");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.original.size()));
}

// The archive's members one after the other, memory to memory: the bare
// decoder's share of the whole-reader runs.
void OursMembers(benchmark::State& state, int level) {
    const std::vector<Stream>& members = TheData().members.at(level);
    // Shared by all members, each overwriting the one before, so only status and length are
    // checked here and not the bytes.
    std::string out(kMemberBytes, '\0');
    for (auto _ : state) {
        for (const Stream& m : members) {
            size_t length = 0;
            int code = InflateBuffer(m.compressed.data(), m.compressed.size(), &out[0], out.size(),
                                     &length);
            if (code != 0 || length != m.original.size()) state.SkipWithError("decoding failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    // The members add up to the corpus, so one pass over them produces corpus.size() bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheData().corpus.size()));
}

// Extracts the archive into an empty folder, as an installation does.
void WholeReader(benchmark::State& state, int level) {
    const Data& d = TheData();
    SetExitOnSignals(false);
    for (auto _ : state) {
        // Clearing the folder is left out of the timing, yet must happen each time so that every
        // extraction creates its files instead of meeting those of the last.
        state.PauseTiming();
        fs::remove_all(d.destination);
        fs::create_directory(d.destination);
        state.ResumeTiming();
        int code = ExtractArchive(d.archives.at(level).c_str(), d.destination.c_str(), nullptr);
        if (code != 0) state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.corpus.size()));
}

// Carries the CRC from piece to piece, so the result is that of the whole corpus whatever the
// piece size. A 32 MiB corpus takes 16384 calls at 2048 bytes, which shows the cost per call.
void OursCrc(benchmark::State& state, size_t piece) {
    const std::string& corpus = TheData().corpus;
    uint32_t crc = 0;
    for (auto _ : state) {
        // Each pass starts from zero; otherwise the value checked after the loop would depend on
        // the number of iterations.
        crc = 0;
        for (size_t at = 0; at < corpus.size(); at += piece)
            crc = ComputeCrc32(crc, corpus.data() + at, std::min(piece, corpus.size() - at));
        benchmark::DoNotOptimize(crc);
    }
    if (crc != ziptest::Crc(corpus)) state.SkipWithError("wrong CRC-32");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
}

// Cuts the corpus exactly as OursCrc does, so both pay for the same number of calls.
void ZlibCrc(benchmark::State& state, size_t piece) {
    const std::string& corpus = TheData().corpus;
    uLong crc = 0;
    for (auto _ : state) {
        crc = 0;
        for (size_t at = 0; at < corpus.size(); at += piece)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(corpus.data() + at),
                        static_cast<uInt>(std::min(piece, corpus.size() - at)));
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
}

// Collects every result's throughput so that the ratios can be printed last.
// With repetitions the median stands for the benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    std::map<std::string, double> bytesPerSecond;

    // Prints as the console reporter does, then keeps the figures. Results of the same run name
    // overwrite one another, so with repetitions the median, reported after the single runs, is
    // what remains.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end() || run.error_occurred) continue;
            // Mean, deviation and the other aggregates share the median's run name and would
            // otherwise replace it.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            bytesPerSecond[run.run_name.str()] = it->second;
        }
    }

    // Prints nothing when either side is missing, as when a filter left it out or it failed. Above
    // 1 means that the first has the higher throughput: 600 against 400 MB/s prints 1.50.
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& peer) {
        auto a = bytesPerSecond.find(ours), b = bytesPerSecond.find(peer);
        if (a == bytesPerSecond.end() || b == bytesPerSecond.end()) return;
        std::printf("%-44s %6.2f\n", label.c_str(), a->second / b->second);
    }
};

} // namespace

int main(int argc, char** argv) {
    const char* names[] = {"text/6", "text/9", "programs/6", "programs/9"};
    for (const char* name : names) {
        std::string n = name;
        benchmark::RegisterBenchmark(("inflate/ours/" + n).c_str(), Ours, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("inflate/zlib/" + n).c_str(), Zlib, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("inflate/libdeflate/" + n).c_str(), Libdeflate, n)
            ->Unit(benchmark::kMillisecond);
    }
    for (int level : {6, 9}) {
        std::string l = std::to_string(level);
        benchmark::RegisterBenchmark(("members/ours/" + l).c_str(), OursMembers, level)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("reader/ours/" + l).c_str(), WholeReader, level)
            ->Unit(benchmark::kMillisecond);
    }
    // The second size, 64 MiB, is larger than the corpus can be (twice 16 MiB), so the whole of it
    // goes through in a single call.
    for (size_t piece : {kCrcPiece, size_t(64) << 20}) {
        std::string p = piece == kCrcPiece ? "2048" : "whole";
        benchmark::RegisterBenchmark(("crc32/ours/" + p).c_str(), OursCrc, piece)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("crc32/zlib/" + p).c_str(), ZlibCrc, piece)
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    // Gathers and compresses the data now, so that this long step does not fall within the first
    // benchmark.
    TheData();
    // Colour only on a terminal, so redirected output holds no escape codes.
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nratios of throughput\n");
    for (const char* name : names) {
        std::string n = name;
        reporter.PrintRatio("ours / zlib, " + n, "inflate/ours/" + n, "inflate/zlib/" + n);
        reporter.PrintRatio("ours / libdeflate, " + n, "inflate/ours/" + n,
                            "inflate/libdeflate/" + n);
    }
    // With the bare decoder at 800 MB/s and the reader at 400, this prints 2.00: the reader takes
    // twice as long.
    for (int level : {6, 9}) {
        std::string l = std::to_string(level);
        // Time is inverse to throughput: bare / reader throughput is reader / bare time.
        reporter.PrintRatio("whole reader time / bare decoder time, level " + l,
                            "members/ours/" + l, "reader/ours/" + l);
    }
    reporter.PrintRatio("CRC-32 ours / zlib, 2048-byte pieces", "crc32/ours/2048",
                        "crc32/zlib/2048");
    reporter.PrintRatio("CRC-32 ours / zlib, whole corpus", "crc32/ours/whole", "crc32/zlib/whole");
    benchmark::Shutdown();
    return 0;
}
