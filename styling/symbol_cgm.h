#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "styling/cgm_reader.h"
#include "styling/symbol_abstract.h"

// A vector symbol read from a Computer Graphics Metafile (binary or clear text). The drawing is
// replayed scaled so that its VDC extent's height spans the prepared size, turned with the
// symbol, and in the style's colours unless the style hands over the renderer's colour marker,
// which keeps the file's own.
class TGIS_SymbolCGM : public TGIS_SymbolAbstract {
 public:
  // From the file the name gives (made absolute). Raises when it cannot be read or is no
  // metafile.
  explicit TGIS_SymbolCGM(const std::string& _name);
  // From the metafile's bytes; such a symbol cannot be read again after ClearCache.
  TGIS_SymbolCGM(const std::string& _name, std::span<const uint8_t> _stream);

  // The last reading found the binary encoding.
  bool Binary() const { return FBinary; }
  // The scaled VDC extent (x1, y1, x2, y2) in file orientation.
  const TRect& VdcExtent() const { return cgmVDCEXT; }
  // The natural height the prepared size maps to.
  double NaturalHeight() const { return symHeight; }
  // The drawing list; nil after ClearCache until the next Draw reads the file again.
  const std::vector<styling::CgmPrimitive>* Primitives() const {
    return metaStream ? &*metaStream : nullptr;
  }

  void ClearCache() override { metaStream.reset(); }
  void Draw(int32_t _x, int32_t _y) override;

 protected:
  int32_t CalcWidth() override;
  int32_t CalcHeight() override;
  int32_t ExtentWidth() override;
  int32_t ExtentHeight() override;
  void CalcOffset(TGIS_LabelPosition _position) override;

 private:
  void ParseMetafile(std::span<const uint8_t> _data);
  void DrawPrimitives(int32_t _x, int32_t _y);

  bool FBinary = false;
  TRect cgmVDCEXT{0, 0, 0, 0};
  std::optional<std::vector<styling::CgmPrimitive>> metaStream;
};
