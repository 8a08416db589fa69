// make-bench-data: writes a data file for the install benchmark's large
// payload. The content is deterministic for a seed and mixes catalogue-like
// text records (long matches, skewed literals) with runs of noise (literals
// that Huffman coding cannot shrink), so that inflating it exercises the
// decoder's match copies, literal decoding and stored blocks alike.
//
//   make-bench-data OUTPUT BYTES SEED
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/bench_data.h"

namespace {

constexpr size_t kWriteChunk = 1u << 20;

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-bench-data OUTPUT BYTES SEED\n");
        return 2;
    }
    const unsigned long long total = std::strtoull(argv[2], nullptr, 10);
    BenchDataSource source(std::strtoull(argv[3], nullptr, 10));
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "make-bench-data: cannot create %s\n", argv[1]);
        return 1;
    }

    std::string chunk;
    unsigned long long written = 0;
    while (written < total) {
        source.AppendRecord(chunk);
        if (chunk.size() >= kWriteChunk || written + chunk.size() >= total) {
            size_t take = chunk.size();
            if (written + take > total) take = static_cast<size_t>(total - written);
            if (std::fwrite(chunk.data(), 1, take, out) != take) {
                std::fprintf(stderr, "make-bench-data: cannot write %s\n", argv[1]);
                std::fclose(out);
                return 1;
            }
            written += take;
            chunk.clear();
        }
    }
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "make-bench-data: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
