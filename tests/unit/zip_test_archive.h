// Builds ZIP archives and raw Deflate streams byte by byte for the payload
// tests, with every field under the test's control. Where zlib is at hand it
// compresses and checks; without it (a build that does not link it defines
// ZIPTEST_WITHOUT_ZLIB) the CRC-32 comes from the payload's own.
#pragma once
#if __has_include(<zlib.h>) && !defined(ZIPTEST_WITHOUT_ZLIB)
#include <zlib.h>
// Also decides whether Deflate exists and whether MemberData can compress; without it, a method 8
// member needs its bytes in stored.
#define ZIPTEST_HAS_ZLIB 1
#else
#include "payload/crc32.h"
#endif

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ziptest {

inline uint32_t Crc(const std::string& data) {
#ifdef ZIPTEST_HAS_ZLIB
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
#else
    return ComputeCrc32(0, data.data(), data.size());
#endif
}

#ifdef ZIPTEST_HAS_ZLIB
// A raw Deflate stream (no zlib header) made by zlib.
inline std::string Deflate(const std::string& data, int level = 6,
                           int strategy = Z_DEFAULT_STRATEGY, int memLevel = 8) {
    z_stream z{};
    // Negative window bits ask zlib for raw Deflate with a 32 KB window, so neither a header nor a
    // checksum surrounds the stream.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, strategy) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound is the worst case for this input, which lets one deflate call with Z_FINISH
    // complete the stream without a loop.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, Z_FINISH);
    // The state is freed before the status is looked at, so the throw below leaks nothing.
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    return out;
}
#endif

// Low byte first, as ZIP stores numbers. Higher bits are dropped silently: 0x12345 is written as
// 45 23.
inline void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Years count from 1980 in the top seven bits, then four bits of month and five of day. 15 June
// 2021 is 41 << 9 | 6 << 5 | 15 = 0x52CF. Nothing is range-checked, so an oversized month or day
// spills into its neighbour.
constexpr uint16_t DosDate(int year, int month, int day) {
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are kept in units of two, so odd ones round down: 12:34:56 and 12:34:57 both give
// 0x645C.
constexpr uint16_t DosTime(int hour, int minute, int second) {
    return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

struct Member {
    std::string name;
    // The CRC-32 and the uncompressed size are computed from this even when stored supplies the
    // bytes that are written.
    std::string data; // the member's bytes as extracted
    uint16_t method = 0;
    int level = 6;
    uint16_t flags = 0;
    uint16_t dosTime = DosTime(12, 34, 56);
    uint16_t dosDate = DosDate(2021, 6, 15);
    uint8_t versionNeeded = 20;
    // High byte of the central entry's version needed; the local header writes zero there.
    uint8_t hostNeeded = 0;
    // Bit 3: the local header's CRC-32 and sizes are zero and a data
    // descriptor follows the data.
    bool dataDescriptor = false;
    std::optional<std::string> stored; // the member data as written, instead of data (compressed)
    // An unset optional means that Build works the value out. A set one is written as it is, so
    // the two headers can be made to disagree with each other or with the data.
    std::optional<uint32_t> localCrc, centralCrc;
    std::optional<uint32_t> localCompressedSize, centralCompressedSize;
    std::optional<std::string> localName;
    std::string localExtra, centralExtra, comment;
    std::optional<uint32_t> localHeaderOffset; // as recorded in the central entry
    // Lengths recorded without the bytes that they announce.
    std::optional<uint16_t> claimedLocalNameLength, claimedCommentLength;
};

struct Archive {
    std::vector<Member> members;
    std::string prefix;           // bytes in front of the archive
    bool offsetsFromFile = false; // recorded offsets count the prefix too
    std::string comment;
    uint16_t thisDisk = 0, directoryDisk = 0;
    // Written to both entry counts of the end record, the one for this disk and the total.
    std::optional<uint16_t> totalEntries;
    std::optional<uint32_t> directoryOffset, directorySize;
    std::string afterDirectory; // bytes between the central directory and the end record
    std::string trailing;       // bytes after the comment
};

// Bytes given in stored win over any method. A method other than 8 changes just the number in the
// headers, and the data goes out uncompressed.
inline std::string MemberData(const Member& m) {
    if (m.stored) return *m.stored;
#ifdef ZIPTEST_HAS_ZLIB
    if (m.method == 8) return Deflate(m.data, m.level);
#endif
    return m.data;
}

// Works in two passes: local headers with their data first, then the central directory, which
// needs the offsets and compressed sizes noted in the first pass.
inline std::string Build(const Archive& a) {
    std::string out = a.prefix;
    // Subtracted from positions in out to get recorded offsets. With a 100-byte prefix the first
    // local header is recorded at 0, or at 100 when offsetsFromFile is set.
    const uint32_t base = a.offsetsFromFile ? 0 : static_cast<uint32_t>(a.prefix.size());
    std::vector<uint32_t> offsets;
    std::vector<std::string> datas;
    for (const Member& m : a.members) {
        std::string data = MemberData(m);
        datas.push_back(data);
        offsets.push_back(static_cast<uint32_t>(out.size()) - base);
        const std::string& name = m.localName ? *m.localName : m.name;
        uint16_t flags = static_cast<uint16_t>(m.flags | (m.dataDescriptor ? 8 : 0));
        out += "PK\x03\x04";
        Put16(out, m.versionNeeded);
        Put16(out, flags);
        Put16(out, m.method);
        Put16(out, m.dosTime);
        Put16(out, m.dosDate);
        // An explicit localCrc is written even with a data descriptor, where the field would
        // otherwise be zero.
        uint32_t crc = m.localCrc.value_or(m.dataDescriptor ? 0 : Crc(m.data));
        uint32_t size = m.localCompressedSize.value_or(
            m.dataDescriptor ? 0 : static_cast<uint32_t>(data.size()));
        Put32(out, crc);
        Put32(out, size);
        Put32(out, m.dataDescriptor ? 0 : static_cast<uint32_t>(m.data.size()));
        // A claimed length changes this field alone. The whole name still follows, so a reader
        // that believes the claim looks for the extra field in the wrong place.
        Put16(out, m.claimedLocalNameLength.value_or(static_cast<uint16_t>(name.size())));
        Put16(out, static_cast<uint32_t>(m.localExtra.size()));
        out += name;
        out += m.localExtra;
        out += data;
        // The descriptor carries the computed values, whatever the local or central overrides say.
        if (m.dataDescriptor) {
            out += "PK\x07\x08";
            Put32(out, Crc(m.data));
            Put32(out, static_cast<uint32_t>(data.size()));
            Put32(out, static_cast<uint32_t>(m.data.size()));
        }
    }
    const uint32_t directoryStart = static_cast<uint32_t>(out.size()) - base;
    for (size_t i = 0; i < a.members.size(); ++i) {
        const Member& m = a.members[i];
        out += "PK\x01\x02";
        out += static_cast<char>(20);
        out += static_cast<char>(0);
        out += static_cast<char>(m.versionNeeded);
        out += static_cast<char>(m.hostNeeded);
        Put16(out, static_cast<uint16_t>(m.flags | (m.dataDescriptor ? 8 : 0)));
        Put16(out, m.method);
        Put16(out, m.dosTime);
        Put16(out, m.dosDate);
        Put32(out, m.centralCrc.value_or(Crc(m.data)));
        Put32(out, m.centralCompressedSize.value_or(static_cast<uint32_t>(datas[i].size())));
        Put32(out, static_cast<uint32_t>(m.data.size()));
        Put16(out, static_cast<uint32_t>(m.name.size()));
        Put16(out, static_cast<uint32_t>(m.centralExtra.size()));
        Put16(out, m.claimedCommentLength.value_or(static_cast<uint16_t>(m.comment.size())));
        // Starting disk, internal attributes and external attributes, all zero.
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, 0);
        Put32(out, m.localHeaderOffset.value_or(offsets[i]));
        out += m.name;
        out += m.centralExtra;
        out += m.comment;
    }
    // directoryStart already has base taken off, so base must come off here too: from 150 to 200
    // in out with base 100, the start is 50 and the size 200 - 100 - 50 = 50. Measured before
    // afterDirectory is added, which therefore does not count.
    const uint32_t directorySize = static_cast<uint32_t>(out.size()) - base - directoryStart;
    out += a.afterDirectory;
    out += "PK\x05\x06";
    Put16(out, a.thisDisk);
    Put16(out, a.directoryDisk);
    uint16_t entries = a.totalEntries.value_or(static_cast<uint16_t>(a.members.size()));
    Put16(out, entries);
    Put16(out, entries);
    Put32(out, a.directorySize.value_or(directorySize));
    Put32(out, a.directoryOffset.value_or(directoryStart));
    // Covers the comment alone; the trailing bytes stay outside the announced length.
    Put16(out, static_cast<uint32_t>(a.comment.size()));
    out += a.comment;
    out += a.trailing;
    return out;
}

// Deterministic test data of a few kinds.
inline std::string RandomBytes(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    // The added 1 gives seed 0 a nonzero state. From zero, the shifts and XORs below would yield
    // zeros for ever.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>(x >> 24);
    }
    return out;
}

inline std::string TextLike(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"the ",       "archive ", "member ",  "window ", "of ",
                                         "Tessarine ", "\n",       "install ", "folder ", "and ",
                                         "data, ",     "a ",       "code ",    "length ", "42 "};
    std::string out;
    // Forces an odd start, so seeds 2 and 3 produce the same text.
    uint32_t x = seed | 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short cycles, so the word is picked from
        // bit 16 upwards.
        out += kWords[(x >> 16) % (sizeof kWords / sizeof kWords[0])];
    }
    // The last word may be cut short to meet the exact size.
    out.resize(size);
    return out;
}

// Writes bits least significant first, as Deflate packs them.
struct BitWriter {
    // Whole bytes so far; up to seven further bits wait in pending until Flush or Align.
    std::string out;
    uint32_t pending = 0;
    int count = 0;

    // A width of zero writes nothing, so callers can pass an extra-bit count of 0 without a
    // special case.
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            pending |= ((value >> i) & 1u) << count;
            if (++count == 8) Flush();
        }
    }
    // Huffman codes go out with their first (most significant) bit first.
    void PutCode(uint32_t code, int length) {
        // Code 110 of length 3 goes out as 1, 1, 0, where Put would send 0, 1, 1.
        for (int i = length - 1; i >= 0; --i)
            Put((code >> i) & 1u, 1);
    }
    void Flush() {
        out += static_cast<char>(pending);
        pending = 0;
        count = 0;
    }
    void Align() {
        // On a byte boundary there is nothing to flush, and flushing anyway would insert a zero
        // byte.
        if (count) Flush();
    }
    std::string Finish() {
        Align();
        return out;
    }
};

// Canonical codes for a set of lengths (RFC 1951, 3.2.2).
inline std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
    // Indexed by code length, so lengths must lie between 0 and 15.
    int counts[16] = {};
    for (int l : lengths)
        ++counts[l];
    // Length 0 marks an unused symbol. Left counted, those symbols would push up the first code of
    // length 1.
    counts[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        // The first code of a length follows the last one of the length before, with a bit
        // appended. Lengths 2, 1, 2 start length 1 at 0 and length 2 at (0 + 1) << 1 = 2, giving
        // the codes 10, 0, 11.
        code = (code + static_cast<uint32_t>(counts[bits - 1])) << 1;
        next[bits] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i]) codes[i] = next[lengths[i]]++;
    return codes;
}

// Indexed by symbol minus 257: the shortest match length of the symbol, to which the extra bits
// are added.
const int kLengthBases[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int kLengthExtras[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int kDistanceBases[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int kDistanceExtras[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Symbols of a block: a literal, a back-reference or the end of the block.
struct Symbol {
    // A negative value marks a back-reference, so a byte from a signed char must be converted to
    // 0-255 first.
    int literal = -1; // 0-255
    int length = 0;   // with distance: a back-reference
    int distance = 0;
    static Symbol Literal(int byte) { return Symbol{byte, 0, 0}; }
    static Symbol Match(int length, int distance) { return Symbol{-1, length, distance}; }
};

inline void PutSymbols(BitWriter& w, const std::vector<Symbol>& symbols,
                       const std::vector<int>& literalLengths,
                       const std::vector<int>& distanceLengths) {
    // The lengths must give a code to each symbol used and to 256. A symbol past the end of its
    // vector makes at() throw, but one of length 0 would silently write no bits.
    std::vector<uint32_t> literalCodes = CanonicalCodes(literalLengths);
    std::vector<uint32_t> distanceCodes = CanonicalCodes(distanceLengths);
    auto putLiteral = [&](int symbol) {
        w.PutCode(literalCodes.at(static_cast<size_t>(symbol)),
                  literalLengths.at(static_cast<size_t>(symbol)));
    };
    for (const Symbol& s : symbols) {
        if (s.literal >= 0) {
            putLiteral(s.literal);
            continue;
        }
        // Searches down for the largest base that fits. Length 257 stops at base 227, symbol 284,
        // with 30 in five extra bits; 258 has symbol 285 to itself. Lengths below 3 would run off
        // the table.
        int code = 28;
        while (kLengthBases[code] > s.length)
            --code;
        putLiteral(257 + code);
        w.Put(static_cast<uint32_t>(s.length - kLengthBases[code]), kLengthExtras[code]);
        // Likewise for distances, which must be at least 1: 100 stops at index 13, base 97,
        // leaving 3 in five extra bits.
        int d = 29;
        while (kDistanceBases[d] > s.distance)
            --d;
        w.PutCode(distanceCodes.at(static_cast<size_t>(d)),
                  distanceLengths.at(static_cast<size_t>(d)));
        w.Put(static_cast<uint32_t>(s.distance - kDistanceBases[d]), kDistanceExtras[d]);
    }
    // The end-of-block symbol is added here, so an empty symbol list still makes a complete block.
    putLiteral(256);
}

inline std::vector<int> FixedLiteralLengths() {
    // Symbols 286 and 287 never occur in data but must be counted: without them the nine-bit codes
    // of 144-255 would start at 0x18C instead of 0x190.
    std::vector<int> lengths(288);
    for (int i = 0; i < 288; ++i)
        lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    return lengths;
}

inline void PutFixedBlock(BitWriter& w, const std::vector<Symbol>& symbols, bool last) {
    w.Put(last ? 1 : 0, 1);
    w.Put(1, 2);
    PutSymbols(w, symbols, FixedLiteralLengths(), std::vector<int>(30, 5));
}

inline void PutStoredBlock(BitWriter& w, const std::string& data, bool last) {
    w.Put(last ? 1 : 0, 1);
    w.Put(0, 2);
    // The length fields of a stored block start on a byte boundary, after the three header bits
    // are padded with zeros.
    w.Align();
    w.Put(static_cast<uint32_t>(data.size()), 16);
    // The length's complement, which readers compare with it: 5 is followed by 0xFFFA. The data
    // must not exceed 65535 bytes to fit the field.
    w.Put(static_cast<uint32_t>(~data.size()) & 0xFFFF, 16);
    // Appending past the bit buffer works because the two 16-bit fields leave no bits pending.
    w.out += data;
}

// A dynamic block whose code lengths are sent with a code-length code that
// gives every length 0-15 four bits.
inline void PutDynamicBlock(BitWriter& w, const std::vector<Symbol>& symbols,
                            const std::vector<int>& literalLengths,
                            const std::vector<int>& distanceLengths, bool last) {
    w.Put(last ? 1 : 0, 1);
    w.Put(2, 2);
    // The count is sent less 257, so the vector needs at least 257 entries; 286 are sent as 29.
    w.Put(static_cast<uint32_t>(literalLengths.size() - 257), 5);
    w.Put(static_cast<uint32_t>(distanceLengths.size() - 1), 5);
    w.Put(19 - 4, 4);
    // The order in which Deflate sends the code-length code's own lengths; all 19 are sent here.
    static const int kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
    // Sixteen codes of four bits fill the code space exactly, so the code for length l is l
    // itself, as the loops below rely on. The repeat symbols 16-18 get no code, and runs are
    // written out in full.
    for (int symbol : kOrder)
        w.Put(symbol < 16 ? 4 : 0, 3);
    for (int l : literalLengths)
        w.PutCode(static_cast<uint32_t>(l), 4);
    for (int l : distanceLengths)
        w.PutCode(static_cast<uint32_t>(l), 4);
    // The symbols must use the very lengths just sent, since a reader rebuilds the codes from
    // those.
    PutSymbols(w, symbols, literalLengths, distanceLengths);
}

} // namespace ziptest
