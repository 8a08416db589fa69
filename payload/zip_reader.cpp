// The ZIP archive reader: extracts every member of one archive into one folder.
//
// The archive is read through one 2048-byte input buffer with explicit seeks;
// a seek inside the buffered block only moves the read position. The end record
// is found by a backward search over at most 65557 bytes (the record and the
// longest comment), the central directory is walked in blocks of up to 64
// entries, and each member is extracted from its local header: stored members
// by a copy, deflated ones through the decoder. All output passes one 2048-byte
// buffer that feeds the member's CRC-32 just before each write.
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
#include "payload/inflate.h"
#include "payload/member_name.h"
#include "payload/zip_platform.h"
#include "payload/zip_reader_state.h"

ReaderState g_reader;

namespace {

const uint8_t kLocalSignature[4] = {'P', 'K', 3, 4};
const uint8_t kCentralSignature[4] = {'P', 'K', 1, 2};
const uint8_t kEndSignature[4] = {'P', 'K', 5, 6};

constexpr int kEndRecordSize = 22;
constexpr int kCentralHeaderRest = 42; // central header after its signature
constexpr int kLocalHeaderRest = 26;   // local header after its signature
constexpr int64_t kEndSearchReach = 65557;
// A tail this short is searched together with the block before it.
constexpr int kShortTail = 18;
constexpr int kSpareCopied = 3;

constexpr uint8_t kVmsHost = 2;
constexpr uint8_t kNewestVmsVersion = 42;
constexpr uint16_t kFlagDataDescriptor = 1 << 3;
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

enum class HeaderField { Name, Extra, Comment };

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int Merge(int code, int other) { return other > code ? other : code; }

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
// or the number copied when the archive ended first.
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
    return p[0] == 'P' && std::memcmp(p, kEndSignature, 4) == 0;
}

// The spare bytes after the buffer keep the first bytes of the block just
// searched, so that a signature straddling two blocks is found in the earlier.
void KeepFirstBytesAsSpare() {
    uint8_t* spare = g_reader.input + kBlockSize;
    int i = 0;
    for (; i < kSpareCopied && g_reader.input[i]; ++i)
        spare[i] = g_reader.input[i];
    for (; i < kSpareCopied; ++i)
        spare[i] = 0;
}

bool FoundAt(int index, int got) {
    g_reader.readPosition = index;
    g_reader.bytesLeft = got - index;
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

bool FindEndRecord() {
    ReaderState& r = g_reader;
    int64_t length = r.archiveLength;
    if (length <= kBlockSize) {
        int whole = static_cast<int>(length);
        if (!ReadBlockAt(0, whole)) return false;
        for (int p = whole - kEndRecordSize; p >= 0; --p)
            if (IsEndSignatureAt(r.input + p)) return FoundAt(p, whole);
        return false;
    }
    int tail = static_cast<int>(length % kBlockSize);
    r.bufferStart = length - tail;
    if (tail > kShortTail) {
        if (!ReadBlockAt(length - tail, tail)) return false;
        for (int p = tail - kEndRecordSize; p >= 0; --p)
            if (IsEndSignatureAt(r.input + p)) return FoundAt(p, tail);
        KeepFirstBytesAsSpare();
    }
    int64_t reach = length < kEndSearchReach ? length : kEndSearchReach;
    int64_t blocks = (reach - tail + kBlockSize - 1) / kBlockSize;
    for (int64_t b = 0; b < blocks; ++b) {
        if (!ReadBlockAt(r.bufferStart - kBlockSize, kBlockSize)) return false;
        for (int p = kBlockSize - 1; p >= 0; --p)
            if (IsEndSignatureAt(r.input + p)) return FoundAt(p, kBlockSize);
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
            if (skipped) return skipped;
        }
        return code;
    }
    if (length == 0) return kZipOk;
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

void CloseOutput() {
    if (g_reader.outputHandle >= 0) CloseFile(g_reader.outputHandle);
    g_reader.outputHandle = -1;
    g_reader.writeBehindCount = 0;
}

// Writes the gathered pieces; 0, or 50 after a short write, which is reported
// as the design's write error of the member.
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

int ExtractMember(uint16_t method, uint16_t dosDate, uint16_t dosTime, uint32_t expectedCrc) {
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

// Whether a member is to be extracted: only VMS members can be refused.
bool ScreenMember(const uint8_t* central) {
    uint8_t versionNeeded = central[2];
    uint8_t hostNeeded = central[3];
    if (hostNeeded != kVmsHost) return true;
    if (versionNeeded > kNewestVmsVersion) return false;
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

// Extracts one collected member from its local header. Returns the walk's new code.
int ExtractEntry(const MemberEntry& entry, int code) {
    ReaderState& r = g_reader;
    if (PositionArchive(entry.localHeaderOffset, kZipNotFoundWhereRecorded) != kZipOk)
        return kZipNotFoundWhereRecorded;
    const int64_t headerStart = CurrentPosition();
    uint8_t signature[4] = {};
    if (ReadArchive(signature, 4) <= 0 || std::memcmp(signature, kLocalSignature, 4) != 0)
        return kZipNotFoundWhereRecorded;
    uint8_t header[kLocalHeaderRest] = {};
    if (ReadArchive(header, kLocalHeaderRest) <= 0) return kZipEndedEarly;
    uint16_t flags = Get16(header + 2);
    uint16_t method = Get16(header + 4);
    uint16_t dosTime = Get16(header + 6);
    uint16_t dosDate = Get16(header + 8);
    uint32_t crc = Get32(header + 10);
    uint32_t compressedSize = Get32(header + 14);
    if (flags & kFlagDataDescriptor) {
        crc = entry.crc;
        compressedSize = entry.compressedSize;
    }
    r.compressedLeft = compressedSize;

    int field = ReadHeaderField(HeaderField::Name, Get16(header + 22), kZipNotFoundWhereRecorded);
    code = Merge(code, field);
    if (field > kZipWarning) return code;
    field = ReadHeaderField(HeaderField::Extra, Get16(header + 24), kZipNotFoundWhereRecorded);
    code = Merge(code, field);
    if (field > kZipWarning) return code;
    const int64_t dataEnd = headerStart + 4 + kLocalHeaderRest + Get16(header + 22) +
                            Get16(header + 24) + static_cast<int64_t>(compressedSize);
    if (r.claimedCount >= r.claimedCapacity || !ClaimMemberRange(headerStart, dataEnd)) {
        SendProgressLine("Can't extract %s: its data overlaps another member", r.memberName);
        return Merge(code, kZipNotFoundWhereRecorded);
    }

    r.writeFailed = 0;
    int member = ExtractMember(method, dosDate, dosTime, crc);
    return member ? Merge(code, member) : code;
}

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
            uint8_t signature[4] = {};
            if (ReadArchive(signature, 4) <= 0) {
                code = kZipEndedEarly;
                remaining = 0;
                break;
            }
            if (std::memcmp(signature, kCentralSignature, 4) != 0) {
                code = kZipNotFoundWhereRecorded;
                remaining = 0;
                break;
            }
            uint8_t central[kCentralHeaderRest] = {};
            if (ReadArchive(central, kCentralHeaderRest) <= 0) {
                code = kZipEndedEarly;
                remaining = 0;
                break;
            }
            const HeaderField fields[3] = {HeaderField::Name, HeaderField::Extra,
                                           HeaderField::Comment};
            const unsigned lengths[3] = {Get16(central + 24), Get16(central + 26),
                                         Get16(central + 28)};
            bool broken = false;
            for (int f = 0; f < 3 && !broken; ++f) {
                int fieldCode = ReadHeaderField(fields[f], lengths[f], kZipEndedEarly);
                code = Merge(code, fieldCode);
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
            entry.crc = Get32(central + 12);
            entry.compressedSize = Get32(central + 16);
            entry.localHeaderOffset = Get32(central + 38);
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

    uint8_t signature[4] = {};
    ReadArchive(signature, 4);
    if (std::memcmp(signature, kEndSignature, 4) != 0 && code == kZipOk) code = kZipWarning;
    if (skipped > 0 && code == kZipOk) code = kZipWarning;
    return code;
}

int CheckEndRecord(const uint8_t* record, int64_t endOffset) {
    ReaderState& r = g_reader;
    int result = kZipOk;
    uint16_t thisDisk = Get16(record + 4);
    uint16_t directoryDisk = Get16(record + 6);
    uint16_t totalEntries = Get16(record + 10);
    uint32_t directorySize = Get32(record + 12);
    int64_t directoryOffset = Get32(record + 16);

    if (thisDisk == 1 && directoryDisk == 1) {
        WriteWarningText(r.warningTarget, kDiskTwoWarning);
        result = kZipWarning;
    } else if (thisDisk != 0) {
        SendProgressLine("%s", "Multi-disk archives are not supported");
        return kZipMultiDisk;
    }

    int64_t expected = directoryOffset + directorySize;
    r.startAdjustment = endOffset - expected;
    if (r.startAdjustment < 0) {
        result = kZipBadArchive;
    } else if (r.startAdjustment > 0) {
        if (directoryOffset == 0 && directorySize != 0) {
            directoryOffset = r.startAdjustment;
            r.startAdjustment = 0;
            result = kZipBadArchive;
        } else {
            result = Merge(result, kZipWarning);
        }
    }
    if (expected == 0 && directorySize == 0) return result > kZipWarning ? result : kZipWarning;

    uint8_t signature[4] = {};
    int moved = PositionArchive(directoryOffset, kZipEndedEarly);
    if (moved) return moved;
    if (ReadArchive(signature, 4) <= 0 || std::memcmp(signature, kCentralSignature, 4) != 0) {
        r.startAdjustment = 0;
        moved = PositionArchive(directoryOffset, kZipEndedEarly);
        if (moved) return moved;
        std::memset(signature, 0, sizeof signature);
        if (ReadArchive(signature, 4) <= 0 || std::memcmp(signature, kCentralSignature, 4) != 0) {
            SendProgressLine("%s", "The ZIP file is damaged");
            return kZipNotFoundWhereRecorded;
        }
        result = kZipBadArchive;
    }
    moved = PositionArchive(directoryOffset, kZipEndedEarly);
    if (moved) return moved;
    return Merge(result, WalkCentralDirectory(totalEntries));
}

// A path of at most kPathLimit characters as Windows counts them.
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

// CRCs one piece of a member's output and passes it on to be written; 0, or
// 50 after a short write.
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
    while (length > 0) {
        if (r.writeFailed) {
            r.outputCount = 0;
            return;
        }
        // A whole piece with the buffer empty is written from where it lies:
        // the same bytes, in the same 2048-byte writes, without the copy.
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
        if (Utf16Length(r.archivePath) + 4 > static_cast<size_t>(kPathLimit)) {
            SendProgressLine("Can't find ZIP file %s", r.archivePath);
            return kZipNoArchive;
        }
        std::memcpy(r.archivePath + pathLength, ".zip", 5);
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
            code = CheckEndRecord(record, endOffset);
    }
    CloseOutput();
    CloseFile(r.archiveHandle);
    r.archiveHandle = -1;
    ReleaseBuffers();
    return code;
}
