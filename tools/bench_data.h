// The content of the install benchmark's large payload (make-bench-data), which
// the win32 decoder benchmark makes again in memory. Deterministic for a seed:
// catalogue-like text records (long matches, skewed literals) and, after some,
// runs of noise (literals that Huffman coding cannot shrink), so that
// inflating it exercises match copies, literal decoding and stored blocks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class BenchDataSource {
  public:
    explicit BenchDataSource(unsigned long long seed) : random_{0x9E3779B97F4A7C15ULL ^ seed} {
        if (random_.state == 0) random_.state = 1;
        static const char kConsonants[] = "bcdfghklmnprstvwz";
        static const char kVowels[] = "aeiou";
        for (size_t i = 0; i < kVocabularySize; ++i) {
            std::string word;
            const size_t syllables = 1 + random_.Below(4);
            for (size_t s = 0; s < syllables; ++s) {
                word += kConsonants[random_.Below(sizeof kConsonants - 1)];
                word += kVowels[random_.Below(sizeof kVowels - 1)];
            }
            words_.push_back(word);
        }
    }

    // Appends the next record, and the noise run that follows some.
    void AppendRecord(std::string& out) {
        char number[32];
        std::snprintf(number, sizeof number, "%08lX\t", record_++);
        out += number;
        for (size_t w = 0; w < kWordsPerRecord; ++w) {
            out += words_[SkewedRank()];
            out += w + 1 < kWordsPerRecord ? ' ' : '\t';
        }
        std::snprintf(number, sizeof number, "%u\r\n", random_.Below(1000000));
        out += number;
        if (random_.Below(100) < kNoisePercent) {
            const size_t run = 1 + random_.Below(kMaxNoiseRun);
            for (size_t i = 0; i < run; ++i)
                out += static_cast<char>(random_.Next() & 0xff);
            out += "\r\n";
        }
    }

  private:
    static constexpr size_t kVocabularySize = 4096;
    static constexpr size_t kWordsPerRecord = 12;
    static constexpr unsigned kNoisePercent = 6; // share of records followed by a noise run
    static constexpr size_t kMaxNoiseRun = 512;  // bytes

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

    // Word ranks skewed towards the front of the vocabulary, as in real text.
    size_t SkewedRank() {
        const uint32_t a = random_.Below(kVocabularySize), b = random_.Below(kVocabularySize);
        return a < b ? a : b;
    }

    Random random_;
    std::vector<std::string> words_;
    unsigned long record_ = 0;
};
