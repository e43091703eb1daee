#pragma once

#include <array>
#include <cstdint>

// Fixed tables of the JPEG coding: the zig-zag order, the tables loaded when a stream defines no
// Huffman table of its own, and the luminance tables that stand in for table 0 where a stream
// defines some tables but not that one.
namespace jpeg_tables {

// Natural (row-major) position of the coefficient at zig-zag index k.
extern const std::array<uint8_t, 64> kZigZagToNatural;

// Chrominance DC and AC Huffman tables: code counts per length 1-16 and the symbols.
extern const std::array<uint8_t, 16> kDefaultDcCounts;
extern const std::array<uint8_t, 12> kDefaultDcSymbols;
extern const std::array<uint8_t, 16> kDefaultAcCounts;
extern const std::array<uint8_t, 162> kDefaultAcSymbols;

// Luminance DC and AC Huffman tables (the DC symbols are kDefaultDcSymbols).
extern const std::array<uint8_t, 16> kLuminanceDcCounts;
extern const std::array<uint8_t, 16> kLuminanceAcCounts;
extern const std::array<uint8_t, 162> kLuminanceAcSymbols;

// Chrominance quantisation table at half strength, in zig-zag order.
extern const std::array<uint8_t, 64> kDefaultQuantization;

}  // namespace jpeg_tables
