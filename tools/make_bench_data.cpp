// make-bench-data: writes a data file for the install benchmark's large
// payload. The content is deterministic for a seed and mixes catalogue-like
// text records (long matches, skewed literals) with runs of noise (literals
// that Huffman coding cannot shrink), so that inflating it exercises the
// decoder's match copies, literal decoding and stored blocks alike.
//
//   make-bench-data OUTPUT BYTES SEED
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kVocabularySize = 4096;
constexpr size_t kWordsPerRecord = 12;
constexpr unsigned kNoisePercent = 6; // share of records followed by a noise run
constexpr size_t kMaxNoiseRun = 512;  // bytes
constexpr size_t kWriteChunk = 1u << 20;

struct Random {
    uint64_t state;
    uint32_t Next() {
        // xorshift64*: fast, and plenty for filler data.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }
};

std::vector<std::string> MakeVocabulary(Random& random) {
    static const char kConsonants[] = "bcdfghklmnprstvwz";
    static const char kVowels[] = "aeiou";
    std::vector<std::string> words;
    for (size_t i = 0; i < kVocabularySize; ++i) {
        std::string word;
        size_t syllables = 1 + random.Below(4);
        for (size_t s = 0; s < syllables; ++s) {
            word += kConsonants[random.Below(sizeof kConsonants - 1)];
            word += kVowels[random.Below(sizeof kVowels - 1)];
        }
        words.push_back(word);
    }
    return words;
}

// Word ranks skewed towards the front of the vocabulary, as in real text.
size_t SkewedRank(Random& random) {
    uint32_t a = random.Below(kVocabularySize), b = random.Below(kVocabularySize);
    return a < b ? a : b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-bench-data OUTPUT BYTES SEED\n");
        return 2;
    }
    const unsigned long long total = std::strtoull(argv[2], nullptr, 10);
    Random random{0x9E3779B97F4A7C15ULL ^ std::strtoull(argv[3], nullptr, 10)};
    if (random.state == 0) random.state = 1;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "make-bench-data: cannot create %s\n", argv[1]);
        return 1;
    }

    const std::vector<std::string> words = MakeVocabulary(random);
    std::string chunk;
    unsigned long long written = 0;
    unsigned long record = 0;
    while (written < total) {
        char number[32];
        std::snprintf(number, sizeof number, "%08lX\t", record++);
        chunk += number;
        for (size_t w = 0; w < kWordsPerRecord; ++w) {
            chunk += words[SkewedRank(random)];
            chunk += w + 1 < kWordsPerRecord ? ' ' : '\t';
        }
        std::snprintf(number, sizeof number, "%u\r\n", random.Below(1000000));
        chunk += number;
        if (random.Below(100) < kNoisePercent) {
            size_t run = 1 + random.Below(kMaxNoiseRun);
            for (size_t i = 0; i < run; ++i)
                chunk += static_cast<char>(random.Next() & 0xff);
            chunk += "\r\n";
        }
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
