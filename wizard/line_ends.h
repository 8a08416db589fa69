// Line-end conversion for texts shown in multi-line edit controls, which need
// CR LF: a CR becomes CR LF, an LF is dropped, every other byte is kept (NUL
// bytes included).
#pragma once

#include <cstddef>

// Writes the converted bytes of source to target, which must hold 2 * length
// bytes, and returns how many were written. No terminator is added.
size_t ConvertLineEnds(const unsigned char* source, size_t length, char* target);
