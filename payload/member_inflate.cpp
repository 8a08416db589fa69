// Binds the Deflate decoder to the archive reader: compressed bytes come from
// the reader's input buffer, output goes to its output buffer, and the
// decoder's progress line becomes a reader line.
#include "payload/member_inflate.h"

#include "payload/inflate.h"
#include "payload/zip_reader_state.h"

namespace {

size_t PullMemberBytes(void*, const uint8_t** data) { return TakeMemberBytes(data); }

void PushMemberBytes(void*, const uint8_t* data, size_t length) {
    PassToOutputBuffer(data, length);
}

void ReportMemberLine(void*, const char* line) { SendProgressLine("%s", line); }

} // namespace

int InflateMember() {
    static const InflateIo io = {PullMemberBytes, PushMemberBytes, ReportMemberLine, nullptr};
    size_t unused = 0;
    int result = InflateStream(io, &unused);
    // What the decoder took but did not use goes back to the reader.
    ReturnMemberBytes(unused);
    return result;
}
