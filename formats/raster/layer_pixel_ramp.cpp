// Colours of grid values (altitude zones, the grey ramp and hill shading), the mapping of single
// colours and values through the corrections, and the histogram behind equalisation.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_arith.h"
#include "foundation/color_non_zero.h"
#include "foundation/number_text.h"
#include "foundation/tokenizer.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "styling/style_value_texts.h"

namespace {

// A finite number, or nothing for text that is none (an altitude zone stops reading there).
bool ReadZoneNumber(const std::string& _text, double& _value) {
  try {
    // Infinity or NaN is stored in _value before the check refuses it, so callers may use _value
    // only after true.
    _value = GisStrToFloatTolerant(_text);
  } catch (const std::exception&) {
    return false;
  }
  return std::isfinite(_value);
}

// With _replace the factor becomes the lightness itself, otherwise it multiplies the colour's own.
// Both are held to 0..1: lightness 0.9 times 1.2 ends at 1, not 1.08.
uint32_t WithLightness(uint32_t _raster, double _factor, bool _replace) {
  double h = 0, s = 0, l = 0;
  GisColorToHSL(TGIS_PixelBGR::FromRasterRGB(_raster).ToColor(), h, s, l);
  l = std::clamp(_replace ? _factor : l * _factor, 0.0, 1.0);
  return GisColorNonZero(TGIS_PixelBGR::FromColor(GisHSLToColor(h, s, l)).ToRasterRGB());
}

// Only its lack of saturation matters, because the ramp replaces the lightness.
constexpr uint32_t kRampGrey = 0x808080;

}  // namespace

// Rebuilds the zones in the order of their lines, which GetColorRamp depends on. An empty list
// leaves the histogram and mapping flags alone.
void TGIS_LayerPixel::PrepareAltitudeMapZones() {
  const styling::ZoneList& zones = GetParams().Pixel().AltitudeMapZones();
  altitudeZones.clear();
  if (zones.Count() == 0) return;
  isHistogram = false;
  isColorMapping = true;
  // Widens each upper limit by a sliver of the height range, so a value that passes it only by
  // rounding still belongs to the zone.
  const float e = (FMaxZ - FMinZ) * 1e-13f;
  altitudeZones.reserve(zones.Strings().size());
  TGIS_Tokenizer tokens;
  for (const std::string& line : zones.Strings()) {
    TGIS_AltitudeZone zone;
    tokens.ExecuteEx(line);
    const auto& parts = tokens.Result();
    double value = 0;
    // Reading stops at the first part that is no number, and the remaining fields keep their
    // defaults. The zone is stored even so.
    if (!parts.empty() && ReadZoneNumber(parts[0], value)) {
      zone.MinVal = value;
      if (parts.size() > 1 && ReadZoneNumber(parts[1], value)) {
        zone.MaxVal = value + e;
        if (parts.size() > 2) zone.RGB = GisTextToColor(parts[2], 0);
      }
    }
    altitudeZones.push_back(zone);
  }
}

uint32_t TGIS_LayerPixel::GetColorRamp(double _val) {
  if (isColorMapping && !altitudeZones.empty()) {
    const TGIS_AltitudeZone* zone = nullptr;
    // The first match wins: with zones 0..100 and 100..200, the value 100 takes the colour of
    // whichever is listed first.
    for (const TGIS_AltitudeZone& z : altitudeZones)
      if (z.MinVal <= _val && _val <= z.MaxVal) {
        zone = &z;
        break;
      }
    // A value in no zone takes the last listed zone if it reaches that zone's upper limit,
    // otherwise the first; a gap between two zones therefore shows the first zone's colour.
    if (!zone)
      zone = _val >= altitudeZones.back().MaxVal ? &altitudeZones.back() : &altitudeZones[0];
    const uint32_t colour = TGIS_PixelBGR::FromColor(zone->RGB).ToRasterRGB();
    return isShadow ? ShadeColor(colour, _val) : colour;
  }
  // A flat grid has no range to divide by.
  if (FMaxZ == FMinZ) return colorNoData;
  // Shading darkens or lightens the value's own grey: shading one fixed grey would draw every
  // height of a relief alike, telling only slopes apart.
  const double lightness = (_val - FMinZ) / (static_cast<double>(FMaxZ) - FMinZ) * 4 / 5 + 0.2;
  // Lightness runs from 0.2 at FMinZ to 1.0 at FMaxZ, so in a range of 0 to 100 the value 50 gives
  // 0.6. WithLightness clamps values beyond the range.
  const uint32_t grey = WithLightness(kRampGrey, lightness, true);
  return isShadow ? ShadeColor(grey, _val) : grey;
}

// Keeps the previous value and a smoothed slope in prevShadow between calls, so the result depends
// on the order in which values arrive; neighbours must be passed one after another.
uint32_t TGIS_LayerPixel::ShadeColor(uint32_t _color, double _val) {
  double& previous = prevShadow[0];
  double& slope = prevShadow[1];
  const double noData = FNoDataValue;
  if (_val == noData) {
    // Forgets the slope, so that shading starts again after a gap instead of taking the gap for a
    // cliff.
    slope = noData;
    previous = _val;
    return _color;
  }
  double b = 0;
  if (previous != noData) {
    // Two thirds of the old slope plus a third of the new rise. After a gap, 10, 13, 16, 19 give
    // slopes 0, 0, 1 and about 1.67: the first value only sets previous, the second only starts
    // the slope.
    b = slope == noData ? 0 : slope * 2 / 3 + (_val - previous) / 3;
    slope = b;
  }
  previous = _val;
  const double angle = std::atan2(b, sizeShadow) * 180 / std::numbers::pi;
  // Level ground gets the factor 0.8. A rise of 45 degrees gives 0.5 + 0.8 = 1.3; falls weigh half
  // as much again, so -45 degrees gives -0.75 + 0.8 = 0.05, and steeper ones soon stop at 0.
  const double f = b > 0 ? angle / 90 : b < 0 ? angle / 90 * 3 / 2 : 0;
  return WithLightness(_color, std::max(f + 0.8, 0.0), false);
}

TGIS_Color TGIS_LayerPixel::MapGridValue(TGIS_ParamsSectionPixel& _params, float _val) {
  // A single value has no neighbour to take a slope from.
  SetShadow(false);
  return TGIS_PixelBGR::FromRasterRGB(MapColorValue(_params, GetColorRamp(_val))).ToColor();
}

// Sets up the tables and flags for _params on the layer itself before mapping, so those flags stay
// changed after the call.
uint32_t TGIS_LayerPixel::MapColorValue(TGIS_ParamsSectionPixel& _params, uint32_t _color) {
  TGIS_ParamsPixel& pixel = _params.Pixel();
  if (FIsGridImage) PrepareAltitudeMapZones();
  const bool transparency =
      pixel.TransparentZones().Count() > 0 || internalTransparentColor.Reserved == 255;
  makeGrayMap = pixel.GrayMapZones().Count() > 0;
  const bool fullRGB = pixel.FullRGBMapZones().Count() > 0;
  if (fullRGB) PrepareFullRGBMap();
  makeRGBMap = pixel.RedMapZones().Count() > 0 || pixel.GreenMapZones().Count() > 0 ||
               pixel.BlueMapZones().Count() > 0 || pixel.Red() != 0 || pixel.Blue() != 0 ||
               pixel.Green() != 0 || pixel.Brightness() != 0 || pixel.Contrast() != 0;
  const bool any =
      transparency || makeRGBMap || pixel.Inversion() || pixel.Histogram() || pixel.GrayScale();
  // Skipped while isHistogram stands; CountHistogram and PrepareAltitudeMapZones clear it and so
  // cause a new preparation here.
  if (pixel.Histogram() && !isHistogram) PrepareHistogram();
  if (any) PrepareCorrections();
  // The no-data colour of a grid (0) never rebuilds the tables, so the call of the transparency
  // tables themselves does not recurse.
  if (transparency && _color != 0) PrepareTransparency();

  const TGIS_PixelBGR p = TGIS_PixelBGR::FromRasterRGB(_color);
  uint8_t bytes[3] = {p.B, p.G, p.R};
  // Grey scale takes the place of the corrections and is not combined with them.
  if (pixel.GrayScale())
    ApplyGrayScale(bytes, 3);
  else if (any)
    ApplyCorrection(bytes, 3);
  if (fullRGB) ApplyFullRGBMap(bytes, 3);
  return TGIS_PixelBGR{bytes[0], bytes[1], bytes[2]}.ToRasterRGB();
}

void TGIS_LayerPixel::CountHistogram(double _fraction) {
  Alive();
  hisRed.fill(0);
  hisGreen.fill(0);
  hisBlue.fill(0);
  hisGray.fill(0);
  isHistogram = false;
  isBasicHistogram = false;
  // A negative fraction asks for 200 rows, and fractions above 1 count as 1: 0.1 of 3000 rows
  // gives 300. The next line keeps small pictures within their height.
  int32_t rows = _fraction < 0 ? 200 : raster::Trunc(baseCellHeight * std::min(_fraction, 1.0));
  rows = std::min(rows, baseCellHeight);
  const double z = SetFileScale(rows, baseCellHeight);
  StartAreaRead(
      {0, 0, raster::Trunc((baseCellWidth - 1) * z), raster::Trunc((baseCellHeight - 1) * z)});
  if (getLineFunc && intLineWidth > 0) {
    std::vector<uint8_t> line(static_cast<size_t>(intLineWidth));
    Alive();
    const int32_t bytes = std::min(raster::Trunc(intLineWidth * z), intLineWidth);
    // Spreads the taken rows evenly. With both heights 1000 and 200 rows wanted, row 0 is taken at
    // once, then each step adds 200 and the sum reaches 1000 again at row 5.
    int64_t acc = FCellHeight;
    int32_t taken = 0;
    for (int64_t d = 0; taken < rows && rows > 0; ++d) {
      if (acc >= baseCellHeight) {
        // d counts rows at full size; z turns it into a row at the scale the file is read in.
        const int32_t row = raster::Trunc(static_cast<double>(d) * z);
        if (row >= FCellHeight) break;
        SetShadow(GetParams().Pixel().GridShadow(), row);
        const int32_t read = getLineFunc(line.data(), row, 0, bytes);
        AddLineToHistogram(line.data(), std::clamp(read, 0, bytes));
        acc -= baseCellHeight;
        ++taken;
      }
      acc += rows;
    }
  }
  isBasicHistogram = true;
}

// Adds to the three colour counts, leaving out transparent pixels and an incomplete pixel at the
// end.
void TGIS_LayerPixel::AddLineToHistogram(const uint8_t* _buffer, int64_t _bytes) {
  for (int64_t i = 0; i + 3 <= _bytes; i += 3) {
    const TGIS_PixelBGR p{_buffer[i], _buffer[i + 1], _buffer[i + 2]};
    if (IsTransparent(p)) continue;
    ++hisBlue[p.B];
    ++hisGreen[p.G];
    ++hisRed[p.R];
  }
  // Recomputed from the running totals, so repeated calls do not add up twice. It weighs the
  // channel counts of a level: 100 red, 200 green and 0 blue give 35 + 90 = 125.
  for (size_t i = 0; i < 256; ++i)
    hisGray[i] = static_cast<int64_t>(
        std::nearbyint(0.35 * hisRed[i] + 0.45 * hisGreen[i] + 0.2 * hisBlue[i]));
}

// Copies from whichever layer has counts to the other. If both have them, this layer's replace
// those of _other.
void TGIS_LayerPixel::ShareHistogram(TGIS_LayerPixel& _other) {
  if (!isBasicHistogram && !_other.isBasicHistogram) return;
  TGIS_LayerPixel& from = isBasicHistogram ? *this : _other;
  TGIS_LayerPixel& to = isBasicHistogram ? _other : *this;
  to.hisRed = from.hisRed;
  to.hisGreen = from.hisGreen;
  to.hisBlue = from.hisBlue;
  to.hisGray = from.hisGray;
  // Only the raw counts are marked as present; the receiver's isHistogram stays as it was.
  to.isBasicHistogram = true;
}
