#pragma once

#include <cstdint>
#include <span>

#include "formats/vector/dwg/dwg_bits.h"

// Decompresses one page of a 2004 drawing: _compressedSize bytes at the cursor of _input (byte
// aligned) into _buffer from index _pos. A copy from before the start of the buffer, or anything
// that would write past its end, stops the page: what was not written stays as it was. Returns
// false when the page was stopped that way or its input ran out.
bool DwgDecompress2004(TDWG_Bits& _input, std::span<std::uint8_t> _buffer, std::uint64_t _pos,
                       std::uint32_t _compressedSize);
