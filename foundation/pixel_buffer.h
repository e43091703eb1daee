#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "foundation/colour.h"

// One pixel as it lies in a 24-bit buffer: blue, green, red. It is the one place where the three
// colour integers of the engine meet: a colour (TGIS_Color, red in the low byte: $BBGGRR), a
// raster colour (red in bits 16 to 23: $RRGGBB, so that it lies in memory as blue, green, red)
// and the buffer's bytes.
struct TGIS_PixelBGR {
  std::uint8_t B = 0;
  std::uint8_t G = 0;
  std::uint8_t R = 0;

  static constexpr TGIS_PixelBGR FromColor(TGIS_Color _color) {
    return {static_cast<std::uint8_t>(_color >> 16), static_cast<std::uint8_t>(_color >> 8),
            static_cast<std::uint8_t>(_color)};
  }
  static constexpr TGIS_PixelBGR FromRasterRGB(std::uint32_t _rgb) {
    return {static_cast<std::uint8_t>(_rgb), static_cast<std::uint8_t>(_rgb >> 8),
            static_cast<std::uint8_t>(_rgb >> 16)};
  }
  constexpr TGIS_Color ToColor() const {
    return static_cast<TGIS_Color>(R) | static_cast<TGIS_Color>(G) << 8 |
           static_cast<TGIS_Color>(B) << 16;
  }
  constexpr std::uint32_t ToRasterRGB() const {
    return static_cast<std::uint32_t>(B) | static_cast<std::uint32_t>(G) << 8 |
           static_cast<std::uint32_t>(R) << 16;
  }
  friend constexpr bool operator==(const TGIS_PixelBGR&, const TGIS_PixelBGR&) = default;
};

// The engine's own picture in memory: 24 bits a pixel in the order blue, green, red, each row
// padded to a multiple of 4 bytes, rows from the top, with an optional alpha plane of one byte a
// pixel. It owns its memory, sizes it in 64 bits and starts all zero (black, fully transparent).
// Raster readers, warping and writers share it; it knows nothing of drawing devices.
class TGIS_PixelBuffer {
 public:
  TGIS_PixelBuffer() = default;
  // Raises std::length_error for a negative size or one whose bytes do not fit in memory's
  // address range; std::bad_alloc when memory is exhausted.
  TGIS_PixelBuffer(std::int32_t _width, std::int32_t _height, bool _withAlpha = false);

  // Bytes of one row of `_width` pixels: width·3 rounded up to a multiple of 4.
  static constexpr std::int64_t RowStride(std::int32_t _width) {
    return (static_cast<std::int64_t>(_width) * 3 + 3) / 4 * 4;
  }

  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  std::int64_t Stride() const { return RowStride(FWidth); }
  bool HasAlpha() const { return !FAlpha.empty(); }

  // Row `_y` (0 at the top); the caller keeps 0 <= _y < Height().
  std::uint8_t* Row(std::int32_t _y) { return FBits.data() + _y * Stride(); }
  const std::uint8_t* Row(std::int32_t _y) const { return FBits.data() + _y * Stride(); }
  // Alpha row `_y`; only when HasAlpha().
  std::uint8_t* AlphaRow(std::int32_t _y) {
    return FAlpha.data() + static_cast<std::int64_t>(_y) * FWidth;
  }
  const std::uint8_t* AlphaRow(std::int32_t _y) const {
    return FAlpha.data() + static_cast<std::int64_t>(_y) * FWidth;
  }

  // Single pixels, checked: a position outside the picture raises std::out_of_range.
  TGIS_PixelBGR Pixel(std::int32_t _x, std::int32_t _y) const;
  void SetPixel(std::int32_t _x, std::int32_t _y, TGIS_PixelBGR _value);

 private:
  // Planes come zeroed from the system (a large one on huge pages of its own mapping,
  // foundation/huge_page_mapping.h; a small one from calloc), and sizing a plane leaves its
  // bytes as they came: writing zeros over a large picture would touch every page twice. Planes
  // are sized once, by the constructor, so no byte is ever taken over unzeroed from a smaller
  // size.
  struct ZeroedBytes {
    using value_type = std::uint8_t;
    // Planes hold bytes only.
    template <typename U>
    struct rebind {
      using other = ZeroedBytes;
    };
    static std::uint8_t* allocate(std::size_t _count);
    static void deallocate(std::uint8_t* _bytes, std::size_t _count);
    template <typename U>
    void construct(U*) {}
    template <typename U, typename... Args>
    void construct(U* _at, Args&&... _args) {
      ::new (static_cast<void*>(_at)) U(std::forward<Args>(_args)...);
    }
    friend bool operator==(const ZeroedBytes&, const ZeroedBytes&) { return true; }
  };
  using Plane = std::vector<std::uint8_t, ZeroedBytes>;

  void CheckPosition(std::int32_t _x, std::int32_t _y) const;

  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  Plane FBits;
  Plane FAlpha;
};
