#pragma once

#include <QFont>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drawing/gdiplus_object.h"

class TGIS_GdipGraphics;

// A font family known to the system. Faces of the other platform that the settings name are
// found through the drawing layer's substitution table.
class TGIS_GdipFontFamily : public TGIS_GdipObject {
 public:
  explicit TGIS_GdipFontFamily(const std::string& _name);

  // The shared generic sans-serif family, made on the first request and kept to the end.
  static TGIS_GdipFontFamily* GenericSansSerif();

  bool IsStyleAvailable(int _style);
  // In design units of an em of 2048.
  std::int16_t GetCellAscent(int _style);
  std::int16_t GetCellDescent(int _style);
  TGIS_GdipStatus GetLastStatus() { return TakeLastStatus(); }

  const std::string* Native() const { return nativeFamily ? &*nativeFamily : nullptr; }

 private:
  TGIS_GdipFontFamily() = default;
  std::optional<std::string> nativeFamily;
};

// A font of a family at a size in a unit. A family that cannot be found is replaced by the
// shared generic sans-serif family, which the font then uses without owning it.
class TGIS_GdipFont : public TGIS_GdipObject {
 public:
  TGIS_GdipFont(const std::string& _familyName, float _emSize, int _style, TGIS_GdipUnit _unit);

  TGIS_GdipFontFamily* FontFamily() const { return oFontFamily; }
  bool OwnsFontFamily() const { return fontFamily_created; }
  // Line spacing in pixels on the graphics' resolution (96 without graphics).
  float GetHeight(const TGIS_GdipGraphics* _graphics);
  TGIS_GdipStatus GetLastStatus() { return TakeLastStatus(); }

  float EmSize() const { return emSize; }
  int Style() const { return style; }
  // The Qt font for a target of the given resolution; nullopt without native font.
  std::optional<QFont> QtFont(float dpi) const;

 private:
  bool MakeFont(TGIS_GdipFontFamily* family);

  std::unique_ptr<TGIS_GdipFontFamily> ownedFamily;
  TGIS_GdipFontFamily* oFontFamily = nullptr;
  bool fontFamily_created = false;
  bool nativeFont = false;
  float emSize = 0;
  int style = 0;
  TGIS_GdipUnit unit = gisGdipUnitPoint;
};
