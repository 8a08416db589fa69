// The archive reader's process-wide state and the services it offers the
// Deflate decoder. Private to the payload subsystem (and its tests).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "payload/zip_reader.h"

constexpr int kBlockSize = 2048; // input and output pieces
constexpr int kSpareBytes = 4;   // after the input buffer, for the end-record search
constexpr int kPathLimit = 259;  // characters in a path or name, without the NUL
// Paths are UTF-8: a character as Windows counts it (a UTF-16 unit) takes at
// most three bytes.
constexpr int kPathBytes = 3 * kPathLimit;
constexpr int kMaxCollectedEntries = 64; // central entries gathered before extracting them
constexpr int kReplyLimit = 8;           // characters of an answer to the VMS question
// The 2048-byte pieces of a member are gathered here and handed to the system
// sixteen at a time: one system call per window instead of one per piece.
constexpr int kWriteBehindSize = 16 * kBlockSize;

// Result codes of ExtractArchive, graded: the higher, the worse.
constexpr int kZipOk = 0;
constexpr int kZipWarning = 1;
constexpr int kZipBadArchive = 2;
constexpr int kZipNotFoundWhereRecorded = 3;
constexpr int kZipNoMemory = 4;
constexpr int kZipNoArchive = 9;
constexpr int kZipMultiDisk = 11;
constexpr int kZipCreateOrWriteFailed = 50;
constexpr int kZipEndedEarly = 51;

constexpr int kWriteFailed = 2; // value of ReaderState::writeFailed after a failed write

struct MemberEntry {
    uint32_t localHeaderOffset;
    uint32_t compressedSize;
    uint32_t crc;
};

// Where one extracted member lies in the archive file: its local header up to
// the end of its data as recorded.
struct ClaimedRange {
    int64_t start;
    int64_t end;
};

struct ReaderState {
    char archivePath[kPathBytes + 1];
    char destinationFolder[kPathBytes + 1];
    bool destinationTooLong; // then no member file can be created
    const ProgressSink* progress;
    int64_t archiveLength;
    int archiveHandle;

    uint8_t* input;          // kBlockSize bytes, then kSpareBytes for the end-record search
    int64_t bufferStart;     // file position of input[0]
    int readPosition;        // index in input of the next byte to read
    int bytesLeft;           // valid bytes from readPosition on
    int bufferFill;          // valid bytes in the input buffer
    int64_t startAdjustment; // added to every offset the archive records

    uint8_t* output;                       // kBlockSize bytes
    int outputCount;                       // bytes in output, not yet passed on
    uint8_t writeBehind[kWriteBehindSize]; // pieces CRC'd and passed on, not yet written
    int writeBehindCount;
    int writeFailed;        // 0, or kWriteFailed
    uint32_t memberCrc;     // of the member's output passed on so far
    int64_t compressedLeft; // of the member's recorded compressed size, not yet taken

    char memberName[kPathLimit + 1];
    uint8_t* extraField; // the last extra field read; nothing looks at it
    int outputHandle;
    // Folder, separator and name: never longer than both limits together.
    char outputPath[kPathBytes + 1 + kPathLimit + 1];

    MemberEntry entries[kMaxCollectedEntries]; // gathered from the central directory
    int entryCount;
    // The ranges of the members extracted so far, sorted by start: no two
    // members may share bytes of the archive.
    ClaimedRange* claimed;
    int claimedCount;
    int claimedCapacity;

    char line[kPathBytes + 2 * (kPathLimit + 1)]; // the progress line being sent

    bool exitOnSignalsChosen; // by SetExitOnSignals; else the system's default
    bool exitOnSignals;
    FILE* replySource;   // answers to the VMS question; null means the standard input
    FILE* warningTarget; // the disk 2 warning; null means the standard error stream
    char reply[kReplyLimit + 1];
};

extern ReaderState g_reader;

// Services for the decoder.

// Delivers the next compressed byte of the current member and returns 8, or
// returns 0 (leaving byte as it was) when the member's budget is spent or the
// archive ends.
int ReadMemberByte(uint8_t& byte);
// Like ReadMemberByte, but hands over every byte that is buffered and within
// the budget at once: sets *data and returns the count, 0 at the end.
size_t TakeMemberBytes(const uint8_t** data);
// Gives back the last count bytes taken, unused.
void ReturnMemberBytes(size_t count);
// Passes output on in kBlockSize pieces through the output buffer (a whole piece
// met with the buffer empty is written from where it lies); after a failed
// write the bytes are dropped.
void PassToOutputBuffer(const uint8_t* data, size_t length);
// 0 when the buffer was written or was empty, kZipCreateOrWriteFailed after a
// write failure.
int WriteOutputBuffer();
// Sends a progress line; format has at most one %s.
void SendProgressLine(const char* format, const char* argument);
