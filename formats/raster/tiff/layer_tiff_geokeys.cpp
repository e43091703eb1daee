// The GeoTIFF key directory of a page: its keys listed in the information text, and the
// coordinate system they name or define.

#include <cmath>

#include "formats/raster/tiff/geotiff_keys.h"
#include "formats/raster/tiff/geotiff_projection_keys.h"
#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/code_page.h"
#include "foundation/number_text.h"

namespace {

// Values listed of a model tag, and values of the parameter tags read.
constexpr size_t kMaxListedValues = 1024;
// Room for 65535 groups of four numbers, 262140 in all; the directory's header takes one group,
// which leaves 65534 keys at most.
constexpr size_t kMaxParams = 65535 * 4;

}  // namespace

// Fills the GeoTIFF part of the information text and, in the same pass, gathers the key values
// that SystemOfKeys turns into a coordinate system. ReadPage calls it before ReadModelPlacement,
// which needs pixelIsPoint for its half-pixel shift, and before BuildFileInfo, which appends the
// text.
void TGIS_LayerTIFF::ReadGeoKeys() {
  using namespace formats::tiff;
  // Both results are reset before any return, so a page without keys does not keep those of the
  // page read before it.
  FFileInfoGeoTIFF.clear();
  pixelIsPoint = false;
  std::string& info = FFileInfoGeoTIFF;
  const bool hasDirectory = FindTag(kTagGeoKeyDirectory) >= 0;
  if (hasDirectory) info += "\r\n\r\nGEOTIFF:";
  // A tag the page lacks adds no line at all.
  const auto listDoubles = [&](uint16_t _tag, const char* _label) {
    if (FindTag(_tag) < 0) return;
    info += std::string("\r\n") + _label + " =";
    for (double v : TagDoubles(_tag, kMaxListedValues)) info += " " + GisFloatToDotStr(v);
  };
  listDoubles(kTagModelTiepoint, "ModelTiePointTag");
  listDoubles(kTagModelTransformation, "ModelTransformationTag");
  listDoubles(kTagModelPixelScale, "ModelPixelScaleTag");
  // The model tags above are listed even for a page without a directory; only the keys need one.
  if (!hasDirectory) return;

  const std::vector<uint64_t> dir = TagNumbers(kTagGeoKeyDirectory, kMaxParams);
  const std::vector<double> doubles = TagDoubles(kTagGeoDoubleParams, kMaxParams);
  std::vector<uint8_t> ascii = TagBytes(kTagGeoAsciiParams, kMaxParams);
  // The text ends at its first zero byte, and the range check of the text keys measures against
  // this shortened length.
  for (size_t i = 0; i < ascii.size(); ++i)
    if (ascii[i] == 0) {
      ascii.resize(i);
      break;
    }
  // The first four numbers are the directory's header; with nothing after them there is no key,
  // and SetCS is not called.
  if (dir.size() <= 4) return;

  GeoKeyValues k;
  // The first number of a definition that no formula can use, and the first key whose value
  // lies outside its parameter tag: either refuses the system whole, as a key read at a default
  // in its place would move the picture.
  std::string unusableKey;
  std::string damagedKey;
  // The length read sets the end, not the header's key count. An incomplete last group is ignored:
  // of 11 numbers only 4 to 7 make a key.
  for (size_t i = 4; i + 3 < dir.size(); i += 4) {
    const int id = static_cast<int>(dir[i]);
    const uint64_t count = dir[i + 2];
    const uint64_t value = dir[i + 3];
    if (id == 0 || id == kGeogAzimuthUnits) continue;
    const KeyInfo* key = FindGeoKey(id);
    if (!key) {
      info += "\r\nUnknown = " + std::to_string(id);
      continue;
    }
    std::string text;
    if (key->kind == KeyKind::Short) {
      text = std::to_string(value);
    } else if (key->kind == KeyKind::SignedShort) {
      // Directory numbers arrive unsigned, so a stored 65535 is listed as -1.
      text = std::to_string(static_cast<int16_t>(value));
    } else if (key->kind == KeyKind::Double) {
      // For this kind the value is an index into the doubles. A key pointing outside them is
      // neither listed nor stored, and the loop goes on so that the remaining keys still reach the
      // text.
      if (value >= doubles.size()) {
        if (damagedKey.empty())
          damagedKey = std::string(key->label) + " points at value " + std::to_string(value) +
                       " of GeoDoubleParams, which holds " + std::to_string(doubles.size());
        continue;
      }
      k.doubles[id] = doubles[value];
      text = GisFloatToDotStr(doubles[value]);
      if (!std::isfinite(doubles[value]) && unusableKey.empty())
        unusableKey = std::string(key->label) + " " + text;
    } else {
      // The value is compared first because the subtraction is unsigned and would wrap. The count
      // includes a closing separator, which may be absent: with 10 characters and value 4, a count
      // of 7 passes and 8 does not.
      if (count < 1 || value > ascii.size() || count - 1 > ascii.size() - value) {
        if (damagedKey.empty())
          damagedKey = std::string(key->label) + " points at characters " + std::to_string(value) +
                       " to " + std::to_string(value + count) + " of GeoAsciiParams, which holds " +
                       std::to_string(ascii.size());
        continue;
      }
      const std::vector<uint8_t> part(
          ascii.begin() + static_cast<std::ptrdiff_t>(value),
          ascii.begin() + static_cast<std::ptrdiff_t>(value + count - 1));
      text = GisAnsiBytesToStr(part);
      // The citation is kept as written for the coordinate system; only the listed text is folded
      // to one line.
      if (id == kPCSCitation) k.pcsCitation = text;
      text = OneLine(text);
    }
    info += std::string("\r\n") + key->label + " = " + text;
    const int code = static_cast<int>(value);
    switch (id) {
      case kGTModelType:
        k.modelType = code;
        break;
      case kGTRasterType:
        pixelIsPoint = code == kRasterPixelIsPoint;
        break;
      case kGeographicType:
        k.geographic = code;
        break;
      case kGeogGeodeticDatum:
        k.datum = code;
        break;
      case kGeogPrimeMeridian:
        k.primeMeridian = code;
        // The flag tells a key that is present from a member still at its default. If a key is
        // repeated, its last value wins.
        k.primeMeridianKey = true;
        break;
      case kGeogAngularUnits:
        k.angularUnit = code;
        k.angularUnitKey = true;
        break;
      case kGeogEllipsoid:
        k.ellipsoid = code;
        break;
      case kProjectedCSType:
        k.projected = code;
        break;
      case kProjection:
        k.projection = code;
        break;
      case kProjCoordTrans:
        k.coordTrans = code;
        break;
      case kProjLinearUnits:
        k.linearUnit = code;
        k.linearUnitKey = true;
        break;
      default:
        break;
    }
    // A user-defined transformation is one this reader cannot build: the rest is not read.
    if (id == kProjCoordTrans && code == kUserDefined) {
      RefuseGeoKeys("a user-defined coordinate transformation (ProjCoordTransGeoKey 32767)");
      return;
    }
  }
  // Damaged keys are reported first: they were left out of k, so the check for missing parameters
  // could otherwise blame their absence.
  if (!damagedKey.empty()) {
    RefuseGeoKeys("the key " + damagedKey);
    return;
  }
  if (!unusableKey.empty()) {
    RefuseGeoKeys("the key " + unusableKey + ", which no formula can use");
    return;
  }
  if (const std::string missing = MissingParameterKey(k); !missing.empty()) {
    RefuseGeoKeys("the transformation's " + missing + " is missing");
    return;
  }
  SetCS(SystemOfKeys(k));
}
