#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gdi/graphic.h"
#include "styling/symbol_abstract.h"

// A raster picture (PNG, JPEG, BMP, ICO) or a metafile (EMF, WMF) scaled so that its height is
// the style's size and turned about its anchor. Its name is the path, optionally followed by "?"
// and a transparency flag. A metafile is played at the symbol's size: sharp when enlarged, and
// leaving the ground alone wherever it draws nothing.
class TGIS_SymbolPicture : public TGIS_SymbolAbstract {
 public:
  // From the file the name gives; raises when it cannot be loaded (or when the program installed
  // no picture hooks, styling/picture_hooks.h).
  explicit TGIS_SymbolPicture(const std::string& _name);
  // From a picture held in memory, the name only naming it and giving its kind: a name whose
  // extension is not a picture kind gives a symbol without a picture, which draws nothing.
  // Raises when the picture does not decode.
  TGIS_SymbolPicture(const std::string& _name, std::span<const std::uint8_t> _stream);

  // Nil when the symbol has no picture.
  const platform::gdi::Graphic* Picture() const { return FPicture.get(); }
  bool Transparent() const { return FTransparent; }

  void Draw(int32_t _x, int32_t _y) override;

 protected:
  int32_t ExtentWidth() override;
  int32_t ExtentHeight() override;

 private:
  std::shared_ptr<const platform::gdi::Graphic> FPicture;
  bool FTransparent = false;
};
