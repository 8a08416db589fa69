// Fuzzes the Deflate decoder with raw streams. Besides the sanitizers it checks
// that the output stays within what the input can describe, that a stream
// decoded into memory (in place) and streamed through the window in small
// pieces agree, and that whenever zlib decodes a stream completely, the decoder
// agrees byte for byte.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "payload/inflate.h"

namespace {

constexpr size_t kOutputCapacity = 4u << 20;
// A back-reference of 258 bytes costs at least two bits.
constexpr size_t kMostOutputPerInputByte = 4 * 258;

std::vector<uint8_t>& Ours() {
    static std::vector<uint8_t> buffer(kOutputCapacity);
    return buffer;
}

std::vector<uint8_t>& Narrow() {
    static std::vector<uint8_t> buffer(kOutputCapacity);
    return buffer;
}

// The decoder's streaming side: input in pieces of a size taken from the data,
// output gathered up to the buffer's capacity and counted past it.
struct Pieces {
    const uint8_t* data;
    size_t size;
    size_t piece;
    size_t offered;
    std::vector<uint8_t>* out;
    size_t length;

    static size_t Pull(void* context, const uint8_t** data) {
        Pieces* p = static_cast<Pieces*>(context);
        size_t left = p->size - p->offered;
        size_t count = left < p->piece ? left : p->piece;
        *data = p->data + p->offered;
        p->offered += count;
        return count;
    }
    static void Push(void* context, const uint8_t* data, size_t length) {
        Pieces* p = static_cast<Pieces*>(context);
        if (p->length < p->out->size()) {
            size_t room = p->out->size() - p->length;
            std::memcpy(p->out->data() + p->length, data, length < room ? length : room);
        }
        p->length += length;
    }
};

std::vector<uint8_t>& Theirs() {
    static std::vector<uint8_t> buffer(kOutputCapacity);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Distances may reach before the stream's start: make that deterministic.
    // The installer's 32-bit loop and the 64-bit one must agree byte for byte.
    SetInflateBitBufferWidth(32);
    ClearInflateWindow();
    size_t narrowLength = 0;
    const int narrowCode =
        InflateBuffer(data, size, Narrow().data(), Narrow().size(), &narrowLength);
    SetInflateBitBufferWidth(64);
    ClearInflateWindow();
    size_t length = 0;
    int code = InflateBuffer(data, size, Ours().data(), Ours().size(), &length);
    if (code < 0 || code > 3) std::abort();
    if (length > size * kMostOutputPerInputByte + 65536) std::abort();
    const size_t kept = length < kOutputCapacity ? length : kOutputCapacity;
    if (narrowCode != code || narrowLength != length ||
        std::memcmp(Narrow().data(), Ours().data(), kept) != 0)
        std::abort();

    SetInflateBitBufferWidth(size % 2 ? 32 : 64);
    ClearInflateWindow();
    const size_t piece = size ? 1 + size_t(data[size - 1]) % 97 : 1;
    Pieces pieces = {data, size, piece, 0, &Narrow(), 0};
    const InflateIo io = {Pieces::Pull, Pieces::Push, nullptr, &pieces};
    if (InflateStream(io) != code || pieces.length != length ||
        std::memcmp(Narrow().data(), Ours().data(), kept) != 0)
        std::abort();

    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return 0;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = Theirs().data();
    z.avail_out = static_cast<uInt>(Theirs().size());
    int status = inflate(&z, Z_FINISH);
    size_t theirs = z.total_out;
    inflateEnd(&z);
    if (status == Z_STREAM_END && code == 0) {
        if (theirs != length) std::abort();
        if (std::memcmp(Ours().data(), Theirs().data(), theirs) != 0) std::abort();
    }
    return 0;
}
