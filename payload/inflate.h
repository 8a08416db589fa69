// The Deflate decoder (raw Deflate data) behind the archive reader's deflated
// members. Its 32768-byte window is process-wide and keeps its contents from
// one stream to the next.
#pragma once
#include <cstddef>
#include <cstdint>

// Result codes.
constexpr int kInflateOk = 0;
constexpr int kInflateBadData = 1; // invalid or cut-short compressed data
constexpr int kInflateBadCodes =
    2; // invalid block type, a code set with no lengths or too many codes
constexpr int kInflateNoMemory = 3; // a decode table could not be allocated

// Where a stream's compressed bytes come from and where its output goes.
struct InflateIo {
    // Offers the next compressed bytes: sets *data, returns their count, 0 at the end.
    size_t (*pull)(void* context, const uint8_t** data);
    // Receives decoded bytes whenever the window fills, and the rest at the end.
    void (*push)(void* context, const uint8_t* data, size_t length);
    // Receives the progress line "Memory error"; may be null.
    void (*report)(void* context, const char* line);
    void* context;
};

// Decodes one stream to the end of its last block. *unusedInput (when given)
// is set to the count of bytes at the end of the last span offered that the
// stream did not take.
int InflateStream(const InflateIo& io, size_t* unusedInput = nullptr);

// Decodes a stream held in memory. Keeps the first outCapacity bytes of the
// output in out and sets *outLength to the whole output's length.
int InflateBuffer(const void* in, size_t inLength, void* out, size_t outCapacity,
                  size_t* outLength);

// For tests and fuzzing: empties the window, so that a stream's result does not
// depend on what was decoded before.
void ClearInflateWindow();

// For tests: the functions that allocate and release decode tables (null
// restores the C runtime's malloc and free).
using TableAllocator = void* (*)(size_t size);
using TableReleaser = void (*)(void* block);
void SetTableAllocator(TableAllocator allocate, TableReleaser release);

// For tests and fuzzing: the width of the main loop's bit buffer, 32 or 64
// bits (0 restores the one that suits the machine). Outputs and results are the
// same with either.
void SetInflateBitBufferWidth(unsigned bits);
