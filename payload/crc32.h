#pragma once
#include <cstddef>
#include <cstdint>

// CRC-32 of the ZIP format. Start from 0 and pass the previous result to
// continue over consecutive pieces. A null data pointer returns 0.
uint32_t ComputeCrc32(uint32_t previous, const void* data, size_t length);
