// Our Deflate decoder against zlib's inflate as the installer runs it: a 32-bit
// Windows program (under Wine here), both decoders built by the same compiler
// into this one program, on the same bytes in the same run.
//
// The streams, made at start-up:
// - text and programs: 16 MiB each of this machine's files, gathered as the host
//   tree's payload_bench does (headers and documentation; ELF programs), each
//   compressed by zlib at levels 6 and 9;
// - the product's payload: the deflated members of payload.zip, as packed;
// - the 50 MiB payload: four 20 MiB members made as make-bench-data makes the
//   install benchmark's, compressed as the packer does (level 9, memLevel 9).
//
// Each round times every set once with each decoder, in an order that turns
// from round to round; small sets are decoded several times per timing. Ours
// runs twice: as built (the bit buffer a 32-bit program gets) and with the
// 64-bit bit buffer of 64-bit builds, which shows what the narrow one gains. It
// prints the medians over the rounds of each decoder's throughput and of the
// ratios within each round.
//
//   inflate_bench.exe [--rounds N] [--files ROOT] [--only WORD] [PAYLOAD.ZIP]
//
// ROOT is where this machine's files are seen (Z:/ under Wine); --only keeps
// the sets whose name holds WORD ("text", "programs", "product", "50 MiB").
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "payload/inflate.h"
#include "tests/unit/zip_test_archive.h"
#include "tools/bench_data.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kKindBytes = 16u << 20;
constexpr double kLeastTimingSeconds = 0.05; // small sets repeat up to this

struct Stream {
    std::string original;
    std::string compressed;
};

struct StreamSet {
    std::string name;
    std::vector<Stream> streams;
    size_t outputBytes = 0;
    int repeats = 1;
    // Seconds per decode of the set: ours as built, ours with the 64-bit bit
    // buffer of 64-bit builds, zlib; and zlib's time over each of ours.
    std::vector<double> ours, wide, zlib, ratios, wideRatios;
};

StreamSet MakeSet(std::string name, std::vector<Stream> streams) {
    StreamSet set;
    set.name = std::move(name);
    set.streams = std::move(streams);
    return set;
}

double Now() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// ---- Data ----

uint32_t Get16(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1]))
                                             << 8;
}

uint32_t Get32(const std::string& s, size_t at) { return Get16(s, at) | Get16(s, at + 2) << 16; }

// The deflated members of an archive, through its central directory; their
// output comes from zlib.
std::vector<Stream> DeflatedMembers(const std::string& archive) {
    std::vector<Stream> members;
    size_t end = archive.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > archive.size()) return members;
    unsigned count = Get16(archive, end + 10);
    size_t at = Get32(archive, end + 16);
    for (unsigned i = 0; i < count && at + 46 <= archive.size(); ++i) {
        uint32_t method = Get16(archive, at + 10);
        uint32_t compressedSize = Get32(archive, at + 20);
        uint32_t size = Get32(archive, at + 24);
        size_t local = Get32(archive, at + 42);
        at += 46 + Get16(archive, at + 28) + Get16(archive, at + 30) + Get16(archive, at + 32);
        if (method != 8 || local + 30 > archive.size()) continue;
        size_t data = local + 30 + Get16(archive, local + 26) + Get16(archive, local + 28);
        if (data + compressedSize > archive.size()) continue;
        Stream m;
        m.compressed = archive.substr(data, compressedSize);
        m.original.assign(size, '\0');
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = reinterpret_cast<Bytef*>(&m.compressed[0]);
        z.avail_in = compressedSize;
        z.next_out = reinterpret_cast<Bytef*>(&m.original[0]);
        z.avail_out = size;
        int status = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (status == Z_STREAM_END && z.total_out == size) members.push_back(m);
    }
    return members;
}

// The content make-bench-data writes for a seed.
std::string BenchPayloadMember(size_t bytes, unsigned seed) {
    BenchDataSource source(seed);
    std::string out;
    out.reserve(bytes + 4096);
    while (out.size() < bytes)
        source.AppendRecord(out);
    out.resize(bytes);
    return out;
}

// ---- Timing ----

bool DecodeOurs(const StreamSet& set, std::string& out) {
    bool right = true;
    for (const Stream& s : set.streams) {
        size_t length = 0;
        int code =
            InflateBuffer(s.compressed.data(), s.compressed.size(), &out[0], out.size(), &length);
        right = right && code == 0 && length == s.original.size();
    }
    return right;
}

bool DecodeZlib(const StreamSet& set, std::string& out, z_stream& z) {
    bool right = true;
    for (const Stream& s : set.streams) {
        inflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.compressed.data()));
        z.avail_in = static_cast<uInt>(s.compressed.size());
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        right = right && inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == s.original.size();
    }
    return right;
}

// Both decoders give every stream's bytes exactly.
bool CheckOutputs(const StreamSet& set, std::string& out, z_stream& z) {
    for (const Stream& s : set.streams) {
        size_t length = 0;
        if (InflateBuffer(s.compressed.data(), s.compressed.size(), &out[0], out.size(), &length) !=
                0 ||
            length != s.original.size() || out.compare(0, length, s.original) != 0)
            return false;
        inflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.compressed.data()));
        z.avail_in = static_cast<uInt>(s.compressed.size());
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != s.original.size() ||
            out.compare(0, s.original.size(), s.original) != 0)
            return false;
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    fs::path files = "Z:/";
    std::string archivePath, only;
    auto wanted = [&only](const std::string& name) {
        return only.empty() || name.find(only) != std::string::npos;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--files" && i + 1 < argc)
            files = argv[++i];
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else
            archivePath = arg;
    }

    std::vector<StreamSet> sets;
    double started = Now();
    const std::string text =
        wanted("text") ? GatherBenchFiles({files / "usr/include", files / "usr/share/doc"},
                                          IsBenchText, kKindBytes)
                       : "";
    const std::string programs =
        wanted("programs")
            ? GatherBenchFiles({files / "usr/bin", files / "usr/lib"}, IsBenchProgram, kKindBytes)
            : "";
    for (const auto& [kind, data] : {std::make_pair("text", &text), {"programs", &programs}}) {
        if (data->empty()) continue;
        for (int level : {6, 9})
            sets.push_back(MakeSet(std::string(kind) + ", level " + std::to_string(level),
                                   {{*data, ziptest::Deflate(*data, level)}}));
    }
    if (!archivePath.empty() && wanted("product")) {
        std::vector<Stream> members = DeflatedMembers(ReadBenchFile(archivePath));
        if (members.empty())
            std::fprintf(stderr, "no deflated members in %s\n", archivePath.c_str());
        else
            sets.push_back(MakeSet("product payload members", members));
    }
    StreamSet big = MakeSet("50 MiB payload members", {});
    for (unsigned seed = 1; seed <= 4 && wanted(big.name); ++seed) {
        std::string data = BenchPayloadMember(20u << 20, seed);
        std::string compressed = ziptest::Deflate(data, 9, Z_DEFAULT_STRATEGY, 9);
        big.streams.push_back({std::move(data), std::move(compressed)});
    }
    if (!big.streams.empty()) sets.push_back(std::move(big));
    std::printf("streams made in %.1f s\n", Now() - started);

    size_t largest = 0;
    for (StreamSet& set : sets)
        for (const Stream& s : set.streams) {
            set.outputBytes += s.original.size();
            largest = std::max(largest, s.original.size());
        }
    std::string out(largest + 1, '\0');
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return 1;
    for (StreamSet& set : sets) {
        if (!CheckOutputs(set, out, z)) {
            std::fprintf(stderr, "%s: a decoder gave wrong output\n", set.name.c_str());
            return 1;
        }
        double t = Now();
        DecodeOurs(set, out);
        double once = Now() - t;
        set.repeats =
            once >= kLeastTimingSeconds ? 1 : static_cast<int>(kLeastTimingSeconds / once) + 1;
    }

    bool right = true;
    for (int round = 0; round < rounds; ++round)
        for (StreamSet& set : sets) {
            double seconds[3] = {};
            for (int turn = 0; turn < 3; ++turn) {
                int decoder = (turn + round) % 3; // 0 ours, 1 ours wide, 2 zlib
                SetInflateBitBufferWidth(decoder == 1 ? 64 : 0);
                double t = Now();
                for (int r = 0; r < set.repeats; ++r)
                    right = (decoder < 2 ? DecodeOurs(set, out) : DecodeZlib(set, out, z)) && right;
                seconds[decoder] = (Now() - t) / set.repeats;
            }
            SetInflateBitBufferWidth(0);
            set.ours.push_back(seconds[0]);
            set.wide.push_back(seconds[1]);
            set.zlib.push_back(seconds[2]);
            set.ratios.push_back(seconds[2] / seconds[0]);
            set.wideRatios.push_back(seconds[2] / seconds[1]);
        }
    inflateEnd(&z);
    if (!right) {
        std::fprintf(stderr, "a decoder failed during the rounds\n");
        return 1;
    }

    std::printf("%d rounds, medians; MB = 10^6 bytes of output; zlib %s\n", rounds, zlibVersion());
    std::printf("ours: as built (%s bit buffer); wide: ours with the 64-bit bit buffer\n",
                sizeof(void*) == 4 ? "32-bit" : "64-bit");
    std::printf("%-24s %7s %9s %9s %9s %10s %11s %10s\n", "stream", "MiB out", "ours MB/s",
                "wide MB/s", "zlib MB/s", "ours/zlib", "(range)", "wide/zlib");
    for (const StreamSet& set : sets) {
        double mb = set.outputBytes / 1e6;
        std::printf("%-24s %7.1f %9.0f %9.0f %9.0f %10.2f  %.2f-%.2f %10.2f\n", set.name.c_str(),
                    set.outputBytes / 1048576.0, mb / Median(set.ours), mb / Median(set.wide),
                    mb / Median(set.zlib), Median(set.ratios),
                    *std::min_element(set.ratios.begin(), set.ratios.end()),
                    *std::max_element(set.ratios.begin(), set.ratios.end()),
                    Median(set.wideRatios));
    }
    return 0;
}
