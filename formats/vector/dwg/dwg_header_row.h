#pragma once

#include <cstdint>

// How a header variable is stored.
enum class TDWG_HeaderForm : std::uint8_t { B, RC, RS, BS, BL, BD, T, H, CMC, Point2RD, Point3BD };

// Releases as bits of a mask.
inline constexpr std::uint8_t kDwgIn1012 = 1;
inline constexpr std::uint8_t kDwgIn1013 = 2;
inline constexpr std::uint8_t kDwgIn1014 = 4;
inline constexpr std::uint8_t kDwgIn2000 = 8;
inline constexpr std::uint8_t kDwgIn2004 = 16;
inline constexpr std::uint8_t kDwgR13ToR14 = kDwgIn1012 | kDwgIn1013 | kDwgIn1014;
inline constexpr std::uint8_t kDwgAll = kDwgR13ToR14 | kDwgIn2000 | kDwgIn2004;

// One header variable of the stream.
struct TDWG_HeaderRow {
  std::uint8_t row;
  std::uint8_t releases;
  TDWG_HeaderForm form;
  bool onlyWhenPlotStyleByHandle;  // stored only when CEPSNTYPE is 3
  const char* name;
};

// The release's bit in the masks above; 0 for any release the reader does not accept.
constexpr std::uint8_t DwgReleaseBit(std::uint32_t _version) {
  switch (_version) {
    case 1012:
      return kDwgIn1012;
    case 1013:
      return kDwgIn1013;
    case 1014:
      return kDwgIn1014;
    case 1015:
      return kDwgIn2000;
    case 1018:
      return kDwgIn2004;
    default:
      return 0;
  }
}
