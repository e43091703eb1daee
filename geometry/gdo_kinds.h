#pragma once

#include <cstdint>

// The geometry kinds of GeoMedia blobs: the first two bytes of the 16-byte identifier that opens
// every geometry (the rest of it is the same for all kinds).
namespace geometry::gdo {

inline constexpr std::uint16_t kPoint = 0xFFC0;
inline constexpr std::uint16_t kLine = 0xFFC1;
inline constexpr std::uint16_t kPolyline = 0xFFC2;
inline constexpr std::uint16_t kPolygon = 0xFFC3;
inline constexpr std::uint16_t kBoundary = 0xFFC5;
inline constexpr std::uint16_t kCollection = 0xFFC6;
inline constexpr std::uint16_t kRectangle = 0xFFC7;
inline constexpr std::uint16_t kOrientedPoint = 0xFFC8;
inline constexpr std::uint16_t kTextPoint = 0xFFC9;
inline constexpr std::uint16_t kArc = 0xFFCA;
inline constexpr std::uint16_t kCompositePolyline = 0xFFCB;
inline constexpr std::uint16_t kCompositePolygon = 0xFFCC;

inline constexpr int kHeaderSize = 16;
// The identifier as the four 32-bit values a writer stores; the kind goes into the low word of
// the first.
inline constexpr std::uint32_t kHeaderWords[4] = {0x0FD20000u, 0x11CF8CBCu, 0x0008DEABu,
                                                  0x69B70136u};

}  // namespace geometry::gdo
