/*
 * Loads a picture through the installed hooks and hands it to the device scaled and turned. The
 * constructors make the name absolute, split off the flag after "?" and record the picture's own
 * height, while the extents multiply the picture's sides by the inherited scale. Draw relies on
 * the inherited size, offset, angle and canvas being set before it is called.
 */
#include "styling/symbol_picture.h"

#include <cmath>

#include "drawing/gis_gdi.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/tokenizer.h"
#include "styling/picture_hooks.h"
#include "styling/style_value_texts.h"

namespace {

// The path and the transparency flag of a picture symbol's name.
struct PictureName {
  std::string path;
  // Unset when the name has no "?" part; the loader receives that as no value, distinct from
  // false.
  std::optional<std::string> flag;
};

PictureName SplitName(const std::string& _name) {
  TGIS_Tokenizer tokens;
  tokens.Execute(_name, "?", true);
  PictureName result;
  if (!tokens.Result().empty()) result.path = tokens.Result()[0];
  if (tokens.Result().size() > 1) result.flag = tokens.Result()[1];
  return result;
}

bool IsStreamPictureKind(const std::string& _path) {
  const std::string ext = foundation::UnicodeUpperCase(GisExtractExt(_path));
  return ext == ".BMP" || ext == ".WMF" || ext == ".EMF" || ext == ".ICO" || ext == ".JPG" ||
         ext == ".PNG";
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInt(double _value) { return static_cast<int32_t>(std::nearbyint(_value)); }

// The picture hooks, or "0001" when the program installed none: decoding pictures is the
// drawing layer's work.
styling::PictureHooks PictureMaker() {
  // Both hooks are required, even though each constructor calls just one.
  styling::PictureHooks hooks = styling::InstalledPictureHooks();
  if (!hooks.LoadSymbolFromFile || !hooks.LoadSymbolFromStream)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED), "TGIS_SymbolPicture", 0);
  return hooks;
}

std::optional<bool> TransparencyOf(const PictureName& _name) {
  if (!_name.flag) return std::nullopt;
  return GisTextToBoolean(*_name.flag, true);
}

}  // namespace

TGIS_SymbolPicture::TGIS_SymbolPicture(const std::string& _name)
    : TGIS_SymbolAbstract(GisAbsolutePath(std::string(), _name)) {
  FIsFileBased = true;
  const PictureName name = SplitName(FName);
  FPicture = PictureMaker().LoadSymbolFromFile(name.path, TransparencyOf(name));
  symHeight = FPicture ? FPicture->Height() : 0;
}

TGIS_SymbolPicture::TGIS_SymbolPicture(const std::string& _name,
                                       std::span<const std::uint8_t> _stream)
    : TGIS_SymbolAbstract(GisAbsolutePath(std::string(), _name)) {
  const PictureName name = SplitName(FName);
  // Checked before the hooks are asked for, so such a name does not raise even when none are
  // installed.
  if (!IsStreamPictureKind(name.path)) return;
  FPicture = PictureMaker().LoadSymbolFromStream(_stream, TransparencyOf(name));
  FTransparent = name.flag.has_value();
  symHeight = FPicture ? FPicture->Height() : 0;
}

int32_t TGIS_SymbolPicture::ExtentWidth() {
  return FPicture ? RoundToInt(FPicture->Width() * symScale) : 0;
}

int32_t TGIS_SymbolPicture::ExtentHeight() {
  return FPicture ? RoundToInt(FPicture->Height() * symScale) : 0;
}

void TGIS_SymbolPicture::Draw(int32_t _x, int32_t _y) {
  // Without a picture there is nothing to hand to the device.
  if (symSize < 1 || !FPicture || !symCanvas) return;
  // The half is an integer: with _x 100, FWidth 15 and no offset the picture spans 93 to 108,
  // keeping its full width.
  const int32_t left = _x - FWidth / 2 + symOffset.X;
  const int32_t top = _y - FHeight / 2 + symOffset.Y;
  const TRect rect{left, top, left + FWidth, top + FHeight};
  // The device turns about its origin; this shift turns the picture about its anchor instead.
  const int32_t dx = -RoundToInt(_x * symCos - _y * symSin - _x);
  // A quarter turn (cosine 0, sine 1) carries the anchor (100, 40) to (-40, 100); dx 140 and dy
  // -60 bring it back.
  const int32_t dy = -RoundToInt(_x * symSin + _y * symCos - _y);
  symCanvas->DrawSymbol(rect, FPicture.get(), FTransparent, symFullRot, dx, dy);
}
