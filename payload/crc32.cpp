// CRC-32 of the ZIP format: reflected polynomial 0xEDB88320, all-ones start,
// final complement.
//
// Two ways to the same value. The portable one is table-driven and takes eight
// bytes per loop pass through eight tables derived from the standard 256-entry
// table (each table advances the register by one more byte position), then the
// remaining bytes one at a time with the standard table. On x86 processors with
// carry-less multiplication, long inputs are folded 64 bytes per pass instead:
// four 16-byte lanes are carried forward by multiplying with x^n mod P, which
// keeps the message's remainder, and the last 16 bytes left over go through the
// table. The folding constants are computed from the polynomial at compile time,
// so nothing here is a magic number taken on trust.
#include "payload/crc32.h"

#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define CRC32_HAS_FOLDING 1
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;
constexpr uint64_t kNormalPolynomial = 0x104C11DB7ull; // with its x^32 term
constexpr int kSlices = 8;

struct CrcTables {
    uint32_t slice[kSlices][256];
};

constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t value = byte;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
        tables.slice[0][byte] = value;
    }
    for (int s = 1; s < kSlices; ++s)
        for (int byte = 0; byte < 256; ++byte) {
            uint32_t previous = tables.slice[s - 1][byte];
            tables.slice[s][byte] = (previous >> 8) ^ tables.slice[0][previous & 0xFF];
        }
    return tables;
}

constexpr CrcTables kTables = MakeTables();

inline uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t UpdateBytes(uint32_t reg, const uint8_t* p, size_t length) {
    while (length--)
        reg = kTables.slice[0][(reg ^ *p++) & 0xFF] ^ (reg >> 8);
    return reg;
}

uint32_t UpdateSliced(uint32_t reg, const uint8_t* p, size_t length) {
    const auto& t = kTables.slice;
    while (length >= 8) {
        uint32_t low = Load32(p) ^ reg;
        uint32_t high = Load32(p + 4);
        reg = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
              t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
        p += 8;
        length -= 8;
    }
    return UpdateBytes(reg, p, length);
}

#ifdef CRC32_HAS_FOLDING

// x^n mod P, laid out for a 64-bit carry-less product with a reflected lane: the
// coefficient of x^d sits at bit 63 - d. The product of a reflected 64-bit lane
// half with such a constant comes out one degree high, which the exponents used
// below (n - 1) account for.
constexpr uint64_t FoldConstant(int n) {
    uint64_t remainder = 1;
    for (int i = 0; i < n; ++i) {
        remainder <<= 1;
        if (remainder & (1ull << 32)) remainder ^= kNormalPolynomial;
    }
    uint64_t laidOut = 0;
    for (int d = 0; d < 32; ++d)
        if ((remainder >> d) & 1) laidOut |= 1ull << (63 - d);
    return laidOut;
}

constexpr int kLaneBytes = 16;
constexpr int kFoldBytes = 4 * kLaneBytes;
// Below this the set-up costs more than the tables.
constexpr size_t kFoldThreshold = 128;

// Carries a 128-bit lane forward by `distance` bits: its first half is worth
// x^(distance + 64), its second half x^distance.
#define CRC32_FOLD_KEYS(distance)                                                                  \
    _mm_set_epi64x(static_cast<long long>(FoldConstant((distance)-1)),                             \
                   static_cast<long long>(FoldConstant((distance) + 63)))

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i lane, __m128i keys,
                                                           __m128i next) {
    __m128i first = _mm_clmulepi64_si128(lane, keys, 0x00);
    __m128i second = _mm_clmulepi64_si128(lane, keys, 0x11);
    return _mm_xor_si128(_mm_xor_si128(first, second), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i LoadLane(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// length >= kFoldBytes. A register value equals the same message with the
// register folded into its first four bytes and a zero register.
__attribute__((target("pclmul,sse2"))) uint32_t UpdateFolded(uint32_t reg, const uint8_t* p,
                                                             size_t length) {
    const __m128i across4 = CRC32_FOLD_KEYS(4 * 128);
    const __m128i across1 = CRC32_FOLD_KEYS(128);
    __m128i a = _mm_xor_si128(LoadLane(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i b = LoadLane(p + 16);
    __m128i c = LoadLane(p + 32);
    __m128i d = LoadLane(p + 48);
    p += kFoldBytes;
    length -= kFoldBytes;
    while (length >= kFoldBytes) {
        a = Fold(a, across4, LoadLane(p));
        b = Fold(b, across4, LoadLane(p + 16));
        c = Fold(c, across4, LoadLane(p + 32));
        d = Fold(d, across4, LoadLane(p + 48));
        p += kFoldBytes;
        length -= kFoldBytes;
    }
    a = Fold(a, across1, b);
    a = Fold(a, across1, c);
    a = Fold(a, across1, d);
    while (length >= kLaneBytes) {
        a = Fold(a, across1, LoadLane(p));
        p += kLaneBytes;
        length -= kLaneBytes;
    }
    uint8_t rest[kLaneBytes];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), a);
    return UpdateSliced(UpdateSliced(0, rest, kLaneBytes), p, length);
}

bool CanFold() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    }();
    return supported;
}

#endif

} // namespace

uint32_t ComputeCrc32(uint32_t previous, const void* data, size_t length) {
    if (!data) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t reg = ~previous;
#ifdef CRC32_HAS_FOLDING
    if (length >= kFoldThreshold && CanFold()) return ~UpdateFolded(reg, p, length);
#endif
    return ~UpdateSliced(reg, p, length);
}
