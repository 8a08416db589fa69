/*
 * Makes one pass, dropping each LF and adding one after each CR, so CR LF comes out unchanged.
 */
#include "wizard/line_ends.h"

size_t ConvertLineEnds(const unsigned char* source, size_t length, char* target) {
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = source[i];
        if (c == '\n') continue;
        target[out++] = static_cast<char>(c);
        if (c == '\r') target[out++] = '\n';
    }
    return out;
}
