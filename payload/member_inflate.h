// The archive reader's deflated members, decoded through the Deflate decoder.
#pragma once

// Decodes the archive reader's current member into the reader's output buffer;
// the decoder's result code.
int InflateMember();
