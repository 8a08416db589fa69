// The Deflate decoder: crafted streams for its edge cases and invalid data, and
// a comparison with zlib over many generated inputs. Every case runs with both
// widths of the main loop's bit buffer: the 32-bit one is what the installer
// runs, the 64-bit one what a 64-bit build runs.
#include "payload/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/zip_test_archive.h"

using namespace ziptest;

namespace {

// length is the total the decoder reports, which can exceed out.size(): a stream of 100000 bytes
// decoded into a buffer of 32767 reports 100000, while out holds the first 32767.
struct Decoded {
    int code;
    std::string out;
    size_t length;
};

// A buffer that is too small is not an error: the code still tells whether the stream was valid,
// and length tells how much it holds. The resize drops the unused tail, or keeps the whole buffer
// when length went past it. Capacity 0 works too, as &out[0] is valid for an empty string.
Decoded Inflate(const std::string& stream, size_t capacity = 1u << 20) {
    std::string out(capacity, '\0');
    size_t length = 0;
    int code = InflateBuffer(stream.data(), stream.size(), &out[0], out.size(), &length);
    out.resize(length < capacity ? length : capacity);
    return {code, out, length};
}

// The stream is a single block marked as the last one, so the symbols are all the decoder gets to
// see.
std::string Fixed(const std::vector<Symbol>& symbols) {
    BitWriter w;
    PutFixedBlock(w, symbols, true);
    return w.Finish();
}

// The loop variable is unsigned so that bytes above 127 stay positive. Expand takes a negative
// literal value to mean a match.
std::vector<Symbol> Literals(const std::string& text) {
    std::vector<Symbol> symbols;
    for (unsigned char c : text)
        symbols.push_back(Symbol::Literal(c));
    return symbols;
}

// Literal/length lengths that give 'a', 'b' and end of block a complete code,
// plus the length symbol for 3 (257) when withLength.
std::vector<int> SmallLiteralCode(bool withLength) {
    // Four codes of two bits fill the code space exactly: 4 * 1/4 = 1. The vector ends at symbol
    // 257, the highest one used here.
    std::vector<int> lengths(258, 0);
    lengths['a'] = 2;
    lengths['b'] = 2;
    lengths[256] = 2;
    lengths[257] = withLength ? 2 : 0;
    // Without symbol 257 the fourth code goes to 'c'. Left out, the code would cover just 3/4 of
    // the space and be refused as incomplete, hiding what the row is meant to test.
    if (!withLength) lengths['c'] = 2;
    return lengths;
}

std::string Dynamic(const std::vector<Symbol>& symbols, const std::vector<int>& literalLengths,
                    const std::vector<int>& distanceLengths) {
    BitWriter w;
    PutDynamicBlock(w, symbols, literalLengths, distanceLengths, true);
    return w.Finish();
}

// The header of a dynamic block, up to the code-length code lengths, which are
// given in transmission order.
BitWriter DynamicHeader(int hlit, int hdist, const std::vector<int>& codeLengthLengths) {
    // The counts are sent less their minimum: hlit 287 goes out as 30 and hdist 31 as 30, both of
    // which fit in five bits although Deflate does not allow them. At least four code-length
    // lengths must be given, or the subtraction wraps. The writer is returned unfinished so that a
    // row can append codes.
    BitWriter w;
    w.Put(1, 1);
    w.Put(2, 2);
    w.Put(static_cast<uint32_t>(hlit - 257), 5);
    w.Put(static_cast<uint32_t>(hdist - 1), 5);
    w.Put(static_cast<uint32_t>(codeLengthLengths.size() - 4), 4);
    for (int l : codeLengthLengths)
        w.Put(static_cast<uint32_t>(l), 3);
    return w;
}

// The 32 zero bits keep the input going after the faulty part, so that a row tests the refusal of
// that part and not simply the end of the data.
std::string WithZeros(BitWriter w) {
    w.Put(0, 32);
    return w.Finish();
}

// The width is a setting outside the fixture, so it is set before each test and put back to 0
// afterwards; otherwise the last width would stay in force for tests that run later in the same
// process.
class Inflater : public testing::TestWithParam<unsigned> {
  protected:
    void SetUp() override { SetInflateBitBufferWidth(GetParam()); }
    void TearDown() override { SetInflateBitBufferWidth(0); }
};

INSTANTIATE_TEST_SUITE_P(BitBuffer, Inflater, testing::Values(32u, 64u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names;
                             // the cases end in 32Bits and 64Bits.
                             return std::to_string(info.param) + "Bits";
                         });

} // namespace

TEST_P(Inflater, CraftedStreams) {
    // The stream is a function, so it is built when its row runs. The expected code tells two
    // kinds of refusal apart, 1 and 2, so a row also fixes which check catches the fault.
    struct Row {
        const char* behaviour;
        std::function<std::string()> stream;
        int code;
        std::string output; // checked when code is 0
    };
    const Row rows[] = {
        {"an empty fixed block gives nothing", [] { return Fixed({}); }, 0, ""},
        {"fixed literals", [] { return Fixed(Literals("hello")); }, 0, "hello"},
        {"a stored block",
         [] {
             BitWriter w;
             PutStoredBlock(w, "stored bytes", true);
             return w.Finish();
         },
         0, "stored bytes"},
        {"a stored block after bits of a fixed block",
         [] {
             // The fixed block takes 3 header bits, two literals of 8 and an end code of 7, 26
             // bits in all. The stored header brings that to 29, so the decoder has to drop 3 bits
             // before LEN, and must give back whole bytes already in its bit buffer. The last
             // block shows that decoding resumes at the right bit after the copy.
             BitWriter w;
             PutFixedBlock(w, Literals("ab"), false);
             PutStoredBlock(w, "cd", false);
             PutFixedBlock(w, Literals("e"), true);
             return w.Finish();
         },
         0, "abcde"},
        {"a stored block whose NLEN is not LEN's complement",
         [] {
             // For LEN 5 the complement would be 0xFFFA. Five data bytes do follow, so the length
             // itself could be satisfied. They can be appended to w.out directly because Align and
             // two 16-bit fields leave the writer on a byte boundary.
             BitWriter w;
             w.Put(1, 1);
             w.Put(0, 2);
             w.Align();
             w.Put(5, 16);
             w.Put(5, 16);
             w.out += "12345";
             return w.Finish();
         },
         1, ""},
        {"block type 3",
         [] {
             BitWriter w;
             w.Put(1, 1);
             w.Put(3, 2);
             return WithZeros(w);
         },
         2, ""},
        {"HLIT 287",
         [] {
             // The largest count allowed is 286. The code-length lengths are all zero as well,
             // which alone gives code 2 further down; code 1 here shows that the counts are
             // checked first.
             return WithZeros(DynamicHeader(287, 1, {0, 0, 0, 0}));
         },
         1, ""},
        {"HDIST 31",
         [] {
             // The largest count allowed is 30. As with HLIT, code 1 rather than 2 shows that the
             // count is refused before the code-length code is built.
             return WithZeros(DynamicHeader(257, 31, {0, 0, 0, 0}));
         },
         1, ""},
        {"a fixed block with length code 286",
         [] {
             BitWriter w;
             w.Put(1, 1);
             w.Put(1, 2);
             // In the fixed code the symbols 280 to 287 have the 8-bit codes 0xC0 to 0xC7, so this
             // is 286. It has a code, which makes the fixed table complete, but it stands for no
             // length and must be refused when met.
             w.PutCode(0xC0 + 6, 8);
             return WithZeros(w);
         },
         1, ""},
        {"a fixed block with length code 287",
         [] {
             BitWriter w;
             w.Put(1, 1);
             w.Put(1, 2);
             w.PutCode(0xC0 + 7, 8);
             return WithZeros(w);
         },
         1, ""},
        {"a fixed block with distance code 30",
         [] {
             BitWriter w;
             w.Put(1, 1);
             w.Put(1, 2);
             // The literals 0 to 143 have the 8-bit codes 0x30 plus their value. One literal comes
             // first, so that there is output before the match.
             w.PutCode('x' + 0x30, 8);
             w.PutCode(1, 7); // length 3
             // Fixed distance codes are plain 5-bit numbers, of which 30 and 31 have no distance.
             w.PutCode(30, 5);
             return WithZeros(w);
         },
         1, ""},
        {"a code-length code with no lengths",
         [] {
             // With all four lengths zero no symbol has a code, so the lengths that should follow
             // could not be read at all.
             return WithZeros(DynamicHeader(257, 1, {0, 0, 0, 0}));
         },
         2, ""},
        {"an incomplete code-length code",
         [] {
             // The lengths are sent in the order 16, 17, 18, 0, so symbol 0 alone gets a one-bit
             // code and half of the code space stays unused. That gives code 1, unlike the empty
             // code above and the over-subscribed one below.
             return WithZeros(DynamicHeader(257, 1, {0, 0, 0, 1}));
         },
         1, ""},
        {"an over-subscribed code-length code",
         [] {
             // The symbols 16, 17 and 18 with one bit each would need 3/2 of the code space.
             return WithZeros(DynamicHeader(257, 1, {1, 1, 1, 0}));
         },
         2, ""},
        {"a repeat that runs past the lengths",
         [] {
             // Symbols 18 and 0 with one bit each: 18 with 127 means 138 zeros, twice.
             BitWriter w = DynamicHeader(257, 1, {0, 0, 1, 1});
             // Codes of equal length go out in symbol order, so 0 has the bit 0 and 18 the bit 1.
             // The header asks for 257 + 1 = 258 lengths, and the two runs give 276. The second
             // must be refused before it writes past the array.
             w.PutCode(1, 1);
             w.Put(127, 7);
             w.PutCode(1, 1);
             w.Put(127, 7);
             return WithZeros(w);
         },
         1, ""},
        {"a 16 at the start repeats zero",
         [] {
             // Code-length codes: 16 -> 0 (one bit), 0 -> 10, 1 -> 11.
             BitWriter w =
                 DynamicHeader(257, 1, {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
             // Sends symbol 16, whose two extra bits hold the count less 3, so times must be from
             // 3 to 6.
             auto repeat = [&](int times) {
                 w.PutCode(0, 1);
                 w.Put(static_cast<uint32_t>(times - 3), 2);
             };
             // The first 16 has no length before it to repeat, and the decoder under test takes
             // that length as 0. zlib's inflate reports such a stream as invalid, so this row is
             // written by hand rather than compared with zlib. The runs add up to 10 * 6 + 5 = 65
             // lengths, which puts the next one on 'A'.
             for (int i = 0; i < 10; ++i)
                 repeat(6);   // symbols 0-59 get length 0
             repeat(5);       // 60-64
             w.PutCode(3, 2); // 'A' (65): 1
             w.PutCode(2, 2); // 66: 0
             for (int i = 0; i < 31; ++i)
                 repeat(6);   // 67-252
             repeat(3);       // 253-255
             w.PutCode(3, 2); // end of block: 1
             w.PutCode(3, 2); // the one distance: 1
             // 'A' and the end of block are the two one-bit literal codes, and 'A', the lower
             // symbol, gets the bit 0.
             w.PutCode(0, 1); // 'A'
             w.PutCode(0, 1); // 'A'
             w.PutCode(1, 1); // end of block
             return w.Finish();
         },
         0, "AA"},
        {"distance lengths all zero are refused, even for literals only",
         [] { return Dynamic(Literals("abba"), SmallLiteralCode(false), {0}); }, 2, ""},
        {"distance lengths all zero and a back-reference",
         [] {
             // The code is the same as for literals only, so the refusal comes from the distance
             // lengths in the header and not from the match.
             return Dynamic({Symbol::Literal('a'), Symbol::Match(3, 1)}, SmallLiteralCode(true),
                            {0});
         },
         2, ""},
        {"HDIST 1 with one distance code of one bit",
         [] {
             // One code of one bit leaves half of the space unused, yet it is accepted when it is
             // the sole length sent. The match then copies the 'a' three times.
             return Dynamic({Symbol::Literal('a'), Symbol::Match(3, 1)}, SmallLiteralCode(true),
                            {1});
         },
         0, "aaaa"},
        {"HDIST 2 with a single one-bit code is refused as incomplete",
         [] {
             // This code has the same shape as the one before, a single bit for one symbol, but
             // two lengths are sent for it. The exception for incomplete distance codes therefore
             // does not cover it.
             return Dynamic({Symbol::Literal('a'), Symbol::Literal('b'), Symbol::Match(3, 2)},
                            SmallLiteralCode(true), {0, 1});
         },
         1, ""},
        {"two distance codes that leave codes unused",
         [] {
             // The lengths fill 1/2 + 1/4 of the space. The match uses distance 1, which does have
             // a code, so the refusal is for the unused quarter.
             return Dynamic({Symbol::Literal('a'), Symbol::Match(3, 1)}, SmallLiteralCode(true),
                            {1, 2});
         },
         1, ""},
        {"an over-subscribed literal/length code",
         [] {
             // Three codes of one bit need 3/2 of the space. The distance length is the accepted
             // single code, so that the literal code is what fails.
             std::vector<int> lengths(257, 0);
             lengths['a'] = lengths['b'] = lengths[256] = 1;
             return Dynamic(Literals("ab"), lengths, {1});
         },
         2, ""},
        {"an incomplete literal/length code",
         [] {
             // Two codes of two bits fill just half of the space. A single distance code may be
             // incomplete; this literal code may not.
             std::vector<int> lengths(257, 0);
             lengths['a'] = 2;
             lengths[256] = 2;
             return Dynamic(Literals("a"), lengths, {1});
         },
         1, ""},
    };
    for (const Row& row : rows) {
        // The window outlives a stream, so it is cleared to keep one row's output from reaching
        // the next.
        ClearInflateWindow();
        Decoded d = Inflate(row.stream());
        EXPECT_EQ(d.code, row.code) << row.behaviour;
        if (row.code == 0) {
            EXPECT_EQ(d.out, row.output) << row.behaviour;
        }
    }
}

namespace {

// prefix bytes sent in stored blocks, then one fixed block of back-references.
std::string PrefixThenMatches(const std::string& prefix, const std::vector<Symbol>& matches) {
    BitWriter w;
    // LEN has 16 bits, so a stored block carries at most 65535 bytes. The blocks are not marked as
    // last, since the matches have to follow in the same stream. An empty prefix gives no stored
    // block at all.
    for (size_t at = 0; at < prefix.size(); at += 65535)
        PutStoredBlock(w, prefix.substr(at, 65535), false);
    PutFixedBlock(w, matches, true);
    return w.Finish();
}

// What a back-reference means within one stream: byte by byte from distance back.
std::string Expand(std::string out, const std::vector<Symbol>& symbols) {
    for (const Symbol& s : symbols) {
        if (s.literal >= 0) {
            out += static_cast<char>(s.literal);
            continue;
        }
        // out grows with each byte, so the index moves on by one each time and a match longer than
        // its distance reads bytes it has just written: "ab" with length 3 and distance 2 becomes
        // "ababa". The distance must not exceed the output so far, or the index wraps.
        for (int i = 0; i < s.length; ++i)
            out += out[out.size() - static_cast<size_t>(s.distance)];
    }
    return out;
}

} // namespace

TEST_P(Inflater, BackReferencesAcrossTheWindow) {
    struct Row {
        const char* behaviour;
        size_t prefix;
        std::vector<Symbol> symbols;
    };
    // The window position at the first match is the prefix length modulo 32768. A prefix of 40000
    // gives 7232, and at distance 32768 source and destination are then the same position. A
    // prefix of 32868 gives 100, so distance 200 starts reading at 32668 and wraps after 100
    // bytes. A prefix of 32668 leaves 100 bytes to the end, so a match of 258 has to be written in
    // two parts.
    const Row rows[] = {
        {"distance 32768 copies the byte 32768 back, across the wrap",
         40000,
         {Symbol::Match(258, 32768), Symbol::Match(3, 32768)}},
        {"distance 32768 right after the first wrap", 32768, {Symbol::Match(258, 32768)}},
        {"a source that starts before the wrap and ends after it",
         32768 + 100,
         {Symbol::Match(258, 200)}},
        {"a destination that crosses the end of the window",
         32768 - 100,
         {Symbol::Match(258, 1000), Symbol::Match(258, 32768)}},
        {"a run of distance 1 across the end of the window",
         32768 - 5,
         {Symbol::Match(258, 1), Symbol::Match(100, 1)}},
        {"a short period across the end of the window",
         32768 - 7,
         {Symbol::Match(258, 3), Symbol::Match(258, 7)}},
        {"overlapping copies of every short distance",
         100,
         {Symbol::Match(17, 2), Symbol::Match(33, 5), Symbol::Match(40, 8), Symbol::Match(258, 9),
          Symbol::Match(3, 3), Symbol::Match(16, 16), Symbol::Match(31, 16), Symbol::Match(4, 1)}},
        {"copies of every size that do not overlap",
         5000,
         {Symbol::Match(3, 4000), Symbol::Match(7, 4000), Symbol::Match(8, 4000),
          Symbol::Match(15, 4000), Symbol::Match(16, 100), Symbol::Match(17, 100),
          Symbol::Match(32, 100), Symbol::Match(33, 100), Symbol::Match(258, 300)}},
    };
    for (const Row& row : rows) {
        // The seed is the prefix length, so a failing row can be run again with the same bytes.
        // Random bytes make a copy from a wrong position show up.
        std::string prefix = RandomBytes(row.prefix, static_cast<uint32_t>(row.prefix));
        ClearInflateWindow();
        Decoded d = Inflate(PrefixThenMatches(prefix, row.symbols));
        ASSERT_EQ(d.code, 0) << row.behaviour;
        // The strings are compared inside EXPECT_TRUE so that a failure prints the row's name and
        // not tens of thousands of binary bytes.
        EXPECT_TRUE(d.out == Expand(prefix, row.symbols)) << row.behaviour;
    }
}

TEST_P(Inflater, DistanceBeyondTheStreamReachesThePreviousOne) {
    // Every stream starts at window position 0; the window keeps what the
    // earlier stream left, so distance d at the start reads position 32768 - d.
    ClearInflateWindow();
    // 40000 bytes wrap once: positions 0 to 7231 hold the bytes from 32768 on, and the rest still
    // hold the first round. The probe thus reads from both rounds.
    const std::string earlier = RandomBytes(40000, 7);
    ASSERT_EQ(Inflate(Deflate(earlier)).out, earlier);
    std::string window(32768, '\0');
    for (size_t i = 0; i < earlier.size(); ++i)
        window[i % 32768] = earlier[i];

    // zlib would refuse these distances as too far back, so the expected output is worked out from
    // the model of the window instead.
    const std::vector<Symbol> symbols = {Symbol::Match(10, 100), Symbol::Literal('x'),
                                         Symbol::Match(258, 32768)};
    Decoded d = Inflate(Fixed(symbols));
    ASSERT_EQ(d.code, 0);
    // The first match reads from position 32668, where the first round of the earlier stream is
    // still in place.
    std::string expected = window.substr(32768 - 100, 10) + "x";
    // After 10 + 1 bytes the position is 11, and distance 32768 reads that same position before it
    // is overwritten. The result is the earlier stream's bytes 11 to 268 of the window.
    for (size_t i = 0; i < 258; ++i)
        expected += window[11 + i];
    EXPECT_EQ(d.out, expected);
}

namespace {

// Feeds InflateStream from a string and keeps all it hands back, in order. offered is not set back
// by Run, so an object serves for one run; the tests make a new one each time.
struct RecordingIo {
    std::string input;
    size_t pieceSize = 0; // input offered in pieces of this size; 0: all at once
    size_t offered = 0;
    std::vector<size_t> pieces;
    std::string output;
    std::vector<std::string> reports;

    // The data pointer goes straight into input, so the string must not change during a run. The
    // last piece is whatever is left, and once all has been offered the count is 0, which stands
    // for the end of the input.
    static size_t Pull(void* context, const uint8_t** data) {
        RecordingIo* io = static_cast<RecordingIo*>(context);
        size_t left = io->input.size() - io->offered;
        size_t count = io->pieceSize && io->pieceSize < left ? io->pieceSize : left;
        *data = reinterpret_cast<const uint8_t*>(io->input.data() + io->offered);
        io->offered += count;
        return count;
    }
    // The bytes are copied at once, so nothing here depends on the decoder's memory after the
    // call. The lengths are kept separately because one test checks how the output is divided.
    static void Push(void* context, const uint8_t* data, size_t length) {
        RecordingIo* io = static_cast<RecordingIo*>(context);
        io->pieces.push_back(length);
        io->output.append(reinterpret_cast<const char*>(data), length);
    }
    static void Report(void* context, const char* line) {
        static_cast<RecordingIo*>(context)->reports.push_back(line);
    }
    int Run() {
        InflateIo io = {Pull, Push, Report, this};
        return InflateStream(io);
    }
};

} // namespace

// Codes of up to 15 bits with the most extra bits (a pair of 48 bits: the
// length code 284 and the distance codes 28 and 29) mixed with 1-bit and 15-bit
// literals, so that codes and extra bits fall on every bit position of the
// refills and the stream ends at every byte alignment. Each stream is decoded
// whole, offered in small pieces, and cut short within its last bytes.
TEST_P(Inflater, LongestCodesAndExtraBitsAtEveryAlignment) {
    // The literal lengths are 1, 2, 3, then 4 to 14 for 'b' to 'l', and 15 twice. They sum to
    // exactly 1, as a complete code must; changing one length means balancing it with another.
    std::vector<int> literalLengths(286, 0);
    literalLengths['a'] = 1;
    literalLengths[285] = 2; // length 258
    literalLengths[256] = 3;
    for (int i = 0; i < 11; ++i)
        literalLengths['b' + i] = 4 + i;
    literalLengths['q'] = 15;
    literalLengths[284] = 15; // lengths 227-257, 5 extra bits
    std::vector<int> distanceLengths(30, 0);
    // The same pattern for distances: lengths 1 to 14 and two of 15. Distance 1 gets a single bit,
    // while the two far codes get the longest.
    for (int code = 0; code < 14; ++code)
        distanceLengths[static_cast<size_t>(code)] = 1 + code;
    distanceLengths[28] = 15; // 16385-24576, 13 extra bits
    distanceLengths[29] = 15; // 24577-32768, 13 extra bits

    // A window's worth of output first, so that every distance is in reach.
    std::vector<Symbol> symbols = {Symbol::Literal('a')};
    // 1 + 130 * 258 = 33541 bytes, more than the 32768 that the farthest distance needs.
    for (int i = 0; i < 130; ++i)
        symbols.push_back(Symbol::Match(258, 1));
    uint32_t random = 7;
    for (int i = 0; i < 1200; ++i) {
        // The unsigned multiplication wraps by definition, so the sequence is the same on each
        // platform. The choice is taken from the upper bits, since the low bits of such a
        // generator repeat after short periods.
        random = random * 1103515245u + 12345u;
        switch ((random >> 16) % 6) {
        case 0: symbols.push_back(Symbol::Literal('q')); break;
        case 1: symbols.push_back(Symbol::Literal('a')); break;
        // Length 257 is code 284 with its extra bits at 30, and 32768 is the top of distance code
        // 29 with all 13 extra bits set.
        case 2: symbols.push_back(Symbol::Match(257, 32768)); break;
        // 227 is the bottom of the same length code, with extra bits of 0. The distance runs from
        // 16385 to 24576, which is exactly the range of code 28.
        case 3: symbols.push_back(Symbol::Match(227, 16385 + (random >> 8) % 8192)); break;
        case 4: symbols.push_back(Symbol::Match(258, 1)); break;
        default: symbols.push_back(Symbol::Literal('l')); break;
        }
    }
    // Eight 1-bit literals last: the eight streams below, each one of them
    // shorter, end on each of a byte's eight bit positions.
    for (int i = 0; i < 8; ++i)
        symbols.push_back(Symbol::Literal('a'));
    for (size_t extra = 0; extra < 8; ++extra) {
        // extra 0 leaves out all eight closing literals and extra 7 leaves out one, so successive
        // streams differ by a single bit of length.
        const std::vector<Symbol> used(symbols.begin(),
                                       symbols.end() - static_cast<ptrdiff_t>(8 - extra));
        const std::string stream = Dynamic(used, literalLengths, distanceLengths);
        const std::string expected = Expand("", used);
        // The one spare byte lets output that is too long by a byte appear in d.out and fail the
        // comparison.
        Decoded d = Inflate(stream, expected.size() + 1);
        ASSERT_EQ(d.code, 0) << "stream of " << stream.size() << " bytes";
        ASSERT_TRUE(d.out == expected) << "stream of " << stream.size() << " bytes";
        // The sizes go from less than a 32-bit refill to more than a 64-bit one, so a refill has
        // to be put together from several pieces.
        for (size_t piece = 1; piece <= 13; ++piece) {
            RecordingIo io;
            io.input = stream;
            io.pieceSize = piece;
            ASSERT_EQ(io.Run(), 0) << "pieces of " << piece;
            ASSERT_TRUE(io.output == expected) << "pieces of " << piece;
        }
        // The cut streams lack at least their last byte, which holds the end of the block or part
        // of it. The output decoded before the cut is still reported, so its length is checked
        // against the whole stream's.
        for (size_t cut = stream.size() - 24; cut < stream.size(); ++cut) {
            Decoded c = Inflate(stream.substr(0, cut), expected.size() + 1);
            ASSERT_EQ(c.code, kInflateBadData) << "cut " << cut << " of " << stream.size();
            ASSERT_LE(c.length, expected.size()) << "cut " << cut << " of " << stream.size();
        }
    }
}

TEST_P(Inflater, WindowIsPassedOnWhenFullAndAtTheEnd) {
    const std::string data = TextLike(100000, 3);
    // Level 0 sends stored blocks and the other two compressed ones; the division of the output
    // must not depend on it.
    for (int level : {0, 1, 9}) {
        RecordingIo io;
        io.input = Deflate(data, level);
        ASSERT_EQ(io.Run(), 0);
        EXPECT_EQ(io.output, data);
        // Three full windows are 98304 bytes, which leaves 1696 for the call at the end.
        EXPECT_EQ(io.pieces, (std::vector<size_t>{32768, 32768, 32768, 100000 - 3 * 32768}))
            << "level " << level;
    }
}

// A buffer in memory takes the output in place while whole rounds of the
// window fit in it; what the window holds afterwards, for the next stream's
// distances that reach before its start, must be what streaming leaves there,
// also after a stream that fails.
TEST_P(Inflater, OutputInPlaceLeavesTheWindowAsStreamingDoes) {
    struct Row {
        size_t earlier;  // bytes of the stream before the probe
        size_t capacity; // of the buffer it is decoded into
        bool cut;        // the earlier stream is cut short
    };
    // The capacities lie on both sides of whole rounds: 65536 holds two rounds and 65535 just one,
    // 32768 one and 32767 none. With 100000 three rounds fit and the last 1696 bytes do not make
    // up a round.
    const Row rows[] = {
        {100, 1u << 20, false},    {32768, 1u << 20, false}, {40000, 1u << 20, false},
        {100000, 1u << 20, false}, {100000, 100000, false},  {100000, 65536, false},
        {100000, 65535, false},    {100000, 32768, false},   {100000, 32767, false},
        {100000, 0, false},        {100000, 1u << 20, true}, {40000, 40000, true},
        {70000, 1u << 20, true},
    };
    // The probe reads the old window in three places: positions 0 to 257, then from 13026 (258 -
    // 20000 + 32768), and after 258 + 100 + 1 + 30 = 389 bytes from position 389.
    const std::vector<Symbol> probe = {Symbol::Match(258, 32768), Symbol::Match(100, 20000),
                                       Symbol::Literal('x'), Symbol::Match(30, 1),
                                       Symbol::Match(258, 32768)};
    for (const Row& row : rows) {
        const std::string data = TextLike(row.earlier, static_cast<uint32_t>(row.earlier));
        std::string stream = Deflate(data, 6);
        if (row.cut) stream.resize(stream.size() * 2 / 3);
        const int code = row.cut ? kInflateBadData : kInflateOk;
        const std::string where = std::to_string(row.earlier) + " bytes into " +
                                  std::to_string(row.capacity) + (row.cut ? ", cut" : "");

        // The streamed run sets the reference. The probe has to follow with no clearing in
        // between, as the window left behind is what it reads.
        ClearInflateWindow();
        RecordingIo streamed;
        streamed.input = stream;
        ASSERT_EQ(streamed.Run(), code) << where;
        RecordingIo streamedProbe;
        streamedProbe.input = Fixed(probe);
        ASSERT_EQ(streamedProbe.Run(), 0) << where;

        // Cleared again, so that the second half starts from the same state and cannot pass on
        // what the streamed run left.
        ClearInflateWindow();
        Decoded d = Inflate(stream, row.capacity);
        ASSERT_EQ(d.code, code) << where;
        // After a failed stream the output itself is not compared, but the probe below still runs,
        // because the window must agree in that case too.
        if (!row.cut) {
            EXPECT_EQ(d.length, data.size()) << where;
            EXPECT_TRUE(d.out == data.substr(0, row.capacity)) << where;
        }
        EXPECT_EQ(Inflate(Fixed(probe)).out, streamedProbe.output) << where;
    }
}

// A run after a prefix: zlib codes the run as one literal and matches of 258
// bytes at distance 1, so over these prefix lengths the first maximum-length
// match starts at every position from before the last one that the fast
// decode path takes on to past the end of the window.
TEST_P(Inflater, LongestMatchesAtTheEndOfTheWindowMatchZlib) {
    const std::string text = TextLike(32768 + 8, 5);
    const std::string run(3 * 258, '\x01');
    // The prefix runs from 32502 to 32776 bytes, so the run begins from 266 bytes before the end
    // of the window to 8 past it.
    for (size_t prefixLength = 32768 - 258 - 8; prefixLength <= 32768 + 8; ++prefixLength) {
        const std::string data = text.substr(0, prefixLength) + run + text.substr(0, 100);
        for (int strategy : {Z_RLE, Z_DEFAULT_STRATEGY}) {
            const std::string stream = Deflate(data, 9, strategy);
            std::string theirs(data.size(), '\0');
            uLongf theirLength = static_cast<uLongf>(theirs.size());
            z_stream z{};
            // Negative window bits select raw Deflate with no zlib header, here with a window of
            // 2^15 bytes.
            ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
            z.avail_in = static_cast<uInt>(stream.size());
            z.next_out = reinterpret_cast<Bytef*>(&theirs[0]);
            z.avail_out = static_cast<uInt>(theirLength);
            // Z_FINISH in a single call needs room for the whole output, which theirs has;
            // Z_STREAM_END confirms that zlib read the stream to its end.
            ASSERT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
            inflateEnd(&z);

            Decoded d = Inflate(stream, data.size() + 1);
            ASSERT_EQ(d.code, 0) << "prefix " << prefixLength;
            ASSERT_TRUE(d.out == theirs) << "prefix " << prefixLength << " strategy " << strategy;
            // The reader offers its input 2048 bytes at a time.
            RecordingIo io;
            io.input = stream;
            io.pieceSize = 2048;
            ASSERT_EQ(io.Run(), 0) << "prefix " << prefixLength;
            ASSERT_TRUE(io.output == theirs) << "prefix " << prefixLength << " in pieces";
        }
    }
}

TEST_P(Inflater, DataCutShortEndsWithAnError) {
    // Every proper prefix of a stream lacks its last code: decoding must stop
    // with an error, and never produce more than the whole stream would.
    const std::string inputs[] = {TextLike(3000, 1), RandomBytes(3000, 2), std::string(5000, 'z')};
    for (const std::string& data : inputs)
        for (int level : {0, 1, 6, 9})
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
                const std::string stream = Deflate(data, level, strategy);
                // Cut 0 is included: empty input is an error too, not an empty result. The window
                // is not cleared between cuts, as the checks look at the code and length and not
                // at the bytes.
                for (size_t cut = 0; cut < stream.size(); ++cut) {
                    Decoded d = Inflate(stream.substr(0, cut), 1u << 20);
                    ASSERT_NE(d.code, 0) << "level " << level << " cut " << cut;
                    ASSERT_LE(d.length, data.size()) << "level " << level << " cut " << cut;
                }
            }
}

TEST_P(Inflater, GarbageEndsWithBoundedOutput) {
    // At most 258 bytes per two bits of input, whatever the bytes are.
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        // The lengths go from 1 to 300 bytes, and the seed in the message is enough to rebuild a
        // failing input.
        const std::string garbage = RandomBytes(1 + seed % 300, seed);
        Decoded d = Inflate(garbage, 1u << 20);
        // A match takes at least one bit for its length and one for its distance, hence four per
        // byte; a window's worth is allowed on top. For 300 bytes the bound is 342368, still below
        // the buffer's 1048576.
        ASSERT_LE(d.length, garbage.size() * 4 * 258 + 32768) << "seed " << seed;
    }
}

namespace {

// The allocator hooks take no context argument, so their state is global. g_allocations counts the
// calls, including a refused one; g_failAt is the call to refuse, and 0 refuses none because the
// count is raised before it is compared; g_live is the number of blocks not yet released.
int g_allocations = 0;
int g_failAt = 0;
int g_live = 0;

void* CountingAllocate(size_t size) {
    // Returns before g_live is raised, since a refused call hands out nothing to release.
    if (++g_allocations == g_failAt) return nullptr;
    ++g_live;
    return std::malloc(size);
}

void CountingRelease(void* block) {
    --g_live;
    std::free(block);
}

} // namespace

TEST_P(Inflater, FailedTableAllocationReportsAndReleases) {
    const std::string data = TextLike(20000, 5) + RandomBytes(3000, 5);
    const std::string stream = Deflate(data, 9);
    SetTableAllocator(CountingAllocate, CountingRelease);
    g_allocations = 0;
    g_failAt = 0;
    RecordingIo whole;
    whole.input = stream;
    ASSERT_EQ(whole.Run(), 0);
    // The run without failures tells how many allocations this stream takes. The same stream asks
    // for them in the same order each time, so the loop can refuse each one in turn, including
    // those made while earlier tables are in use.
    const int needed = g_allocations;
    ASSERT_GT(needed, 3);
    for (int failAt = 1; failAt <= needed; ++failAt) {
        g_allocations = 0;
        g_live = 0;
        g_failAt = failAt;
        RecordingIo io;
        io.input = stream;
        EXPECT_EQ(io.Run(), 3) << "allocation " << failAt;
        // Comparing the whole list also checks that the failure is reported once and not again on
        // the way out.
        EXPECT_EQ(io.reports, std::vector<std::string>{"Memory error"}) << "allocation " << failAt;
        EXPECT_EQ(g_live, 0) << "allocation " << failAt;
    }
    SetTableAllocator(nullptr, nullptr);
}

TEST_P(Inflater, MatchesZlibOnGeneratedInputs) {
    struct Input {
        const char* kind;
        std::string data;
    };
    std::vector<Input> inputs;
    // The sizes sit around the limits: nothing at all, the longest match of 258, one byte either
    // side of the window's 32768, and 70000, which wraps twice.
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(258), size_t(4095), size_t(32767),
                        size_t(32768), size_t(32769), size_t(70000)}) {
        inputs.push_back({"random", RandomBytes(size, static_cast<uint32_t>(size) + 11)});
        inputs.push_back({"text", TextLike(size, static_cast<uint32_t>(size) + 12)});
        inputs.push_back({"runs", std::string(size / 2, 'a') + std::string(size - size / 2, 'b')});
    }
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const Input& input : inputs)
        for (int level = 0; level <= 9; ++level)
            for (int strategy : strategies)
                for (int memLevel : {1, 9}) {
                    // A low memLevel makes zlib close its blocks after fewer symbols, so the
                    // decoder has to build new tables often; a high one gives long blocks.
                    const std::string stream = Deflate(input.data, level, strategy, memLevel);
                    // One byte more than the data, so that extra output is noticed and the empty
                    // input still has a buffer.
                    Decoded d = Inflate(stream, input.data.size() + 1);
                    ASSERT_EQ(d.code, 0) << input.kind << " " << input.data.size() << " level "
                                         << level << " strategy " << strategy;
                    ASSERT_TRUE(d.out == input.data)
                        << input.kind << " " << input.data.size() << " level " << level
                        << " strategy " << strategy;
                }
}

TEST_P(Inflater, MatchesZlibOnLargeInputs) {
    // About 5.5 million bytes that change in kind, so that stored, literal-heavy and match-heavy
    // stretches can follow one another within a stream. The zeros at the end give long runs at
    // distance 1.
    const std::string mixed = TextLike(3u << 20, 21) + RandomBytes(1u << 20, 22) +
                              TextLike(1u << 20, 23) + std::string(300000, '\0');
    for (int level : {1, 6, 9})
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_RLE}) {
            Decoded d = Inflate(Deflate(mixed, level, strategy), mixed.size() + 1);
            ASSERT_EQ(d.code, 0) << "level " << level << " strategy " << strategy;
            ASSERT_TRUE(d.out == mixed) << "level " << level << " strategy " << strategy;
        }
}
