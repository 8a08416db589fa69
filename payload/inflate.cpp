// The Deflate decoder.
//
// Compressed bytes arrive a span at a time (from the archive reader's input
// buffer, or from memory); decoded bytes collect in a 32768-byte sliding window
// that is passed on whenever it fills (a round) and at the end of the stream.
// The window keeps its contents from one member to the next, so a distance that
// reaches before a member's first byte copies what an earlier member left
// there. A stream decoded into a caller's buffer is written there in place,
// round after round, while a whole round fits: the output is not copied out of
// the window, and the window is left at the end as if it had held every round.
//
// Huffman codes are decoded through lookup tables built for each block and
// released after it: the first level is indexed by the next 9 bits
// (literal/length) or 6 bits (distance), which answers most codes with one
// access; longer codes go on into sub-tables that are chained to the first
// level's allocation so that one walk releases them all.
//
// Why it is fast: the main loop's bit buffer is as wide as the machine's
// registers and is refilled by one unaligned load of that width, with no test
// of the bit count. On a 64-bit machine one 8-byte load leaves at least 56
// bits, enough for a whole length/distance pair (48) or three literals, so the
// loop looks at its input once per symbol. On a 32-bit machine a 64-bit buffer
// would live in a register pair and every shift would take several instructions
// and a scarce register; there the buffer is 32 bits and a 4-byte load leaves
// at least 24 bits: enough for a length code and its extra bits (20), or for a
// first-level literal (9) and any code after it (15). A second load before the
// distance code covers it, and a third is needed only when a distance code
// longer than the first level leaves too few bits for its extra bits. On both,
// a code found after a literal is not looked up again: a refill only adds bits
// above those that chose its entry. The first levels stay at 9 and 6 bits on
// both: their tables (4 KiB and 512 bytes of 8-byte entries on 32 bits, twice
// that on 64) stay in the first-level cache, and 9 bits keep two literals
// within one 32-bit refill; at these usual widths the masks are constants and
// take no register. The main loop runs up to a few bytes before a round's end
// and copies a match that crosses it in pieces; near the end of the input or of
// a round a careful loop follows the same rules a byte at a time.
// Back-references whose source lies apart, or 8 bytes back or more, are copied
// in fixed-size moves inside the decoder rather than by a call to the C
// runtime, which costs more than such a copy, the more so in a 32-bit program;
// always with exact lengths: the bytes just past a copy may still be referenced
// from 32768 bytes back.
//
// Decoding always ends. Past the end of the data the last byte is repeated so
// that a lookup may look ahead, but a code that consumes any of those bits
// means the data was cut short: decoding stops with code 1. Every loop consumes
// input, so the work and the output are bounded by the input's length.
#include "payload/inflate.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kWindowSize = 32768;
constexpr unsigned kMaxCodeLength = 16;
constexpr unsigned kLiteralLengthSymbols = 288;
constexpr unsigned kMaxLiteralLengthCodes = 286;
constexpr unsigned kMaxDistanceCodes = 30;
constexpr unsigned kCodeLengthCodes = 19;
constexpr unsigned kSimpleLiteralLengthSymbols = 257; // literals 0-255 and end of block
constexpr unsigned kEndOfBlockSymbol = 256;

// The fixed literal/length code's lengths: 8 bits up to 143, 9 bits from 144,
// 7 bits from 256 (end of block and the shorter lengths), 8 bits from 280.
constexpr unsigned kFixedNineBitsFrom = 144;
constexpr unsigned kFixedSevenBitsFrom = 256;
constexpr unsigned kFixedEightBitsAgainFrom = 280;

// The code-length alphabet: 0-15 are lengths; the others repeat, with extra
// bits for the count: the previous length 3-6 times, or a zero 3-10 or 11-138
// times.
constexpr unsigned kRepeatPrevious = 16;
constexpr unsigned kRepeatZeros = 17;
constexpr unsigned kRepeatManyZeros = 18;
static_assert(kRepeatManyZeros + 1 == kCodeLengthCodes, "the code-length alphabet ends with it");

// First-level lookup widths. 9 and 6 bits hold the common codes of dynamic
// blocks in tables that stay in the first-level cache; 7 and 5 bits cover the
// fixed code's shortest codes; 7 bits hold every code-length code.
constexpr unsigned kLiteralLengthLookupBits = 9;
constexpr unsigned kDistanceLookupBits = 6;
constexpr unsigned kFixedLiteralLengthLookupBits = 7;
constexpr unsigned kFixedDistanceLookupBits = 5;
constexpr unsigned kCodeLengthLookupBits = 7;

// Table entry operations.
constexpr uint8_t kOpEndOfBlock = 15;
constexpr uint8_t kOpLiteral = 16; // also the base of links: 16 + sub-table bits
constexpr uint8_t kOpInvalid = 99;

// The longest codes and extra bits: 15 + 5 bits for a length, 15 + 13 for a
// distance. A refill of a bit buffer of W bits leaves at least W - 8.
constexpr unsigned kMaxLengthBits = 15 + 5;
constexpr unsigned kMaxPairBits = kMaxLengthBits + 15 + 13;
static_assert(kMaxPairBits <= 56 && 3 * 15 <= 56,
              "one 64-bit refill must cover a whole pair or three literals");
static_assert(kMaxLengthBits <= 24 && kLiteralLengthLookupBits + 15 <= 24 && 15 <= 24,
              "one 32-bit refill must cover a length, a distance code, or two literals");

// The main loop's bit buffer: a machine register.
constexpr bool kNarrowBitBuffer = sizeof(void*) < sizeof(uint64_t);

// The bit count comes first: the main loop shifts the bit buffer by the first
// byte of an entry as soon as it is loaded.
struct DecodeEntry {
    uint8_t bits;      // code bits this entry consumes
    uint8_t operation; // 0-13 extra bits, 15 end of block, 16 literal, 17-32 link, 99 invalid
    uint16_t value;    // literal, or base length or distance
    DecodeEntry* link; // sub-table; in an allocation's header slot, the next allocation
};

const uint16_t kLengthBase[31] = {3,  4,   5,   6,   7,   8,   9,   10, 11, 13, 15,
                                  17, 19,  23,  27,  31,  35,  43,  51, 59, 67, 83,
                                  99, 115, 131, 163, 195, 227, 258, 0,  0};
// Codes 286 and 287 exist only in the fixed code and decode as invalid.
const uint8_t kLengthExtra[31] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,          2,         2,
                                  3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, kOpInvalid, kOpInvalid};
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code-length code's lengths arrive: the repeat codes
// (16, 17, 18) first.
const uint8_t kCodeLengthOrder[kCodeLengthCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr uint32_t Mask(unsigned bits) { return (1u << bits) - 1; }

struct InflateState {
    uint8_t window[kWindowSize];
    // Where the current round of kWindowSize bytes is written, and the round
    // before it: both the window as it wraps, or places in a caller's buffer
    // that the output goes to anyway (the first round's previous one is then
    // still the window).
    uint8_t* output;
    const uint8_t* previous;
    const uint8_t* directEnd; // end of the caller's buffer; null when output stays in the window
    unsigned windowPosition;
    uint64_t bitBuffer; // bits above bitCount are always zero
    unsigned bitCount;
    unsigned paddingBits; // the top bits of the buffer that lie past the end of the data
    uint8_t inputByte;    // the last byte taken; repeated past the end of the data
    const uint8_t* next;  // the span of compressed bytes at hand
    const uint8_t* end;
    bool inputEnded;
    const InflateIo* io;
    TableAllocator allocate;
    TableReleaser release;
    bool narrowBitBuffer; // the main loop's bit buffer is 32 bits wide
};

InflateState g_inflate = {{},      nullptr, nullptr, nullptr,         0,       0,
                          0,       0,       0,       nullptr,         nullptr, false,
                          nullptr, nullptr, nullptr, kNarrowBitBuffer};

// ---- Output ----

// Passes on a full round. Written in place, the next round follows it in the
// caller's buffer while a whole round fits there; else the window takes over,
// holding the round just passed as its previous one.
void EndRound() {
    g_inflate.io->push(g_inflate.io->context, g_inflate.output, kWindowSize);
    if (g_inflate.output == g_inflate.window) return;
    g_inflate.previous = g_inflate.output;
    g_inflate.output += kWindowSize;
    if (static_cast<size_t>(g_inflate.directEnd - g_inflate.output) < kWindowSize) {
        std::memcpy(g_inflate.window, g_inflate.previous, kWindowSize);
        g_inflate.output = g_inflate.window;
        g_inflate.previous = g_inflate.window;
    }
}

// Passes on the last part round (unless the stream failed) and leaves the
// window as if every round had been written there, for the next stream's
// distances that reach before it.
void EndStream(bool passOn) {
    unsigned position = g_inflate.windowPosition;
    if (passOn && position) g_inflate.io->push(g_inflate.io->context, g_inflate.output, position);
    if (g_inflate.output == g_inflate.window) return;
    std::memcpy(g_inflate.window, g_inflate.output, position);
    if (g_inflate.previous != g_inflate.window)
        std::memcpy(g_inflate.window + position, g_inflate.previous + position,
                    kWindowSize - position);
    g_inflate.output = g_inflate.window;
    g_inflate.previous = g_inflate.window;
}

// ---- Bit input ----
//
// The bit buffer holds whole bytes, least significant first. Need(n) makes n
// bits available (n at most 16), Drop(n) consumes them. Both work on a local
// copy (BitInput) that the hot loops keep in registers and write back.

struct BitInput {
    uint64_t buffer;
    unsigned count;
    unsigned padding;
    const uint8_t* next;
    const uint8_t* end;

    void Load() {
        buffer = g_inflate.bitBuffer;
        count = g_inflate.bitCount;
        padding = g_inflate.paddingBits;
        next = g_inflate.next;
        end = g_inflate.end;
    }
    void Store() const {
        g_inflate.bitBuffer = buffer;
        g_inflate.bitCount = count;
        g_inflate.paddingBits = padding;
        g_inflate.next = next;
        g_inflate.end = end;
    }

    // Asks for the next span; false once the data has ended. The span just used
    // up ended with the last byte taken.
    bool Pull() {
        if (g_inflate.inputEnded) return false;
        if (end) g_inflate.inputByte = end[-1];
        const uint8_t* data = nullptr;
        size_t got = g_inflate.io->pull(g_inflate.io->context, &data);
        if (got == 0) {
            g_inflate.inputEnded = true;
            return false;
        }
        next = data;
        end = data + got;
        return true;
    }

    void Need(unsigned bits) {
        while (count < bits) {
            uint8_t byte;
            if (next == end && !Pull()) {
                byte = g_inflate.inputByte;
                padding += 8;
            } else {
                byte = *next++;
            }
            buffer |= uint64_t(byte) << count;
            count += 8;
        }
    }

    uint32_t Peek(unsigned bits) const { return static_cast<uint32_t>(buffer) & Mask(bits); }
    void Drop(unsigned bits) {
        buffer >>= bits;
        count -= bits;
    }
    // True once a code has consumed bits from past the end of the data.
    bool Overran() const { return count < padding; }
};

// ---- Decode tables ----

void* AllocateTable(size_t size) {
    return g_inflate.allocate ? g_inflate.allocate(size) : std::malloc(size);
}

void ReleaseTable(void* block) {
    if (g_inflate.release)
        g_inflate.release(block);
    else
        std::free(block);
}

void FreeDecodeTables(DecodeEntry* table) {
    while (table) {
        DecodeEntry* header = table - 1;
        DecodeEntry* next = header->link;
        ReleaseTable(header);
        table = next;
    }
}

void ReportMemoryError() {
    if (g_inflate.io->report) g_inflate.io->report(g_inflate.io->context, "Memory error");
}

// Counts the codes of each length; count[0] counts the symbols with none.
void CountLengths(const uint8_t* lengths, unsigned n, unsigned* count) {
    for (unsigned i = 0; i < n; ++i)
        ++count[lengths[i]];
}

// Kraft's inequality: how many codes of the longest length the lengths leave
// unused, or -1 when they ask for more codes than there are.
int UnusedCodes(const unsigned* count, unsigned shortest, unsigned longest) {
    int unused = 1 << shortest;
    for (unsigned k = shortest; k < longest; ++k) {
        unused -= static_cast<int>(count[k]);
        if (unused < 0) return -1;
        unused <<= 1;
    }
    unused -= static_cast<int>(count[longest]);
    return unused < 0 ? -1 : unused;
}

// Puts the symbols that have a code into code order (by length, then by
// symbol) and returns how many there are.
unsigned SortSymbols(const uint8_t* lengths, unsigned n, const unsigned* count, uint16_t* sorted) {
    unsigned offset[kMaxCodeLength + 2] = {};
    for (unsigned k = 1; k <= kMaxCodeLength; ++k)
        offset[k + 1] = offset[k] + count[k];
    unsigned realCodes = 0;
    for (unsigned symbol = 0; symbol < n; ++symbol)
        if (lengths[symbol]) {
            sorted[offset[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
            ++realCodes;
        }
    return realCodes;
}

// The decoded form of a symbol: symbols below simpleSymbols are literals (256
// ends the block), the others take their operation and value from extra[] and
// base[].
DecodeEntry EntryFor(unsigned symbol, unsigned simpleSymbols, const uint16_t* base,
                     const uint8_t* extra) {
    DecodeEntry entry;
    entry.link = nullptr;
    if (symbol < simpleSymbols) {
        entry.operation = symbol == kEndOfBlockSymbol ? kOpEndOfBlock : kOpLiteral;
        entry.value = static_cast<uint16_t>(symbol);
    } else {
        entry.operation = extra[symbol - simpleSymbols];
        entry.value = base[symbol - simpleSymbols];
    }
    return entry;
}

// The tables being laid out, codes in code order. code holds the current code
// bit-reversed, so that bits as they leave the bit buffer index the tables;
// level is the table it goes into (0 the first level, -1 before any), whose
// index starts after the first `before` bits of the code.
struct TableLayout {
    const unsigned* count;
    unsigned width; // the first level's index bits, and the bits each link consumes
    unsigned longest;
    DecodeEntry* table[kMaxCodeLength + 1];
    unsigned tableBits[kMaxCodeLength + 1];
    unsigned prefix[kMaxCodeLength + 1]; // the code bits before each level's index
    int level;
    int before;
    unsigned code;
    DecodeEntry* first;      // the first level: the result
    DecodeEntry* lastHeader; // header slot of the last table allocated, which chains the next
};

// The index bits of the next level's table, which starts with a code of
// length k and `left` codes of that length still to place: as wide as the code
// needs, at most the first level's width, and wider while too few codes of
// this length fill it and the longer codes do not fill the patterns left.
unsigned NextTableBits(const TableLayout& layout, unsigned k, unsigned left) {
    unsigned before = static_cast<unsigned>(layout.before);
    unsigned limit = layout.longest - before;
    if (limit > layout.width) limit = layout.width;
    unsigned bits = k - before;
    if (bits > limit) bits = limit;
    if ((1u << bits) > left) {
        unsigned unfilled = (1u << bits) - left;
        unsigned length = k;
        while (bits < limit) {
            ++bits;
            unfilled <<= 1;
            ++length;
            if (layout.count[length] >= unfilled) break;
            unfilled -= layout.count[length];
        }
    }
    return bits;
}

// Opens the next level: allocates its table, chains the allocation to the
// earlier ones and links it from the level above, or makes it the first level.
// False when memory ran out.
bool AddTable(TableLayout& layout, unsigned k, unsigned left) {
    ++layout.level;
    layout.before += static_cast<int>(layout.width);
    unsigned bits = NextTableBits(layout, k, left);
    size_t entries = size_t(1) << bits;
    DecodeEntry* block =
        static_cast<DecodeEntry*>(AllocateTable((entries + 1) * sizeof(DecodeEntry)));
    if (!block) return false;
    block[0].link = nullptr;
    if (layout.lastHeader)
        layout.lastHeader->link = block + 1;
    else
        layout.first = block + 1;
    layout.lastHeader = block;
    unsigned before = static_cast<unsigned>(layout.before);
    layout.table[layout.level] = block + 1;
    layout.tableBits[layout.level] = bits;
    layout.prefix[layout.level] = layout.code & Mask(before);
    if (layout.level > 0) {
        DecodeEntry link;
        link.operation = static_cast<uint8_t>(kOpLiteral + bits);
        link.bits = static_cast<uint8_t>(layout.width);
        link.value = 0;
        link.link = block + 1;
        unsigned above = before - layout.width;
        layout.table[layout.level - 1][(layout.code >> above) & Mask(layout.width)] = link;
    }
    return true;
}

// Puts the entry of the current code, of length k, into every slot of its
// table that the code's bits select.
void PlaceEntry(TableLayout& layout, unsigned k, DecodeEntry entry) {
    unsigned levelStart = static_cast<unsigned>(layout.before);
    entry.bits = static_cast<uint8_t>(k - levelStart);
    DecodeEntry* table = layout.table[layout.level];
    unsigned size = 1u << layout.tableBits[layout.level];
    for (unsigned i = layout.code >> levelStart; i < size; i += 1u << (k - levelStart))
        table[i] = entry;
}

// Steps to the next code after one of length k and goes back up the levels
// whose prefix it no longer has.
void NextCode(TableLayout& layout, unsigned k) {
    unsigned bit = 1u << (k - 1);
    while (layout.code & bit) {
        layout.code ^= bit;
        bit >>= 1;
    }
    layout.code ^= bit;
    while ((layout.code & Mask(static_cast<unsigned>(layout.before))) !=
           layout.prefix[layout.level]) {
        --layout.level;
        layout.before -= static_cast<int>(layout.width);
    }
}

// Builds the lookup tables for the code given by lengths[0..n) (see EntryFor
// for simpleSymbols, base and extra). lookupBits is the wanted first-level
// width on entry and the width used on return. Returns 0, 1 when codes were
// missing (the tables are built and usable, the missing codes invalid), 2 when
// no length is set or the lengths allow too few codes, 3 when memory ran out.
int BuildDecodeTables(const uint8_t* lengths, unsigned n, unsigned simpleSymbols,
                      const uint16_t* base, const uint8_t* extra, DecodeEntry** result,
                      unsigned* lookupBits) {
    *result = nullptr;
    unsigned count[kMaxCodeLength + 1] = {};
    CountLengths(lengths, n, count);
    if (count[0] == n) return kInflateBadCodes;

    unsigned shortest = 1;
    while (count[shortest] == 0)
        ++shortest;
    unsigned longest = kMaxCodeLength;
    while (count[longest] == 0)
        --longest;
    unsigned width = *lookupBits;
    if (width < shortest) width = shortest;
    if (width > longest) width = longest;
    *lookupBits = width;

    int unused = UnusedCodes(count, shortest, longest);
    if (unused < 0) return kInflateBadCodes;
    count[longest] += static_cast<unsigned>(unused); // missing codes, decoded as invalid

    uint16_t sorted[kLiteralLengthSymbols];
    unsigned realCodes = SortSymbols(lengths, n, count, sorted);

    TableLayout layout;
    layout.count = count;
    layout.width = width;
    layout.longest = longest;
    layout.level = -1;
    layout.before = -static_cast<int>(width);
    layout.code = 0;
    layout.first = nullptr;
    layout.lastHeader = nullptr;
    DecodeEntry invalid;
    invalid.operation = kOpInvalid;
    invalid.value = 0;
    invalid.link = nullptr;
    unsigned placed = 0;
    for (unsigned k = shortest; k <= longest; ++k) {
        for (unsigned left = count[k]; left > 0; --left) {
            while (static_cast<int>(k) > layout.before + static_cast<int>(width)) {
                if (!AddTable(layout, k, left)) {
                    FreeDecodeTables(layout.first);
                    ReportMemoryError();
                    return kInflateNoMemory;
                }
            }
            PlaceEntry(layout, k,
                       placed < realCodes ? EntryFor(sorted[placed++], simpleSymbols, base, extra)
                                          : invalid);
            NextCode(layout, k);
        }
    }
    *result = layout.first;
    return unused != 0 && n != 1 ? kInflateBadData : kInflateOk;
}

// ---- Copies inside the window ----

inline void Copy8(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 8); }
inline void Copy4(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 4); }
inline void Copy16(uint8_t* to, const uint8_t* from) { std::memcpy(to, from, 16); }

// Copies length bytes (1 to 258) between places that do not overlap, in
// fixed-size moves: for a match's few bytes a call to the C runtime would cost
// more than the copy.
inline void CopyApart(uint8_t* to, const uint8_t* from, unsigned length) {
    if (length <= 8) {
        if (length >= 4) {
            Copy4(to, from);
            Copy4(to + length - 4, from + length - 4);
        } else { // 1-3 bytes: the first, the middle and the last
            to[0] = from[0];
            to[length / 2] = from[length / 2];
            to[length - 1] = from[length - 1];
        }
    } else if (length <= 16) {
        Copy8(to, from);
        Copy8(to + length - 8, from + length - 8);
    } else {
        // 16 bytes at a time and the last 16 again: a match is at most 258.
        unsigned done = 0;
        do {
            Copy16(to + done, from + done);
            done += 16;
        } while (done + 16 < length);
        Copy16(to + length - 16, from + length - 16);
    }
}

// Copies length bytes from distance bytes back (from < to), as a copy from lower
// to higher addresses would: a distance shorter than the length repeats the
// bytes just written.
inline void CopyForward(uint8_t* to, const uint8_t* from, unsigned length) {
    unsigned distance = static_cast<unsigned>(to - from);
    if (distance >= length) {
        CopyApart(to, from, length);
    } else if (distance == 1) {
        std::memset(to, *from, length);
    } else if (distance >= 8) {
        // The last 8 bytes again: their source was written before them.
        unsigned done = 0;
        do {
            Copy8(to + done, from + done);
            done += 8;
        } while (done + 8 < length);
        Copy8(to + length - 8, from + length - 8);
    } else if (length <= 16) {
        while (length--)
            *to++ = *from++;
    } else {
        // A short period: copy whole multiples of it, doubling each time.
        unsigned period = distance;
        while (length) {
            unsigned piece = period < length ? period : length;
            std::memcpy(to, from, piece);
            to += piece;
            length -= piece;
            period += piece;
        }
    }
}

// A back-reference that fits before the end of the round (position + length
// at most kWindowSize).
inline void CopyMatchInside(uint8_t* output, uint8_t* to, unsigned length, unsigned distance) {
    unsigned position = static_cast<unsigned>(to - output);
    if (distance <= position) {
        CopyForward(to, to - distance, length);
        return;
    }
    // The source starts in what is left of the previous round. In the window
    // that lies above the destination, and they overlap only for distances
    // within a match of 32768.
    const uint8_t* previous = g_inflate.previous;
    unsigned from = position + kWindowSize - distance;
    unsigned first = kWindowSize - from;
    if (first > length) first = length;
    if (previous != output || from - position >= first)
        CopyApart(to, previous + from, first);
    else
        std::memmove(to, previous + from, first);
    if (first < length) CopyForward(to + first, output, length - first);
}

// A back-reference anywhere: in pieces that end at the window's end for both
// source and destination; the window is passed on each time it fills.
unsigned CopyMatch(unsigned position, unsigned length, unsigned distance) {
    while (length) {
        unsigned from = (position - distance) & (kWindowSize - 1);
        unsigned farther = from > position ? from : position;
        unsigned piece = kWindowSize - farther;
        if (piece > length) piece = length;
        uint8_t* to = g_inflate.output + position;
        const uint8_t* source = (from < position ? g_inflate.output : g_inflate.previous) + from;
        if (source > to || static_cast<size_t>(to - source) >= piece)
            std::memmove(to, source, piece);
        else if (source != to)
            CopyForward(to, source, piece);
        position += piece;
        length -= piece;
        if (position == kWindowSize) {
            EndRound();
            position = 0;
        }
    }
    return position;
}

// ---- Blocks ----

// The first four bytes of an entry in one load, kept as one word: the fields
// are taken out where they are used, so that they hold no registers of their own.
struct EntryHead {
    uint32_t word; // bits, operation, value from the lowest byte up

    unsigned bits() const { return word & 0xFF; }
    unsigned operation() const { return (word >> 8) & 0xFF; }
    unsigned value() const { return word >> 16; }
};

inline EntryHead Head(const DecodeEntry* entry) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t word;
    std::memcpy(&word, entry, sizeof word);
    return {word};
#else
    return {entry->bits | uint32_t(entry->operation) << 8 | uint32_t(entry->value) << 16};
#endif
}

enum class FastStop { Careful, EndOfBlock, Invalid };

// Follows the sub-table links from a first-level entry (read at first) to the
// code's final entry, dropping the bits of each; false at an invalid code.
template <typename Word>
__attribute__((always_inline)) inline bool ResolveEntry(const DecodeEntry* link, EntryHead& entry,
                                                        Word& buffer, unsigned& count) {
    while (entry.operation() > kOpLiteral) {
        if (entry.operation() == kOpInvalid) return false;
        buffer >>= entry.bits();
        count -= entry.bits();
        link = link->link + (static_cast<uint32_t>(buffer) & Mask(entry.operation() - kOpLiteral));
        entry = Head(link);
    }
    buffer >>= entry.bits();
    count -= entry.bits();
    return true;
}

// Puts the bytes at next into the bit buffer above its count bits, so that it
// holds at least W - 8 bits, and steps over the whole bytes taken. Bits past
// those bytes are the low bits of the next byte, which the next refill puts
// there again: they may stay until the main loop ends.
template <typename Word>
__attribute__((always_inline)) inline void Refill(Word& buffer, unsigned& count,
                                                  const uint8_t*& next) {
    constexpr unsigned kBits = 8 * sizeof(Word);
    Word word;
    std::memcpy(&word, next, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = sizeof word == 8 ? Word(__builtin_bswap64(word)) : Word(__builtin_bswap32(word));
#endif
    buffer |= word << count;
    next += (kBits - 1 - count) >> 3;
    count |= kBits - 8; // the whole bytes taken: count < W
}

// The main loop: runs while its refills have input at hand and a step's
// literals fit before the end of the round. The refills give enough bits for
// each step (see the constants above), so no bit count is checked inside,
// except for a narrow buffer's long distance codes.
//
// kLiteralMask and kDistanceMask, when not 0, are the first levels' masks as
// constants: the usual widths of dynamic blocks then take no register.
template <typename Word, uint32_t kLiteralMask, uint32_t kDistanceMask>
FastStop DecodeFast(BitInput& in, unsigned& windowPosition, const DecodeEntry* literalTable,
                    const DecodeEntry* distanceTable, uint32_t literalBits, uint32_t distanceBits) {
    constexpr bool kNarrow = sizeof(Word) < sizeof(uint64_t);
    const uint32_t literalMask = kLiteralMask ? kLiteralMask : Mask(literalBits);
    const uint32_t distanceMask = kDistanceMask ? kDistanceMask : Mask(distanceBits);
    // The most input one step may look at: a refill (which steps over at most
    // W / 8 - 1 bytes) and a load for a wide buffer; three refills and a load
    // for a narrow one.
    constexpr ptrdiff_t kInputBytes = kNarrow ? 3 + 3 + 3 + 4 : 7 + 8;
    if (in.end - in.next < kInputBytes || in.count >= 8 * sizeof(Word)) return FastStop::Careful;
    // The output as one pointer rather than a base and a position. The loop
    // stops short of the round's end by more than the literals of one step,
    // so that only a match can fill the round; one that goes past the end is
    // copied in pieces.
    constexpr unsigned kRoom = kNarrow ? 3 : 4;
    uint8_t* output = g_inflate.output;
    uint8_t* to = output + windowPosition;
    uint8_t* roomy = output + (kWindowSize - kRoom);
    Word buffer = static_cast<Word>(in.buffer);
    unsigned count = in.count;
    const uint8_t* next = in.next;
    const uint8_t* const last = in.end - kInputBytes;
    FastStop stop = FastStop::Careful;

    while (next <= last && to <= roomy) {
        Refill(buffer, count, next);

        EntryHead entry = Head(literalTable + (buffer & literalMask));
        if (entry.operation() == kOpLiteral) {
            // A first-level literal: the bits left cover the first level of
            // the next code, and on a wide buffer of the one after. A code
            // other than a first-level literal found there goes on after a
            // refill, which adds bits above and leaves its entry as it is.
            buffer >>= entry.bits();
            count -= entry.bits();
            *to++ = static_cast<uint8_t>(entry.value());
            entry = Head(literalTable + (buffer & literalMask));
            if (entry.operation() == kOpLiteral) {
                buffer >>= entry.bits();
                count -= entry.bits();
                *to++ = static_cast<uint8_t>(entry.value());
                if (kNarrow) continue;
                entry = Head(literalTable + (buffer & literalMask));
                if (entry.operation() == kOpLiteral) {
                    buffer >>= entry.bits();
                    count -= entry.bits();
                    *to++ = static_cast<uint8_t>(entry.value());
                    continue;
                }
            }
            Refill(buffer, count, next);
        }
        if (!ResolveEntry(literalTable + (buffer & literalMask), entry, buffer, count)) {
            stop = FastStop::Invalid;
            break;
        }
        if (entry.operation() == kOpLiteral) {
            *to++ = static_cast<uint8_t>(entry.value());
            continue;
        }
        if (entry.operation() == kOpEndOfBlock) {
            stop = FastStop::EndOfBlock;
            break;
        }
        unsigned length = entry.value() + (static_cast<uint32_t>(buffer) & Mask(entry.operation()));
        buffer >>= entry.operation();
        count -= entry.operation();

        if (!distanceTable) {
            stop = FastStop::Invalid;
            break;
        }
        if (kNarrow) Refill(buffer, count, next);
        const DecodeEntry* first = distanceTable + (buffer & distanceMask);
        entry = Head(first);
        if (!ResolveEntry(first, entry, buffer, count)) {
            stop = FastStop::Invalid;
            break;
        }
        if (kNarrow && count < entry.operation()) Refill(buffer, count, next);
        unsigned distance =
            entry.value() + (static_cast<uint32_t>(buffer) & Mask(entry.operation()));
        buffer >>= entry.operation();
        count -= entry.operation();

        if (length < static_cast<size_t>(output + kWindowSize - to)) {
            CopyMatchInside(output, to, length, distance);
            to += length;
        } else {
            unsigned position = CopyMatch(static_cast<unsigned>(to - output), length, distance);
            output = g_inflate.output;
            to = output + position;
            roomy = output + (kWindowSize - kRoom);
        }
    }
    in.buffer = buffer & ((Word(1) << count) - 1);
    in.count = count;
    in.next = next;
    windowPosition = static_cast<unsigned>(to - output);
    return stop;
}

// The main loop for a bit buffer of Word, with constant masks for the
// first-level widths of dynamic blocks.
template <typename Word>
FastStop DecodeFastAtWidth(BitInput& in, unsigned& windowPosition, const DecodeEntry* literalTable,
                           const DecodeEntry* distanceTable, unsigned literalBits,
                           unsigned distanceBits) {
    if (literalBits == kLiteralLengthLookupBits && distanceBits == kDistanceLookupBits)
        return DecodeFast<Word, Mask(kLiteralLengthLookupBits), Mask(kDistanceLookupBits)>(
            in, windowPosition, literalTable, distanceTable, literalBits, distanceBits);
    return DecodeFast<Word, 0, 0>(in, windowPosition, literalTable, distanceTable, literalBits,
                                  distanceBits);
}

// Reads one code bit by bit through the first-level table and its sub-tables;
// the final entry, its bits dropped, or null at an invalid code.
const DecodeEntry* ReadCode(BitInput& in, const DecodeEntry* table, unsigned bits) {
    in.Need(bits);
    const DecodeEntry* entry = table + in.Peek(bits);
    while (entry->operation > kOpLiteral) {
        if (entry->operation == kOpInvalid) return nullptr;
        unsigned next = entry->operation - kOpLiteral;
        in.Drop(entry->bits);
        in.Need(next);
        entry = entry->link + in.Peek(next);
    }
    in.Drop(entry->bits);
    return entry;
}

// Decodes literal/length and distance codes until the end of the block.
int DecodeBlockCodes(const DecodeEntry* literalTable, const DecodeEntry* distanceTable,
                     unsigned literalBits, unsigned distanceBits) {
    BitInput in;
    in.Load();
    unsigned position = g_inflate.windowPosition;
    int result = kInflateOk;

    for (;;) {
        FastStop stop = g_inflate.narrowBitBuffer
                            ? DecodeFastAtWidth<uint32_t>(in, position, literalTable, distanceTable,
                                                          literalBits, distanceBits)
                            : DecodeFastAtWidth<uint64_t>(in, position, literalTable, distanceTable,
                                                          literalBits, distanceBits);
        if (stop == FastStop::EndOfBlock) break;
        if (stop == FastStop::Invalid) {
            result = kInflateBadData;
            break;
        }

        // The careful path: input byte by byte, copies in pieces.
        const DecodeEntry* entry = ReadCode(in, literalTable, literalBits);
        if (!entry) {
            result = kInflateBadData;
            break;
        }
        unsigned operation = entry->operation;
        if (in.Overran()) {
            result = kInflateBadData;
            break;
        }
        if (operation == kOpLiteral) {
            g_inflate.output[position++] = static_cast<uint8_t>(entry->value);
            if (position == kWindowSize) {
                EndRound();
                position = 0;
            }
            continue;
        }
        if (operation == kOpEndOfBlock) break;
        in.Need(operation);
        unsigned length = entry->value + in.Peek(operation);
        in.Drop(operation);

        if (!distanceTable) {
            result = kInflateBadData;
            break;
        }
        entry = ReadCode(in, distanceTable, distanceBits);
        if (!entry) {
            result = kInflateBadData;
            break;
        }
        operation = entry->operation;
        in.Need(operation);
        unsigned distance = entry->value + in.Peek(operation);
        in.Drop(operation);
        if (in.Overran()) {
            result = kInflateBadData;
            break;
        }
        position = CopyMatch(position, length, distance);
    }
    in.Store();
    g_inflate.windowPosition = position;
    return result;
}

int InflateStoredBlock() {
    BitInput in;
    in.Load();
    in.Drop(in.count % 8);
    in.Need(16);
    unsigned length = in.Peek(16);
    in.Drop(16);
    in.Need(16);
    unsigned complement = in.Peek(16);
    if (length != (~complement & 0xFFFF)) {
        in.Store();
        return kInflateBadData;
    }
    in.Drop(16);
    if (in.Overran()) {
        in.Store();
        return kInflateBadData;
    }
    unsigned position = g_inflate.windowPosition;
    int result = kInflateOk;
    // Bytes already in the bit buffer come first, then straight from the input.
    while (length && in.count >= 8) {
        g_inflate.output[position++] = static_cast<uint8_t>(in.buffer);
        in.Drop(8);
        --length;
        if (in.Overran()) {
            result = kInflateBadData;
            break;
        }
        if (position == kWindowSize) {
            EndRound();
            position = 0;
        }
    }
    while (result == kInflateOk && length) {
        if (in.next == in.end && !in.Pull()) {
            result = kInflateBadData;
            break;
        }
        unsigned piece = static_cast<unsigned>(in.end - in.next);
        if (piece > length) piece = length;
        if (piece > kWindowSize - position) piece = kWindowSize - position;
        std::memcpy(g_inflate.output + position, in.next, piece);
        in.next += piece;
        position += piece;
        length -= piece;
        if (position == kWindowSize) {
            EndRound();
            position = 0;
        }
    }
    in.Store();
    g_inflate.windowPosition = position;
    return result;
}

int InflateFixedBlock() {
    uint8_t lengths[kLiteralLengthSymbols];
    unsigned i = 0;
    for (; i < kFixedNineBitsFrom; ++i)
        lengths[i] = 8;
    for (; i < kFixedSevenBitsFrom; ++i)
        lengths[i] = 9;
    for (; i < kFixedEightBitsAgainFrom; ++i)
        lengths[i] = 7;
    for (; i < kLiteralLengthSymbols; ++i)
        lengths[i] = 8;
    DecodeEntry* literalTable;
    unsigned literalBits = kFixedLiteralLengthLookupBits;
    int result = BuildDecodeTables(lengths, kLiteralLengthSymbols, kSimpleLiteralLengthSymbols,
                                   kLengthBase, kLengthExtra, &literalTable, &literalBits);
    if (result != kInflateOk) return result;

    uint8_t distanceLengths[kMaxDistanceCodes];
    std::memset(distanceLengths, 5, sizeof distanceLengths);
    DecodeEntry* distanceTable;
    unsigned distanceBits = kFixedDistanceLookupBits;
    // 30 codes of 32 are used: the missing two are invalid, the set is accepted.
    result = BuildDecodeTables(distanceLengths, kMaxDistanceCodes, 0, kDistanceBase, kDistanceExtra,
                               &distanceTable, &distanceBits);
    if (result > kInflateBadData) {
        FreeDecodeTables(literalTable);
        return result;
    }
    result = DecodeBlockCodes(literalTable, distanceTable, literalBits, distanceBits);
    FreeDecodeTables(literalTable);
    FreeDecodeTables(distanceTable);
    return result == kInflateOk ? kInflateOk : kInflateBadData;
}

int InflateDynamicBlock() {
    BitInput in;
    in.Load();
    in.Need(5);
    unsigned literalCodes = 257 + in.Peek(5);
    in.Drop(5);
    in.Need(5);
    unsigned distanceCodes = 1 + in.Peek(5);
    in.Drop(5);
    in.Need(4);
    unsigned codeLengthCodes = 4 + in.Peek(4);
    in.Drop(4);
    if (literalCodes > kMaxLiteralLengthCodes || distanceCodes > kMaxDistanceCodes) {
        in.Store();
        return kInflateBadData;
    }

    uint8_t codeLengthLengths[kCodeLengthCodes] = {};
    for (unsigned i = 0; i < codeLengthCodes; ++i) {
        in.Need(3);
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(in.Peek(3));
        in.Drop(3);
    }
    in.Store();
    if (in.Overran()) return kInflateBadData;

    DecodeEntry* codeLengthTable;
    unsigned codeLengthBits = kCodeLengthLookupBits;
    int result = BuildDecodeTables(codeLengthLengths, kCodeLengthCodes, kCodeLengthCodes, nullptr,
                                   nullptr, &codeLengthTable, &codeLengthBits);
    if (result != kInflateOk) {
        FreeDecodeTables(codeLengthTable);
        return result;
    }

    uint8_t lengths[kMaxLiteralLengthCodes + kMaxDistanceCodes];
    unsigned total = literalCodes + distanceCodes;
    unsigned last = 0;
    for (unsigned i = 0; i < total;) {
        in.Need(codeLengthBits);
        const DecodeEntry* entry = codeLengthTable + in.Peek(codeLengthBits);
        in.Drop(entry->bits);
        unsigned value = entry->value;
        unsigned repeat = 0;
        if (entry->operation == kOpInvalid) {
            result = kInflateBadData;
        } else if (value < kRepeatPrevious) {
            lengths[i++] = static_cast<uint8_t>(value);
            last = value;
        } else if (value == kRepeatPrevious) {
            in.Need(2);
            repeat = 3 + in.Peek(2);
            in.Drop(2);
        } else if (value == kRepeatZeros) {
            in.Need(3);
            repeat = 3 + in.Peek(3);
            in.Drop(3);
            last = 0;
        } else { // kRepeatManyZeros
            in.Need(7);
            repeat = 11 + in.Peek(7);
            in.Drop(7);
            last = 0;
        }
        if (in.Overran() || i + repeat > total) result = kInflateBadData;
        if (result != kInflateOk) {
            in.Store();
            FreeDecodeTables(codeLengthTable);
            return result;
        }
        while (repeat--)
            lengths[i++] = static_cast<uint8_t>(last);
    }
    in.Store();
    FreeDecodeTables(codeLengthTable);

    DecodeEntry* literalTable;
    unsigned literalBits = kLiteralLengthLookupBits;
    result = BuildDecodeTables(lengths, literalCodes, kSimpleLiteralLengthSymbols, kLengthBase,
                               kLengthExtra, &literalTable, &literalBits);
    if (result != kInflateOk) {
        FreeDecodeTables(literalTable);
        return result;
    }

    DecodeEntry* distanceTable;
    unsigned distanceBits = kDistanceLookupBits;
    const uint8_t* distanceLengths = lengths + literalCodes;
    result = BuildDecodeTables(distanceLengths, distanceCodes, 0, kDistanceBase, kDistanceExtra,
                               &distanceTable, &distanceBits);
    // An incomplete distance code is refused, all lengths zero included; only a
    // set of exactly one length counts as complete (see BuildDecodeTables).
    if (result != kInflateOk) {
        FreeDecodeTables(distanceTable);
        FreeDecodeTables(literalTable);
        return result;
    }

    result = DecodeBlockCodes(literalTable, distanceTable, literalBits, distanceBits);
    FreeDecodeTables(literalTable);
    FreeDecodeTables(distanceTable);
    return result == kInflateOk ? kInflateOk : kInflateBadData;
}

int InflateBlock(bool* last) {
    BitInput in;
    in.Load();
    in.Need(1);
    *last = in.Peek(1) != 0;
    in.Drop(1);
    in.Need(2);
    unsigned type = in.Peek(2);
    in.Drop(2);
    in.Store();
    if (in.Overran()) return kInflateBadData;
    switch (type) {
    case 0: return InflateStoredBlock();
    case 1: return InflateFixedBlock();
    case 2: return InflateDynamicBlock();
    default: return kInflateBadCodes;
    }
}

// ---- Streams in memory ----

struct MemoryStream {
    const uint8_t* in;
    size_t inLength;
    bool offered;
    uint8_t* out;
    size_t outCapacity;
    size_t outLength;
};

size_t PullMemory(void* context, const uint8_t** data) {
    MemoryStream* stream = static_cast<MemoryStream*>(context);
    if (stream->offered) return 0;
    stream->offered = true;
    *data = stream->in;
    return stream->inLength;
}

// Bytes decoded in place are only counted.
void PushMemory(void* context, const uint8_t* data, size_t length) {
    MemoryStream* stream = static_cast<MemoryStream*>(context);
    if (data == stream->out + stream->outLength) {
        stream->outLength += length;
        return;
    }
    if (stream->outLength < stream->outCapacity) {
        size_t room = stream->outCapacity - stream->outLength;
        std::memcpy(stream->out + stream->outLength, data, length < room ? length : room);
    }
    stream->outLength += length;
}

// Decodes one stream; output goes to a caller's buffer in place from
// directOut on while whole rounds fit before directEnd (null: never).
int RunStream(const InflateIo& io, uint8_t* directOut, const uint8_t* directEnd,
              size_t* unusedInput) {
    g_inflate.io = &io;
    bool direct = directOut && static_cast<size_t>(directEnd - directOut) >= kWindowSize;
    g_inflate.output = direct ? directOut : g_inflate.window;
    g_inflate.previous = g_inflate.window;
    g_inflate.directEnd = directEnd;
    g_inflate.windowPosition = 0;
    g_inflate.bitBuffer = 0;
    g_inflate.bitCount = 0;
    g_inflate.paddingBits = 0;
    g_inflate.next = nullptr;
    g_inflate.end = nullptr;
    g_inflate.inputEnded = false;
    bool last = false;
    int result;
    do
        result = InflateBlock(&last);
    while (result == kInflateOk && !last);
    EndStream(result == kInflateOk);
    if (unusedInput) *unusedInput = static_cast<size_t>(g_inflate.end - g_inflate.next);
    g_inflate.next = g_inflate.end = nullptr;
    return result;
}

} // namespace

int InflateStream(const InflateIo& io, size_t* unusedInput) {
    return RunStream(io, nullptr, nullptr, unusedInput);
}

int InflateBuffer(const void* in, size_t inLength, void* out, size_t outCapacity,
                  size_t* outLength) {
    MemoryStream stream = {static_cast<const uint8_t*>(in), inLength,    false,
                           static_cast<uint8_t*>(out),      outCapacity, 0};
    InflateIo io = {PullMemory, PushMemory, nullptr, &stream};
    int result = RunStream(io, stream.out, stream.out + outCapacity, nullptr);
    if (outLength) *outLength = stream.outLength;
    return result;
}

void ClearInflateWindow() { std::memset(g_inflate.window, 0, sizeof g_inflate.window); }

void SetTableAllocator(TableAllocator allocate, TableReleaser release) {
    g_inflate.allocate = allocate;
    g_inflate.release = release;
}

void SetInflateBitBufferWidth(unsigned bits) {
    g_inflate.narrowBitBuffer = bits == 0 ? kNarrowBitBuffer : bits == 32;
}
