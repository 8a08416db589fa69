// The ZIP archive reader: extracts every member of one archive into one folder.
//
// The archive is read through one 2048-byte input buffer with explicit seeks;
// a seek inside the buffered block only moves the read position. The end record
// is found by a backward search over at most 65557 bytes (the record and the
// longest comment). Its offsets may all be off by the same amount when bytes
// were put before the archive (a self-extracting stub): the difference between
// where the record lies and where the central directory says it ends is the
// start adjustment, added to every recorded offset. The central directory is
// walked in blocks of up to 64 entries, and each member is extracted from its
// local header: stored members by a copy, deflated ones through the decoder.
// All output passes one 2048-byte buffer; each full piece feeds the member's
// CRC-32 and is gathered with up to fifteen more for one write to the system.
//
// Results are graded: every step yields a result code (kZipOk, kZipWarning, ...
// in zip_reader_state.h, the higher the worse). The walk goes on past a member
// that cannot be extracted, stops at a damaged central entry or a failed
// write, and reports the worst code it met.
//
// The reader creates no folders and never writes outside the destination: a
// member whose name is absolute or climbs out with ".." is not created. Nor is
// a member whose bytes in the archive overlap another's: a few overlapping
// entries can make an archive unpack to far more than it holds.
#include "payload/zip_reader.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "install/text_encoding.h"
#include "payload/crc32.h"
#include "payload/member_inflate.h"
#include "payload/member_name.h"
#include "payload/zip_platform.h"
#include "payload/zip_reader_state.h"

ReaderState g_reader;

namespace {

// Every record opens with a four-byte signature; the fields' offsets below
// count from the record's first byte, signature included. All fields are
// little-endian.
constexpr int kSignatureSize = 4;
const uint8_t kLocalSignature[kSignatureSize] = {'P', 'K', 3, 4};
const uint8_t kCentralSignature[kSignatureSize] = {'P', 'K', 1, 2};
const uint8_t kEndSignature[kSignatureSize] = {'P', 'K', 5, 6};

// The end of central directory record; a comment of up to 65535 bytes follows.
constexpr int kEndRecordSize = 22;
constexpr int kEndThisDisk = 4;         // 16 bits
constexpr int kEndDirectoryDisk = 6;    // 16 bits: the disk the directory starts on
constexpr int kEndTotalEntries = 10;    // 16 bits
constexpr int kEndDirectorySize = 12;   // 32 bits
constexpr int kEndDirectoryOffset = 16; // 32 bits
constexpr int kMaxCommentLength = 0xFFFF;

// A central directory entry (central file header); name, extra field and
// comment follow.
constexpr int kCentralHeaderSize = 46;
constexpr int kCentralVersionNeeded = 6;      // 8 bits: the version needed to extract
constexpr int kCentralHostNeeded = 7;         // 8 bits: the system of its attributes
constexpr int kCentralCrc = 16;               // 32 bits
constexpr int kCentralCompressedSize = 20;    // 32 bits
constexpr int kCentralNameLength = 28;        // 16 bits
constexpr int kCentralExtraLength = 30;       // 16 bits
constexpr int kCentralCommentLength = 32;     // 16 bits
constexpr int kCentralLocalHeaderOffset = 42; // 32 bits

// The local file header before each member's data; name and extra field follow.
constexpr int kLocalHeaderSize = 30;
constexpr int kLocalFlags = 6;           // 16 bits
constexpr int kLocalMethod = 8;          // 16 bits
constexpr int kLocalTime = 10;           // 16 bits, DOS time
constexpr int kLocalDate = 12;           // 16 bits, DOS date
constexpr int kLocalCrc = 14;            // 32 bits
constexpr int kLocalCompressedSize = 18; // 32 bits
constexpr int kLocalNameLength = 26;     // 16 bits
constexpr int kLocalExtraLength = 28;    // 16 bits

// The end record lies within the archive's last bytes: the record itself and
// the longest comment.
constexpr int64_t kEndSearchReach = kEndRecordSize + kMaxCommentLength;
// A signature that starts in one block may end in the next: the first bytes of
// each block searched are kept after the block before it.
constexpr int kSpareCopied = kSignatureSize - 1;
// A tail no longer than the record's fields after the signature holds no byte
// of a whole record's signature, so it is not searched on its own: the block
// before it is, and a record found there is read on into the tail.
constexpr int kShortTail = kEndRecordSize - kSignatureSize;

// The upper byte of the version needed to extract names the system whose file
// attributes the member carries. A member made on VMS may rely on attributes
// that are lost anywhere else: one needing a version after 4.2 is skipped, an
// older one is extracted if the person at the console agrees.
constexpr uint8_t kVmsHost = 2;
constexpr uint8_t kNewestVmsVersion = 42;
// General purpose flag: the local header's CRC-32 and sizes are zero, the true
// ones follow the data (and stand in the central directory).
constexpr uint16_t kFlagDataDescriptor = 1 << 3;
// Compression methods.
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

const char kDiskTwoWarning[] =
    "\n"
    "     Warning:  zipfile claims to be disk 2 of a two-part archive;\n"
    "     attempting to process anyway.  If no further errors occur, this\n"
    "     archive was probably written by an old archiver that numbered\n"
    "     its disks wrongly; its central directory is read as if it lay\n"
    "     on this disk.\n"
    "\n";

// Tried after an archive path that names no file (or a folder).
const char kZipSuffix[] = ".zip";
constexpr size_t kZipSuffixLength = sizeof kZipSuffix - 1;

enum class HeaderField { Name, Extra, Comment };

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Result codes are graded: of two, the higher is the one to report.
int WorseOf(int code, int other) { return other > code ? other : code; }

// ---- Reading the archive ----

// Reads the block that follows the buffered one, from wherever the file stands.
bool ReadNextBlock() {
    ReaderState& r = g_reader;
    int got = ReadFileBytes(r.archiveHandle, r.input, kBlockSize);
    if (got <= 0) {
        r.bytesLeft = 0;
        return false;
    }
    r.bufferStart += kBlockSize;
    r.bufferFill = got;
    r.readPosition = 0;
    r.bytesLeft = got;
    return true;
}

// Copies n bytes from the read position, reading on block by block. Returns n,
// or the number copied when the archive ended first. Callers take only a read
// that got nothing for the archive's end: the bytes a short read leaves out
// stay zero in their buffers.
int ReadArchive(uint8_t* destination, int n) {
    ReaderState& r = g_reader;
    int copied = 0;
    while (copied < n) {
        if (r.bytesLeft <= 0 && !ReadNextBlock()) return copied;
        int piece = n - copied < r.bytesLeft ? n - copied : r.bytesLeft;
        std::memcpy(destination + copied, r.input + r.readPosition, static_cast<size_t>(piece));
        copied += piece;
        r.readPosition += piece;
        r.bytesLeft -= piece;
    }
    return n;
}

// Makes the file position `request` the read position: within the buffered
// block only the read position moves, otherwise the block holding it is read.
// emptyReadCode is what a block read that yields nothing gives.
int MoveTo(int64_t request, int emptyReadCode) {
    ReaderState& r = g_reader;
    int64_t blockStart = request - request % kBlockSize;
    int inBlock = static_cast<int>(request - blockStart);
    if (blockStart == r.bufferStart) {
        r.readPosition = inBlock;
        r.bytesLeft = r.bufferFill > inBlock ? r.bufferFill - inBlock : 0;
        return kZipOk;
    }
    if (!SeekFile(r.archiveHandle, blockStart)) return emptyReadCode;
    r.bufferStart = blockStart;
    int got = ReadFileBytes(r.archiveHandle, r.input, kBlockSize);
    r.bufferFill = got > 0 ? got : 0;
    r.readPosition = inBlock;
    r.bytesLeft = r.bufferFill > inBlock ? r.bufferFill - inBlock : 0;
    return got > 0 ? kZipOk : emptyReadCode;
}

// Positions at an offset recorded in the archive, which the start adjustment moves.
int PositionArchive(int64_t offset, int emptyReadCode) {
    int64_t request = offset + g_reader.startAdjustment;
    if (request < 0) return kZipNotFoundWhereRecorded;
    return MoveTo(request, emptyReadCode);
}

int64_t CurrentPosition() { return g_reader.bufferStart + g_reader.readPosition; }

// ---- The end record ----

bool IsEndSignatureAt(const uint8_t* p) {
    return p[0] == 'P' && std::memcmp(p, kEndSignature, kSignatureSize) == 0;
}

// The spare bytes after the buffer keep the first bytes of the block just
// searched, so that a signature straddling two blocks is found in the earlier,
// which is read into the buffer next.
void KeepFirstBytesAsSpare() {
    std::memcpy(g_reader.input + kBlockSize, g_reader.input, kSpareCopied);
}

// Makes the record found at index of the block just read (filled bytes) the
// read position; returns true, the search's answer.
bool ReadFromRecordAt(int index, int filled) {
    g_reader.readPosition = index;
    g_reader.bytesLeft = filled - index;
    return true;
}

// Reads count bytes at blockStart into the input buffer; false on a short read.
bool ReadBlockAt(int64_t blockStart, int count) {
    ReaderState& r = g_reader;
    r.bufferStart = blockStart;
    r.bufferFill = 0;
    if (!SeekFile(r.archiveHandle, blockStart)) return false;
    int got = ReadFileBytes(r.archiveHandle, r.input, count);
    r.bufferFill = got > 0 ? got : 0;
    return got == count;
}

// Searches the archive's end backwards for the end record's signature; when
// found, the read position is at it. Blocks are aligned to kBlockSize from the
// file's start, so the search reads the tail first, then whole blocks.
bool FindEndRecord() {
    ReaderState& r = g_reader;
    int64_t length = r.archiveLength;
    if (length <= kBlockSize) {
        int whole = static_cast<int>(length);
        if (!ReadBlockAt(0, whole)) return false;
        for (int p = whole - kEndRecordSize; p >= 0; --p)
            if (IsEndSignatureAt(r.input + p)) return ReadFromRecordAt(p, whole);
        return false;
    }
    int tail = static_cast<int>(length % kBlockSize);
    r.bufferStart = length - tail;
    if (tail > kShortTail) {
        if (!ReadBlockAt(length - tail, tail)) return false;
        for (int p = tail - kEndRecordSize; p >= 0; --p)
            if (IsEndSignatureAt(r.input + p)) return ReadFromRecordAt(p, tail);
        KeepFirstBytesAsSpare();
    }
    int64_t reach = length < kEndSearchReach ? length : kEndSearchReach;
    int64_t blocks = (reach - tail + kBlockSize - 1) / kBlockSize;
    for (int64_t b = 0; b < blocks; ++b) {
        if (!ReadBlockAt(r.bufferStart - kBlockSize, kBlockSize)) return false;
        for (int p = kBlockSize - 1; p >= 0; --p)
            if (IsEndSignatureAt(r.input + p)) return ReadFromRecordAt(p, kBlockSize);
        KeepFirstBytesAsSpare();
    }
    return false;
}

// ---- Header fields ----

// Moves on by length bytes from the read position; the position is already
// one in the file, so the start adjustment is not added.
int Skip(int64_t length, int emptyReadCode) {
    return MoveTo(CurrentPosition() + length, emptyReadCode);
}

// Reads the field of length bytes that follows a header: the name into
// memberName (cut to kPathLimit bytes, with a warning), the extra field into
// extraField; the comment is skipped. emptyReadCode is what a skip that ends
// past the archive gives.
int ReadHeaderField(HeaderField field, unsigned length, int emptyReadCode) {
    ReaderState& r = g_reader;
    if (field == HeaderField::Name) {
        // A name of length 0 is empty, not the previous member's name.
        std::memset(r.memberName, 0, sizeof r.memberName);
        if (length == 0) return kZipOk;
        int code = kZipOk;
        unsigned kept = length;
        if (length > static_cast<unsigned>(kPathLimit)) {
            code = kZipWarning;
            kept = kPathLimit;
        }
        if (ReadArchive(reinterpret_cast<uint8_t*>(r.memberName), static_cast<int>(kept)) <= 0)
            return kZipEndedEarly;
        if (kept < length) {
            int skipped = Skip(length - kept, emptyReadCode);
            if (skipped != kZipOk) return skipped;
        }
        return code;
    }
    if (length == 0) return kZipOk;
    // Nothing looks at the extra field, yet it is read rather than skipped: in
    // an archive cut short within it, a read that gets some of it succeeds
    // where a skip past the end fails.
    if (field == HeaderField::Extra) {
        std::free(r.extraField);
        r.extraField = static_cast<uint8_t*>(std::malloc(length));
        if (r.extraField) {
            if (ReadArchive(r.extraField, static_cast<int>(length)) <= 0) return kZipEndedEarly;
            return kZipOk;
        }
    }
    return Skip(length, emptyReadCode);
}

// ---- Members ----

// Closes the member's file, if one is open; what was gathered for it and not
// yet written is dropped.
void CloseOutput() {
    if (g_reader.outputHandle >= 0) CloseFile(g_reader.outputHandle);
    g_reader.outputHandle = -1;
    g_reader.writeBehindCount = 0;
}

// Writes the gathered pieces; kZipOk, or kZipCreateOrWriteFailed after a short
// write, which also marks the member's output as failed.
int FlushWriteBehind() {
    ReaderState& r = g_reader;
    int count = r.writeBehindCount;
    r.writeBehindCount = 0;
    if (count == 0) return kZipOk;
    if (WriteFileBytes(r.outputHandle, r.writeBehind, count) < count) {
        SendProgressLine("Write error in %s (disk full?)", r.memberName);
        FlushStandardError();
        r.writeFailed = kWriteFailed;
        return kZipCreateOrWriteFailed;
    }
    if (r.progress && r.progress->tick) r.progress->tick(r.progress->context);
    return kZipOk;
}

// Creates the file for memberName in the destination folder; false, with a
// progress line, when the name may not be created or the system refuses.
bool CreateMemberFile() {
    ReaderState& r = g_reader;
    if (r.destinationTooLong || !IsSafeMemberName(r.memberName, kWindowsNameRules)) {
        SendProgressLine("Can't create %s", r.memberName);
        return false;
    }
    size_t folder = std::strlen(r.destinationFolder);
    std::memcpy(r.outputPath, r.destinationFolder, folder);
    if (folder > 0 && r.destinationFolder[folder - 1] != kFolderSeparator)
        r.outputPath[folder++] = kFolderSeparator;
    std::memcpy(r.outputPath + folder, r.memberName, std::strlen(r.memberName) + 1);

    int handle = CreateOutputFile(r.outputPath);
    if (handle < 0) {
        SendProgressLine("Can't create %s", r.memberName);
        return false;
    }
    if (!SetUntranslatedMode(handle)) {
        SendProgressLine("Can't make %s binary", r.memberName);
        CloseFile(handle);
        return false;
    }
    r.outputHandle = handle;
    return true;
}

void CloseMemberFile(uint16_t dosDate, uint16_t dosTime) {
    CivilTime written;
    if (DecodeDosDateTime(dosDate, dosTime, &written))
        SetFileLastWriteTime(g_reader.outputHandle, written);
    CloseOutput();
}

void CopyStoredMember() {
    while (!g_reader.writeFailed) {
        const uint8_t* data = nullptr;
        size_t count = TakeMemberBytes(&data);
        if (count == 0) break;
        PassToOutputBuffer(data, count);
    }
}

// Extracts the member whose data starts at the read position (compressedLeft
// bytes of it) into its file. kZipWarning for an unknown method or a CRC-32
// mismatch, kZipCreateOrWriteFailed when its file cannot be created or written.
int ExtractMemberData(uint16_t method, uint16_t dosDate, uint16_t dosTime, uint32_t expectedCrc) {
    ReaderState& r = g_reader;
    r.outputCount = 0;
    r.writeBehindCount = 0;
    r.memberCrc = 0;
    if (!CreateMemberFile()) return kZipCreateOrWriteFailed;
    switch (method) {
    case kMethodStored:
        SendProgressLine("Extracting %s", r.memberName);
        CopyStoredMember();
        break;
    case kMethodDeflated:
        SendProgressLine("Inflating: %s ", r.memberName);
        InflateMember(); // a damaged stream shows as a CRC-32 mismatch
        break;
    default:
        SendProgressLine("Unknown compression method: %s", r.memberName);
        CloseOutput();
        return kZipWarning;
    }
    if (r.writeFailed || WriteOutputBuffer() != kZipOk || FlushWriteBehind() != kZipOk) {
        CloseOutput();
        return kZipCreateOrWriteFailed;
    }
    CloseMemberFile(dosDate, dosTime);
    return r.memberCrc == expectedCrc ? kZipOk : kZipWarning;
}

// ---- The central directory ----

// Whether the member of a central header is to be extracted: only VMS members
// can be refused.
bool ScreenMember(const uint8_t* central) {
    uint8_t versionNeeded = central[kCentralVersionNeeded];
    uint8_t hostNeeded = central[kCentralHostNeeded];
    if (hostNeeded != kVmsHost) return true;
    if (versionNeeded > kNewestVmsVersion) return false;
    // When no answer can be read, the last one stands: one "y" answers every
    // question after it, and with none ever given the member is skipped.
    ReadReplyLine(g_reader.replySource, g_reader.reply, kReplyLimit + 1);
    return g_reader.reply[0] == 'y' || g_reader.reply[0] == 'Y';
}

// Claims the archive bytes from start to end for one member; false when some
// of them belong to a member extracted before.
bool ClaimMemberRange(int64_t start, int64_t end) {
    ReaderState& r = g_reader;
    int low = 0, high = r.claimedCount;
    while (low < high) {
        int middle = (low + high) / 2;
        if (r.claimed[middle].start < start)
            low = middle + 1;
        else
            high = middle;
    }
    if (low > 0 && r.claimed[low - 1].end > start) return false;
    if (low < r.claimedCount && r.claimed[low].start < end) return false;
    std::memmove(r.claimed + low + 1, r.claimed + low,
                 static_cast<size_t>(r.claimedCount - low) * sizeof *r.claimed);
    r.claimed[low] = {start, end};
    ++r.claimedCount;
    return true;
}

// Extracts one collected member: checks its local header and that its bytes
// are its own, then its data. Returns the walk's new code.
int ExtractEntry(const MemberEntry& entry, int code) {
    ReaderState& r = g_reader;
    if (PositionArchive(entry.localHeaderOffset, kZipNotFoundWhereRecorded) != kZipOk)
        return kZipNotFoundWhereRecorded;
    const int64_t headerStart = CurrentPosition();
    // The signature is read on its own: an archive that ends right after it
    // ends early, one that holds something else there is wrong.
    uint8_t header[kLocalHeaderSize] = {};
    if (ReadArchive(header, kSignatureSize) <= 0 ||
        std::memcmp(header, kLocalSignature, kSignatureSize) != 0)
        return kZipNotFoundWhereRecorded;
    if (ReadArchive(header + kSignatureSize, kLocalHeaderSize - kSignatureSize) <= 0)
        return kZipEndedEarly;
    uint16_t flags = Get16(header + kLocalFlags);
    uint16_t method = Get16(header + kLocalMethod);
    uint16_t dosTime = Get16(header + kLocalTime);
    uint16_t dosDate = Get16(header + kLocalDate);
    uint32_t crc = Get32(header + kLocalCrc);
    uint32_t compressedSize = Get32(header + kLocalCompressedSize);
    const uint16_t nameLength = Get16(header + kLocalNameLength);
    const uint16_t extraLength = Get16(header + kLocalExtraLength);
    if (flags & kFlagDataDescriptor) {
        crc = entry.crc;
        compressedSize = entry.compressedSize;
    }
    r.compressedLeft = compressedSize;

    int field = ReadHeaderField(HeaderField::Name, nameLength, kZipNotFoundWhereRecorded);
    code = WorseOf(code, field);
    if (field > kZipWarning) return code;
    field = ReadHeaderField(HeaderField::Extra, extraLength, kZipNotFoundWhereRecorded);
    code = WorseOf(code, field);
    if (field > kZipWarning) return code;
    const int64_t dataEnd = headerStart + kLocalHeaderSize + nameLength + extraLength +
                            static_cast<int64_t>(compressedSize);
    if (r.claimedCount >= r.claimedCapacity || !ClaimMemberRange(headerStart, dataEnd)) {
        SendProgressLine("Can't extract %s: its data overlaps another member", r.memberName);
        return WorseOf(code, kZipNotFoundWhereRecorded);
    }

    r.writeFailed = 0;
    return WorseOf(code, ExtractMemberData(method, dosDate, dosTime, crc));
}

// Walks the central directory from the read position: gathers up to
// kMaxCollectedEntries entries, extracts their members, comes back and goes
// on. Returns the worst code met.
int WalkCentralDirectory(unsigned totalEntries) {
    ReaderState& r = g_reader;
    // One range for each member the walk may extract.
    std::free(r.claimed);
    r.claimedCount = 0;
    r.claimedCapacity = 0;
    r.claimed = static_cast<ClaimedRange*>(
        std::malloc((totalEntries > 0 ? totalEntries : 1) * sizeof(ClaimedRange)));
    if (!r.claimed) return kZipNoMemory;
    r.claimedCapacity = static_cast<int>(totalEntries);
    int code = kZipOk;
    int skipped = 0;
    unsigned remaining = totalEntries;
    do {
        r.entryCount = 0;
        while (remaining > 0 && r.entryCount < kMaxCollectedEntries) {
            --remaining;
            uint8_t central[kCentralHeaderSize] = {};
            if (ReadArchive(central, kSignatureSize) <= 0) {
                code = kZipEndedEarly;
                remaining = 0;
                break;
            }
            if (std::memcmp(central, kCentralSignature, kSignatureSize) != 0) {
                code = kZipNotFoundWhereRecorded;
                remaining = 0;
                break;
            }
            if (ReadArchive(central + kSignatureSize, kCentralHeaderSize - kSignatureSize) <= 0) {
                code = kZipEndedEarly;
                remaining = 0;
                break;
            }
            const HeaderField fields[3] = {HeaderField::Name, HeaderField::Extra,
                                           HeaderField::Comment};
            const unsigned lengths[3] = {Get16(central + kCentralNameLength),
                                         Get16(central + kCentralExtraLength),
                                         Get16(central + kCentralCommentLength)};
            bool broken = false;
            for (int f = 0; f < 3 && !broken; ++f) {
                int fieldCode = ReadHeaderField(fields[f], lengths[f], kZipEndedEarly);
                code = WorseOf(code, fieldCode);
                broken = fieldCode > kZipWarning;
            }
            if (broken) {
                remaining = 0;
                break;
            }
            if (!ScreenMember(central)) {
                ++skipped;
                continue;
            }
            MemberEntry& entry = r.entries[r.entryCount++];
            entry.crc = Get32(central + kCentralCrc);
            entry.compressedSize = Get32(central + kCentralCompressedSize);
            entry.localHeaderOffset = Get32(central + kCentralLocalHeaderOffset);
        }

        int64_t walkStart = r.bufferStart;
        int walkPosition = r.readPosition;
        int walkLeft = r.bytesLeft;
        for (int i = 0; i < r.entryCount; ++i) {
            code = ExtractEntry(r.entries[i], code);
            if (r.writeFailed == kWriteFailed) return code;
        }

        // Back to where the walk stood in the central directory.
        int got = SeekFile(r.archiveHandle, walkStart)
                      ? ReadFileBytes(r.archiveHandle, r.input, kBlockSize)
                      : -1;
        r.bufferStart = walkStart;
        r.bufferFill = got > 0 ? got : 0;
        r.readPosition = walkPosition;
        int available = r.bufferFill > walkPosition ? r.bufferFill - walkPosition : 0;
        r.bytesLeft = walkLeft < available ? walkLeft : available;
    } while (remaining > 0);

    // The end record should follow the last entry. A read that comes up short
    // leaves zeros, which match no signature: the same warning.
    uint8_t signature[kSignatureSize] = {};
    ReadArchive(signature, kSignatureSize);
    if (std::memcmp(signature, kEndSignature, kSignatureSize) != 0 && code == kZipOk)
        code = kZipWarning;
    if (skipped > 0 && code == kZipOk) code = kZipWarning;
    return code;
}

// Checks the end record read at endOffset, finds the central directory it
// points to and walks it. Returns the worst code met.
int ExtractByEndRecord(const uint8_t* record, int64_t endOffset) {
    ReaderState& r = g_reader;
    int result = kZipOk;
    uint16_t thisDisk = Get16(record + kEndThisDisk);
    uint16_t directoryDisk = Get16(record + kEndDirectoryDisk);
    uint16_t totalEntries = Get16(record + kEndTotalEntries);
    uint32_t directorySize = Get32(record + kEndDirectorySize);
    int64_t directoryOffset = Get32(record + kEndDirectoryOffset);

    // Disk numbers count from 0; an old archiver numbered a one-disk archive's
    // only disk 1, as if it were the second of two.
    if (thisDisk == 1 && directoryDisk == 1) {
        WriteWarningText(r.warningTarget, kDiskTwoWarning);
        result = kZipWarning;
    } else if (thisDisk != 0) {
        SendProgressLine("%s", "Multi-disk archives are not supported");
        return kZipMultiDisk;
    }

    // Where the directory says the end record lies, and how far off that is.
    int64_t expected = directoryOffset + directorySize;
    r.startAdjustment = endOffset - expected;
    if (r.startAdjustment < 0) {
        result = kZipBadArchive;
    } else if (r.startAdjustment > 0) {
        // An offset of 0 for a directory that holds something is a writer's
        // mistake, not a prefix: the directory is sought just before the end
        // record, and the other offsets are taken as they are.
        if (directoryOffset == 0 && directorySize != 0) {
            directoryOffset = r.startAdjustment;
            r.startAdjustment = 0;
            result = kZipBadArchive;
        } else {
            result = WorseOf(result, kZipWarning);
        }
    }
    // An archive with no members.
    if (expected == 0 && directorySize == 0) return result > kZipWarning ? result : kZipWarning;

    // No directory where the adjustment puts it: perhaps the offsets count
    // from the file's start after all.
    uint8_t signature[kSignatureSize] = {};
    int moved = PositionArchive(directoryOffset, kZipEndedEarly);
    if (moved != kZipOk) return moved;
    if (ReadArchive(signature, kSignatureSize) <= 0 ||
        std::memcmp(signature, kCentralSignature, kSignatureSize) != 0) {
        r.startAdjustment = 0;
        moved = PositionArchive(directoryOffset, kZipEndedEarly);
        if (moved != kZipOk) return moved;
        std::memset(signature, 0, sizeof signature);
        if (ReadArchive(signature, kSignatureSize) <= 0 ||
            std::memcmp(signature, kCentralSignature, kSignatureSize) != 0) {
            SendProgressLine("%s", "The ZIP file is damaged");
            return kZipNotFoundWhereRecorded;
        }
        result = kZipBadArchive;
    }
    moved = PositionArchive(directoryOffset, kZipEndedEarly);
    if (moved != kZipOk) return moved;
    return WorseOf(result, WalkCentralDirectory(totalEntries));
}

// Copies a path of at most kPathLimit characters as Windows counts them; false,
// copying nothing, for a longer one.
bool CopyLimited(char* to, const char* from) {
    const size_t length = std::strlen(from);
    if (length > static_cast<size_t>(kPathBytes) ||
        Utf16Length(std::string(from, length)) > static_cast<size_t>(kPathLimit))
        return false;
    std::memcpy(to, from, length + 1);
    return true;
}

void ReleaseBuffers() {
    ReaderState& r = g_reader;
    std::free(r.input);
    std::free(r.output);
    std::free(r.extraField);
    std::free(r.claimed);
    r.input = nullptr;
    r.output = nullptr;
    r.extraField = nullptr;
    r.claimed = nullptr;
    r.claimedCount = 0;
    r.claimedCapacity = 0;
}

} // namespace

// ---- Services for the decoder ----

int ReadMemberByte(uint8_t& byte) {
    ReaderState& r = g_reader;
    if (r.compressedLeft <= 0) return 0;
    --r.compressedLeft;
    if (r.bytesLeft <= 0 && !ReadNextBlock()) return 0;
    byte = r.input[r.readPosition++];
    --r.bytesLeft;
    return 8;
}

size_t TakeMemberBytes(const uint8_t** data) {
    ReaderState& r = g_reader;
    uint8_t first;
    if (!ReadMemberByte(first)) return 0;
    // The byte just delivered opens the span; the rest of the block within the
    // budget follows it.
    int more = r.compressedLeft < r.bytesLeft ? static_cast<int>(r.compressedLeft) : r.bytesLeft;
    *data = r.input + r.readPosition - 1;
    r.readPosition += more;
    r.bytesLeft -= more;
    r.compressedLeft -= more;
    return static_cast<size_t>(more) + 1;
}

void ReturnMemberBytes(size_t count) {
    ReaderState& r = g_reader;
    r.readPosition -= static_cast<int>(count);
    r.bytesLeft += static_cast<int>(count);
    r.compressedLeft += static_cast<int64_t>(count);
}

namespace {

// CRCs one piece of a member's output and passes it on to be written; kZipOk,
// or kZipCreateOrWriteFailed after a short write.
int WriteOutputPiece(const uint8_t* data, int count) {
    ReaderState& r = g_reader;
    r.memberCrc = ComputeCrc32(r.memberCrc, data, static_cast<size_t>(count));
    if (r.writeBehindCount + count > kWriteBehindSize && FlushWriteBehind() != kZipOk)
        return kZipCreateOrWriteFailed;
    std::memcpy(r.writeBehind + r.writeBehindCount, data, static_cast<size_t>(count));
    r.writeBehindCount += count;
    if (r.writeBehindCount == kWriteBehindSize) return FlushWriteBehind();
    return kZipOk;
}

} // namespace

void PassToOutputBuffer(const uint8_t* data, size_t length) {
    ReaderState& r = g_reader;
    // The writes' results need no check here: a failed write sets writeFailed,
    // which the next turn sees, and the member's end reports it.
    while (length > 0) {
        if (r.writeFailed) {
            r.outputCount = 0;
            return;
        }
        // A whole piece with the buffer empty is passed on from where it lies:
        // the same bytes in the same 2048-byte pieces, without the copy.
        if (r.outputCount == 0 && length >= static_cast<size_t>(kBlockSize)) {
            WriteOutputPiece(data, kBlockSize);
            data += kBlockSize;
            length -= kBlockSize;
            continue;
        }
        size_t room = static_cast<size_t>(kBlockSize - r.outputCount);
        size_t piece = length < room ? length : room;
        std::memcpy(r.output + r.outputCount, data, piece);
        r.outputCount += static_cast<int>(piece);
        data += piece;
        length -= piece;
        if (r.outputCount == kBlockSize) WriteOutputBuffer();
    }
}

int WriteOutputBuffer() {
    ReaderState& r = g_reader;
    if (r.writeFailed) {
        r.outputCount = 0;
        return kZipCreateOrWriteFailed;
    }
    if (r.outputCount == 0) return kZipOk;
    // After a short write the bytes stay in the buffer; the next call drops them.
    if (WriteOutputPiece(r.output, r.outputCount) != kZipOk) return kZipCreateOrWriteFailed;
    r.outputCount = 0;
    return kZipOk;
}

void SendProgressLine(const char* format, const char* argument) {
    const ProgressSink* progress = g_reader.progress;
    if (!progress || !progress->send) return;
    // Only %s occurs in the texts; a line that would not fit is cut.
    char* out = g_reader.line;
    char* last = g_reader.line + sizeof g_reader.line - 1;
    for (const char* f = format; *f && out < last; ++f) {
        if (f[0] == '%' && f[1] == 's') {
            for (const char* a = argument; *a && out < last; ++a)
                *out++ = *a;
            ++f;
        } else {
            *out++ = *f;
        }
    }
    *out = '\0';
    progress->send(progress->context, g_reader.line);
}

// ---- The reader ----

void SetExitOnSignals(bool enabled) {
    g_reader.exitOnSignalsChosen = true;
    g_reader.exitOnSignals = enabled;
}

int ExtractArchive(const char* archivePath, const char* destinationFolder,
                   const ProgressSink* progress) {
    ReaderState& r = g_reader;
    if (r.exitOnSignalsChosen ? r.exitOnSignals : kExitOnSignalsByDefault) InstallExitOnSignals();

    r.progress = progress;
    r.outputHandle = -1;
    r.archiveHandle = -1;
    r.destinationTooLong = !CopyLimited(r.destinationFolder, destinationFolder);
    if (r.destinationTooLong) r.destinationFolder[0] = '\0';
    if (!CopyLimited(r.archivePath, archivePath)) {
        SendProgressLine("Can't find ZIP file %s", archivePath);
        return kZipNoArchive;
    }

    int64_t length = 0;
    bool isFolder = false;
    if (!QueryFileStatus(r.archivePath, &length, &isFolder) || isFolder) {
        const size_t pathLength = std::strlen(r.archivePath);
        if (Utf16Length(r.archivePath) + kZipSuffixLength > static_cast<size_t>(kPathLimit)) {
            SendProgressLine("Can't find ZIP file %s", r.archivePath);
            return kZipNoArchive;
        }
        std::memcpy(r.archivePath + pathLength, kZipSuffix, kZipSuffixLength + 1);
        if (!QueryFileStatus(r.archivePath, &length, &isFolder)) {
            SendProgressLine("Can't find ZIP file %s", r.archivePath);
            return kZipNoArchive;
        }
    }
    r.archiveLength = length;

    r.input = static_cast<uint8_t*>(std::calloc(1, kBlockSize + kSpareBytes));
    r.output = static_cast<uint8_t*>(std::malloc(kBlockSize));
    r.extraField = nullptr;
    if (!r.input || !r.output) {
        ReleaseBuffers();
        return kZipNoMemory;
    }
    r.bufferStart = 0;
    r.bufferFill = 0;
    r.readPosition = 0;
    r.bytesLeft = 0;
    r.startAdjustment = 0;
    r.outputCount = 0;
    r.writeFailed = 0;
    r.compressedLeft = 0;
    r.entryCount = 0;
    r.claimed = nullptr;
    r.claimedCount = 0;
    r.claimedCapacity = 0;

    // A folder cannot be opened as an archive on every system alike.
    r.archiveHandle = isFolder ? -1 : OpenArchiveFile(r.archivePath);
    if (r.archiveHandle < 0) {
        SendProgressLine("%s", "Can't open file");
        ReleaseBuffers();
        return kZipNoArchive;
    }

    int code;
    uint8_t record[kEndRecordSize] = {};
    if (!FindEndRecord()) {
        SendProgressLine("%s", "Bad ZIP file");
        code = kZipBadArchive;
    } else {
        int64_t endOffset = CurrentPosition();
        if (ReadArchive(record, kEndRecordSize) <= 0)
            code = kZipEndedEarly;
        else
            code = ExtractByEndRecord(record, endOffset);
    }
    CloseOutput();
    CloseFile(r.archiveHandle);
    r.archiveHandle = -1;
    ReleaseBuffers();
    return code;
}
