#pragma once

#include <cstdint>

// The light an ink leaves under the black ink over it, for inks stored as amounts (0 = no ink),
// as libtiff turns CMYK into RGB: (255 - ink) x (255 - black) / 255, rounded down.
inline uint8_t InkToLight(int32_t _ink, int32_t _black) {
  return static_cast<uint8_t>((255 - _ink) * (255 - _black) / 255);
}
