#pragma once

#include <cstdint>
#include <vector>

// Plain values of the drawing's bit stream.

struct TDWG_Handle {
  std::uint8_t code = 0;
  std::uint8_t count = 0;
  std::uint32_t value = 0;
};

struct TDWG_2D {
  double x = 0;
  double y = 0;
};

struct TDWG_3D {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct TDWG_4D {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 0;
};

using TDWG_2DArray = std::vector<TDWG_2D>;

// One 32-bit colour value: a colour index in the two lowest bytes, or red, green, blue from the
// lowest byte upwards with the colour method in the highest byte.
struct TDWG_Color {
  std::uint32_t packed_ = 0;

  std::int16_t index() const { return static_cast<std::int16_t>(packed_ & 0xFFFFu); }
  void setIndex(std::int16_t _index) {
    packed_ = (packed_ & 0xFFFF0000u) | static_cast<std::uint16_t>(_index);
  }
  std::uint8_t r() const { return static_cast<std::uint8_t>(packed_); }
  std::uint8_t g() const { return static_cast<std::uint8_t>(packed_ >> 8); }
  std::uint8_t b() const { return static_cast<std::uint8_t>(packed_ >> 16); }
  std::uint8_t m() const { return static_cast<std::uint8_t>(packed_ >> 24); }
  void setM(std::uint8_t _m) { packed_ = (packed_ & 0x00FFFFFFu) | (std::uint32_t{_m} << 24); }
};
