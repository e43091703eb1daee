#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The small records a TIFF directory and its strip lists are built from.

#pragma pack(push, 1)
// One classic TIFF directory entry as stored in the file (12 bytes).
struct TGIS_FileTIFF_Tag {
  uint16_t Tag = 0;
  uint16_t VarType = 0;
  uint32_t Count = 0;
  uint32_t Value = 0;
};

// One BigTIFF directory entry (20 bytes); the layer keeps every entry in this wider form.
struct TGIS_FileTIFF_Tag64 {
  uint16_t Tag = 0;
  uint16_t VarType = 0;
  int64_t Count = 0;
  int64_t Value = 0;
};
#pragma pack(pop)

static_assert(sizeof(TGIS_FileTIFF_Tag) == 12);
static_assert(sizeof(TGIS_FileTIFF_Tag64) == 20);

// Where one strip or tile lies in the file.
struct TGIS_FileTIFF_StripInfo64 {
  int64_t StripOffsets = 0;
  int64_t StripByteCounts = 0;
  // A strip or tile with no bytes at all is a sparse one (no data written there): it is
  // background, not lost data.
  bool Sparse() const { return StripByteCounts <= 0; }
};

// How messages name strip or tile `_index`.
inline std::string TiffStripLabel(bool _tiled, int64_t _index) {
  return (_tiled ? "tile " : "strip ") + std::to_string(_index);
}

struct TGIS_FileTIFF_StripInfo32 {
  uint32_t StripOffsets = 0;
  uint32_t StripByteCounts = 0;
};

// Where the packed bytes of one row begin (0 = not known yet), and the strip that offset is in.
// Offsets are 64-bit so that files past 4 GiB address every row.
struct TGIS_FileTIFF_PackLineEntry {
  int64_t LineOffset = 0;
  uint32_t StripNo = 0;
};

// The shared JPEG tables of a page as a JPEG stream prefix ending with two bytes that are dropped.
using TGIS_JPEGTable = std::vector<uint8_t>;
