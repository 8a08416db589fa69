// CRC-32 of the ZIP format, checked against known values and zlib.
#include "payload/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/unit/zip_test_archive.h"

// Compares ComputeCrc32 with fixed values, with zlib over many starts and lengths, and with itself
// when the data comes in pieces. The first argument is the running value: 0 begins a new sum, and
// an earlier result continues one.
TEST(Crc32, KnownValues) {
    struct Row {
        const char* text;
        uint32_t crc;
    };
    const Row rows[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComputeCrc32(0, row.text, std::strlen(row.text)), row.crc) << row.text;
    // The start value is dropped too: a null pointer gives 0, not 0x12345678, whatever the length
    // says.
    EXPECT_EQ(ComputeCrc32(0x12345678u, nullptr, 10), 0u) << "a null pointer gives 0";
}

TEST(Crc32, MatchesZlibForEveryLengthAndAlignment) {
    // Short inputs go through the tables, long ones may be folded: both must
    // agree with zlib wherever the data starts and however long it is.
    const std::string data = ziptest::RandomBytes(5000, 99);
    // Eight offsets cover every position within an 8-byte word. The sum never passes 1200, well
    // inside the 5000 bytes.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length = 0; length + offset <= 1200; ++length) {
            const char* p = data.data() + offset;
            uLong expected =
                crc32(0x5A5A5A5Au, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(length));
            ASSERT_EQ(ComputeCrc32(0x5A5A5A5Au, p, length), expected)
                << "offset " << offset << " length " << length;
        }
    const std::string big = ziptest::RandomBytes(3u << 20, 5);
    EXPECT_EQ(ComputeCrc32(0, big.data(), big.size()), ziptest::Crc(big));
}

TEST(Crc32, PiecesContinueTheWhole) {
    const std::string data = ziptest::TextLike(100000, 4);
    const uint32_t whole = ComputeCrc32(0, data.data(), data.size());
    // None of the sizes from 7 up except 64, 128 and 2048 is a power of two. With 4099, 24 full
    // pieces cover 98376 bytes and std::min cuts the last to 1624.
    for (size_t piece : {1u, 7u, 64u, 127u, 128u, 2048u, 4099u}) {
        uint32_t crc = 0;
        for (size_t at = 0; at < data.size(); at += piece)
            crc = ComputeCrc32(crc, data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(crc, whole) << "pieces of " << piece;
    }
}
