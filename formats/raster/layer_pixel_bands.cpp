// Band mapping, transparency tables and colour corrections of a pixel layer. Every correction is
// a lookup in a 256-entry table per channel, built once per PrepareBands, so lines of any length
// are corrected without arithmetic per pixel.

#include <algorithm>
#include <array>
#include <string>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/pixel_zones.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "viewer/viewer.h"

namespace {

// Turns a layer's pixel settings into flags and lookup tables, then runs rows of blue, green, red
// bytes through them. PrepareBands is the entry point: it settles which band feeds which channel,
// sets the flags and builds the tables they call for, so it has to run before a row is corrected.
// The tables share corRGB, which PrepareCorrections fills from inversion, equalisation and colour
// maps, and which ApplyGrayScale, ApplyCorrection and GridLineToColors read. PrepareTransparency
// passes its zone colours through CorrectPixel, so its masks depend on those tables and are
// rebuilt after them.
constexpr TGIS_PixelBGR Grey(int32_t _i) {
  const auto v = static_cast<uint8_t>(_i);
  return {v, v, v};
}

// Hands the visitor a copy of each pixel and writes it back afterwards. Bytes after the last whole
// pixel stay untouched: a length of 8 visits two pixels and leaves two bytes.
template <typename Visit>
void ForPixels(uint8_t* _buffer, int64_t _bytes, Visit _visit) {
  for (int64_t i = 0; i + 3 <= _bytes; i += 3) {
    TGIS_PixelBGR p{_buffer[i], _buffer[i + 1], _buffer[i + 2]};
    _visit(p);
    _buffer[i] = p.B;
    _buffer[i + 1] = p.G;
    _buffer[i + 2] = p.R;
  }
}

}  // namespace

// Does nothing without a viewer, so flags and tables keep their former state. It also writes to
// the settings: a grid band of 0 or above FBandsCount becomes 1, and GridNoValue follows
// FNoDataValue. Flags come before the tables that test them.
void TGIS_LayerPixel::PrepareBands() {
  if (!FViewer) return;
  TGIS_ParamsPixel& pixel = GetParams().Pixel();

  // An alpha band of -1 switches alpha off, 0 leaves the choice to defaultPartialTransparent, and
  // other values switch it on.
  isPartialTransparent = pixel.AlphaBand() == -1  ? false
                         : pixel.AlphaBand() == 0 ? defaultPartialTransparent
                                                  : true;
  isEffectivePartialTransparent = FViewer->CachedPaint() && isPartialTransparent;

  int32_t bandless = 0;
  if (!FIsGridImage && pixel.GridBand() > 0) FIsGridImage = true;
  if (FIsGridImage) {
    if (pixel.GridBand() == -1)
      bandless = 3;
    else if (pixel.GridBand() == 0 || pixel.GridBand() > FBandsCount)
      pixel.SetGridBand(1);
    if (FGridBand == 0) FGridBand = pixel.GridBand();
    bandsMap[0] = 0;
    bandsMap[1] = 1;
    bandsMap[2] = 2;
  } else {
    // Settings count bands from 1, bandsMap from 0. A setting of 0 means the channel's own band,
    // and a negative one means no band, which is counted in bandless.
    const int32_t given[3] = {pixel.RedBand(), pixel.GreenBand(), pixel.BlueBand()};
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t b = given[c];
      if (b > 0) {
        bandsMap[static_cast<size_t>(c)] = b - 1;
      } else if (b == 0) {
        bandsMap[static_cast<size_t>(c)] = c;
      } else {
        bandsMap[static_cast<size_t>(c)] = 0;
        ++bandless;
      }
    }
    const int32_t alpha = pixel.AlphaBand();
    bandsMap[3] = alpha > 0 ? alpha - 1 : alpha == 0 ? 3 : 0;
  }
  // Taken before bandsMap is reset to identity below, so these one-based numbers still tell which
  // bands were asked for.
  iRedBand = bandsMap[0] + 1;
  iGreenBand = bandsMap[1] + 1;
  iBlueBand = bandsMap[2] + 1;
  iAlphaBand = bandsMap[3] + 1;

  if (FBandsCount > 3) {
    // With more than three bands the choice stays in bandsMap and the byte order is left alone;
    // with three or fewer it moves into bandsIdxReMapArray and bandsMap becomes identity.
    bandsIdxReMapArray = {0, 1, 2, 3};
  } else {
    // A row of at most three bands arrives as blue, green, red bytes, while bandsMap counts
    // bands and channels from red: output byte k (0 blue) of channel 2 - k takes the byte of
    // its band. A band the source does not have shows the channel's own.
    for (int32_t k = 0; k < 3; ++k) {
      // With red, green and blue set to bands 3, 2 and 1, bandsMap is 2, 1, 0. Output byte 0 is
      // channel 2, whose band 0 lies in byte 2; byte 2 likewise takes byte 0, so red and blue
      // swap.
      const int32_t channel = 2 - k;
      int32_t band = bandsMap[static_cast<size_t>(channel)];
      if (band < 0 || band > 2) band = channel;
      bandsIdxReMapArray[static_cast<size_t>(k)] = 2 - band;
    }
    bandsIdxReMapArray[3] = 3;
    bandsMap = {0, 1, 2, 3};
  }

  // With no band for any channel the row comes out black (BandRemap marks the channels absent), so
  // black becomes the key colour unless a key is already set.
  if (bandless >= 3) {
    if (internalTransparentColor.Reserved != 255) internalTransparentColor = {0, 0, 0, 255};
    if (!makeTransparent) {
      PrepareTransparency();
      makeTransparent = true;
    }
  }
  // Cleared while corRGB may still hold the previous settings: CorrectPixel then skips
  // ApplyCorrection until the flag is worked out again below.
  makeSomeCorrection = false;

  if (FIsGridImage) {
    if (FGridBand > 0) bandsMap[0] = bandsMap[1] = bandsMap[2] = FGridBand - 1;
  } else if (pixel.GridBand() > 0) {
    if (pixel.GridBand() > FBandsCount) pixel.SetGridBand(1);
    FGridBand = pixel.GridBand();
    FIsGridImage = true;
    bandsIdxReMapArray[0] = 0;
    bandsMap[0] = bandsMap[1] = bandsMap[2] = FGridBand - 1;
  }
  FGridBand = pixel.GridBand();
  if (FIsGridImage) PrepareAltitudeMapZones();

  // A Reserved of 255 marks the key colour as set. Transparent zones ask for the masks in every
  // case; the key, alpha and grid do so only while isEffectivePartialTransparent is false.
  const bool keyInUse = internalTransparentColor.Reserved == 255;
  // A grid's no-data cells are never painted: its mask is ready before the first row that holds
  // one is read (found only then, the rows drawn before it painted their no-data black).
  makeTransparent = pixel.TransparentZones().Count() > 0 ||
                    ((keyInUse || isPartialTransparent) && !isEffectivePartialTransparent) ||
                    (FIsGridImage && !isEffectivePartialTransparent);
  makeGrayMap = pixel.GrayMapZones().Count() > 0;
  makeRedMap = pixel.RedMapZones().Count() > 0;
  makeGreenMap = pixel.GreenMapZones().Count() > 0;
  makeBlueMap = pixel.BlueMapZones().Count() > 0;
  makeFullRGBMap = pixel.FullRGBMapZones().Count() > 0;
  if (makeTransparent && !isBasicHistogram) PrepareTransparency();
  if (pixel.Histogram() && !isBasicHistogram && !isFromNet) PrepareHistogram();
  if (makeFullRGBMap) PrepareFullRGBMap();
  makeRGBMap = makeRedMap || makeGreenMap || makeBlueMap || pixel.Red() != 0 || pixel.Blue() != 0 ||
               pixel.Green() != 0 || pixel.Brightness() != 0 || pixel.Contrast() != 0;
  // Transparency counts as a correction even when colours stay as they are, so that corRGB is
  // rebuilt for the rows and zone colours passed through it. The full RGB map is left out because
  // it is applied under its own flag.
  makeSomeCorrection =
      makeTransparent || makeRGBMap || pixel.Inversion() || pixel.Histogram() || pixel.GrayScale();
  // Has to precede PrepareCorrections, because EqualizeHistogram reads isInverted to decide
  // whether to flip its table.
  if (isInverted != pixel.Inversion()) {
    isHistogram = false;
    isInverted = pixel.Inversion();
  }
  if (makeSomeCorrection) PrepareCorrections();

  if (FIsGridImage) {
    // A grid that is not native takes its cell values from single bytes (GridLineToColors), so an
    // empty height range is widened to what a byte can hold.
    if (FMinZ == FMaxZ && !FIsNativeGridImage) {
      FMinZ = 0;
      FMaxZ = 255;
    }
    if (static_cast<double>(FNoDataValue) != pixel.GridNoValue())
      pixel.SetGridNoValue(FNoDataValue);
    if (!FIsNativeGridImage && iGridBand == 0 && FBandsCount < 3)
      bandsIdxMapArray[0] = bandsIdxMapArray[1] = bandsIdxMapArray[2] = 0;
  }
  // Last, so that the tables rest on the final corrections.
  if (makeTransparent) PrepareTransparency();
}

// Takes the same steps in the same order as CorrectBandRow, so a zone or key colour ends up where
// a row pixel of that colour does. Grey scale replaces ApplyCorrection rather than following it,
// since ApplyGrayScale looks up corRGB itself.
void TGIS_LayerPixel::CorrectPixel(TGIS_PixelBGR& _pixel) const {
  uint8_t bytes[3] = {_pixel.B, _pixel.G, _pixel.R};
  if (GetParams().Pixel().GrayScale())
    ApplyGrayScale(bytes, 3);
  else if (makeSomeCorrection)
    ApplyCorrection(bytes, 3);
  if (makeFullRGBMap) ApplyFullRGBMap(bytes, 3);
  _pixel = {bytes[0], bytes[1], bytes[2]};
}

// Gives each zone one bit, set in the red, green and blue tables at the values the zone spans. A
// colour lies in a zone when its three entries share that zone's bit. The lowest bit is kept for a
// grid's no-data colour, so zones start at the second.
void TGIS_LayerPixel::PrepareTransparency() {
  redTransp.fill(0);
  greenTransp.fill(0);
  blueTransp.fill(0);
  uint64_t bit = 1;
  if (FIsGridImage) {
    const TGIS_PixelBGR c = TGIS_PixelBGR::FromRasterRGB(MapColorValue(GetParams(), colorNoData));
    redTransp[c.R] = greenTransp[c.G] = blueTransp[c.B] = 1;
  }
  const auto mark = [&](TGIS_PixelBGR _p, TGIS_PixelBGR _q, uint64_t _bit) {
    const auto fill = [&](TGIS_TranspTable& _table, uint8_t _a, uint8_t _b) {
      // Zero is raised to 1 to agree with LiftZeroColours, so a span of 0 to 4 marks 1 to 4. The
      // ends may come in either order, and the counter is wider than a byte because a byte could
      // never pass 255 to end the loop.
      const uint8_t a = std::max<uint8_t>(_a, 1);
      const uint8_t b = std::max<uint8_t>(_b, 1);
      for (int32_t v = std::min(a, b); v <= std::max(a, b); ++v)
        _table[static_cast<size_t>(v)] |= _bit;
    };
    fill(redTransp, _p.R, _q.R);
    fill(greenTransp, _p.G, _q.G);
    fill(blueTransp, _p.B, _q.B);
  };
  for (const std::string& line : GetParams().Pixel().TransparentZones().Strings()) {
    bit <<= 1;  // after 63 zones the bit is 0 and marks nothing
    std::array<uint32_t, 4> values{};
    ParseColorList(line, values, 3);
    const uint32_t p = values[0];
    const uint32_t q = values[1];
    // The black end of a range also covers true black.
    if ((p == 0x010101u || q == 0x010101u) && p != q) {
      // A zone from 010101 to 050505 thus marks entry 0 besides 1 to 5 when no correction applies,
      // while a zone of 010101 alone leaves entry 0 unmarked.
      redTransp[0] |= bit;
      greenTransp[0] |= bit;
      blueTransp[0] |= bit;
    }
    TGIS_PixelBGR from = TGIS_PixelBGR::FromRasterRGB(p);
    TGIS_PixelBGR to = TGIS_PixelBGR::FromRasterRGB(q);
    // Zones are given in source colours but tested against corrected ones. Under inversion a span
    // of 10 to 20 becomes 245 to 235, which mark accepts in that order.
    CorrectPixel(from);
    CorrectPixel(to);
    mark(from, to, bit);
  }
  if (internalTransparentColor.Reserved == 255) {
    bit <<= 1;
    TGIS_PixelBGR k{internalTransparentColor.Blue, internalTransparentColor.Green,
                    internalTransparentColor.Red};
    CorrectPixel(k);
    // The key marks one exact value per channel without raising zero, so a key that is black after
    // correction marks entry 0.
    redTransp[k.R] |= bit;
    greenTransp[k.G] |= bit;
    blueTransp[k.B] |= bit;
  }
}

void TGIS_LayerPixel::ResetCorrection() {
  const bool inversion = GetParams().Pixel().Inversion();
  for (int32_t i = 0; i < 256; ++i) corRGB[static_cast<size_t>(i)] = Grey(inversion ? 255 - i : i);
}

// The order counts: ResetCorrection and EqualizeHistogram overwrite corRGB, whereas PrepareRGBMap
// looks its entries up and builds on them.
void TGIS_LayerPixel::PrepareCorrections() {
  const TGIS_ParamsPixel& pixel = GetParams().Pixel();
  ResetCorrection();
  if (pixel.Histogram() && isBasicHistogram) EqualizeHistogram();
  if (makeRGBMap) PrepareRGBMap();
  if (pixel.GrayScale()) PrepareGrayWeights();
  if (makeGrayMap && (pixel.GrayScale() || isGrayScaleImage)) PrepareGrayMap();
}

// Spreads the grey levels so that each output step stands for about q pixels. With 2550 pixels q
// is 10; if level 0 holds 25, two steps are taken, 5 pixels carry over, and level 0 maps to 1,
// midway between 0 and 2. Below 255 pixels q is 0 and the table from ResetCorrection stays.
void TGIS_LayerPixel::EqualizeHistogram() {
  int64_t total = 0;
  for (int64_t count : hisGray) total += count;
  const int64_t q = total / 255;
  if (q == 0) return;
  int64_t acc = 0;
  int64_t a = 0;
  for (size_t i = 0; i < 256; ++i) {
    acc += hisGray[i];
    int64_t b = a;
    if (acc > q) {
      const int64_t steps = (acc - 1) / q;  // the steps that bring acc down to at most q
      acc -= steps * q;
      b += steps;
    }
    // Rounding q down can give more than 255 steps: 509 pixels make q 1, and the running step can
    // reach 508, hence the cap.
    corRGB[i] = Grey(static_cast<int32_t>(std::min<int64_t>((a + b) / 2, 255)));
    a = b;
  }
  // The loop has overwritten the inverted entries made by ResetCorrection, so inversion is applied
  // again here.
  if (isInverted)
    for (TGIS_PixelBGR& e : corRGB)
      e = {static_cast<uint8_t>(255 - e.B), static_cast<uint8_t>(255 - e.G),
           static_cast<uint8_t>(255 - e.R)};
  isHistogram = true;
}

// Brightness is added to each channel's own shift, then the zones are laid over the result. The
// map is indexed by what corRGB already holds: under plain inversion source value 10 picks up
// entry 245, so zones refer to inverted values.
void TGIS_LayerPixel::PrepareRGBMap() {
  TGIS_ParamsPixel& pixel = GetParams().Pixel();
  for (int32_t i = 0; i < 256; ++i) {
    mapRGB[static_cast<size_t>(i)] = {
        raster::AdjustChannel(i, pixel.Blue() + pixel.Brightness(), pixel.Contrast()),
        raster::AdjustChannel(i, pixel.Green() + pixel.Brightness(), pixel.Contrast()),
        raster::AdjustChannel(i, pixel.Red() + pixel.Brightness(), pixel.Contrast())};
  }
  const auto applyZones = [this](const styling::ZoneList& _zones, auto _channel) {
    for (const std::string& line : _zones.Strings()) {
      raster::MapZone zone;
      if (raster::ParseMapZone(line, zone)) raster::FillRamp(mapRGB, _channel, zone);
    }
  };
  applyZones(pixel.RedMapZones(), [](TGIS_PixelBGR& _e) -> uint8_t& { return _e.R; });
  applyZones(pixel.GreenMapZones(), [](TGIS_PixelBGR& _e) -> uint8_t& { return _e.G; });
  applyZones(pixel.BlueMapZones(), [](TGIS_PixelBGR& _e) -> uint8_t& { return _e.B; });
  // The shifts and zones apply after the inversion or equalisation.
  for (TGIS_PixelBGR& e : corRGB) e = {mapRGB[e.B].B, mapRGB[e.G].G, mapRGB[e.R].R};
}

// Reuses the palette copy as a weight table, replacing its former colours, so that grey is the sum
// of three lookups. Each share is cut to a whole number, so white gives 51 + 114 + 89 = 254.
void TGIS_LayerPixel::PrepareGrayWeights() {
  colorsNo = 256;
  for (int32_t i = 0; i < 256; ++i)
    paletteCpy[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 0.2),
                                          static_cast<uint8_t>(i * 0.45),
                                          static_cast<uint8_t>(i * 0.35), 0};
}

// Here a zone's new values are whole colours, so each zone is split into three ramps, one per
// channel, over the same span of greys. Greys outside the zones stay as they are.
void TGIS_LayerPixel::PrepareGrayMap() {
  for (int32_t i = 0; i < 256; ++i) mapGray2RGB[static_cast<size_t>(i)] = Grey(i);
  for (const std::string& line : GetParams().Pixel().GrayMapZones().Strings()) {
    raster::MapZone zone;
    if (!raster::ParseMapZone(line, zone)) continue;
    const TGIS_PixelBGR c1 = TGIS_PixelBGR::FromRasterRGB(zone.New1);
    const TGIS_PixelBGR c2 = TGIS_PixelBGR::FromRasterRGB(zone.New2);
    raster::FillRamp(
        mapGray2RGB, [](TGIS_PixelBGR& _e) -> uint8_t& { return _e.R; },
        raster::MapZone{zone.From, zone.To, c1.R, c2.R});
    raster::FillRamp(
        mapGray2RGB, [](TGIS_PixelBGR& _e) -> uint8_t& { return _e.G; },
        raster::MapZone{zone.From, zone.To, c1.G, c2.G});
    raster::FillRamp(
        mapGray2RGB, [](TGIS_PixelBGR& _e) -> uint8_t& { return _e.B; },
        raster::MapZone{zone.From, zone.To, c1.B, c2.B});
  }
}

// A line holds two range ends and a target colour; lines with fewer than three parts are skipped.
// Where zones overlap in a channel, the later one's target wins.
void TGIS_LayerPixel::PrepareFullRGBMap() {
  for (int32_t i = 0; i < 256; ++i) corFullRGB[static_cast<size_t>(i)] = Grey(i);
  isCorFullRGB.fill({0, 0, 0});
  for (const std::string& line : GetParams().Pixel().FullRGBMapZones().Strings()) {
    const T_ParseZones zone(line);
    if (zone.Count() < 3) continue;
    // A range end of 010101 is read as true black so that the range takes in 0; the target colour
    // is used as given.
    const auto range = [&zone](int32_t _idx) {
      const uint32_t v = zone.ReadRGB(_idx);
      return TGIS_PixelBGR::FromRasterRGB(v == 0x010101u ? 0 : v);
    };
    const TGIS_PixelBGR a = range(0);
    const TGIS_PixelBGR b = range(1);
    const TGIS_PixelBGR c = TGIS_PixelBGR::FromRasterRGB(zone.ReadRGB(2));
    const auto fill = [this](auto _channel, uint8_t _a, uint8_t _b, uint8_t _target) {
      for (int32_t j = std::min(_a, _b); j <= std::max(_a, _b); ++j) {
        _channel(corFullRGB[static_cast<size_t>(j)]) = _target;
        _channel(isCorFullRGB[static_cast<size_t>(j)]) = 1;
      }
    };
    fill([](TGIS_PixelBGR& _e) -> uint8_t& { return _e.R; }, a.R, b.R, c.R);
    fill([](TGIS_PixelBGR& _e) -> uint8_t& { return _e.G; }, a.G, b.G, c.G);
    fill([](TGIS_PixelBGR& _e) -> uint8_t& { return _e.B; }, a.B, b.B, c.B);
  }
}

// Corrects each channel through corRGB before weighting it, which is why callers do not run
// ApplyCorrection as well.
void TGIS_LayerPixel::ApplyGrayScale(uint8_t* _buffer, int64_t _bytes) const {
  ForPixels(_buffer, _bytes, [this](TGIS_PixelBGR& _p) {
    int32_t g = paletteCpy[corRGB[_p.R].R].Red + paletteCpy[corRGB[_p.G].G].Green +
                paletteCpy[corRGB[_p.B].B].Blue;
    // The lower limit keeps grey off 0, in line with the zone masks that start at 1; entry 0 of
    // mapGray2RGB is therefore not used here.
    g = std::clamp(g, 1, 255);
    _p = makeGrayMap ? mapGray2RGB[static_cast<size_t>(g)] : Grey(g);
  });
}

void TGIS_LayerPixel::ApplyCorrection(uint8_t* _buffer, int64_t _bytes) const {
  ForPixels(_buffer, _bytes, [this](TGIS_PixelBGR& _p) {
    _p = {corRGB[_p.B].B, corRGB[_p.G].G, corRGB[_p.R].R};
  });
}

// Replaces a pixel only when all three channels are flagged. With one zone of 10 to 20 in each
// channel, a pixel with red 15, green 15 and blue 30 stays unchanged.
void TGIS_LayerPixel::ApplyFullRGBMap(uint8_t* _buffer, int64_t _bytes) const {
  ForPixels(_buffer, _bytes, [this](TGIS_PixelBGR& _p) {
    if (isCorFullRGB[_p.R].R && isCorFullRGB[_p.G].G && isCorFullRGB[_p.B].B)
      _p = {corFullRGB[_p.B].B, corFullRGB[_p.G].G, corFullRGB[_p.R].R};
  });
}

// Raises 0 to 1 in colour rows, so that they meet the zone masks, whose spans start at 1. Grid
// bytes are cell values rather than colours and must not shift.
void TGIS_LayerPixel::LiftZeroColours(uint8_t* _buffer, int64_t _bytes) const {
  if (FIsGridImage) return;
  for (int64_t i = 0; i < _bytes; ++i) _buffer[i] = std::max<uint8_t>(_buffer[i], 1);
}

// Overwrites a row of cell values with their display colours, so it must run once per row read.
// The value comes from the byte FGridBand selects: band 2 the second, band 3 the third, otherwise
// the first.
void TGIS_LayerPixel::GridLineToColors(uint8_t* _buffer, int64_t _bytes) {
  const size_t valueByte = FGridBand == 2 ? 1 : FGridBand == 3 ? 2 : 0;
  ForPixels(_buffer, _bytes, [&](TGIS_PixelBGR& _p) {
    const uint8_t bytes[3] = {_p.B, _p.G, _p.R};
    const TGIS_PixelBGR corrected{corRGB[_p.B].B, corRGB[_p.G].G, corRGB[_p.R].R};
    // A cell whose corrected colour is masked counts as no-data, except pure black, which keeps
    // its value and goes on to the colour ramp.
    const bool hidden = IsTransparent(corrected) && !(corrected == TGIS_PixelBGR{0, 0, 0});
    const float value = hidden ? FNoDataValue : bytes[valueByte];
    // Catches both the hidden cells and those whose byte equals the no-data value itself.
    _p = TGIS_PixelBGR::FromRasterRGB(value == FNoDataValue ? colorNoData : GetColorRamp(value));
  });
}
