// Reads of single pixels, values, runs and counts, through the same readers as drawing.

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "formats/raster/longitude_turn.h"
#include "formats/raster/pixel_arith.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

// ReadGridValue returns this when the reader does not deliver its one value; a cell that really
// holds -99999 looks the same to the caller.
constexpr float kNoValue = -99999;

// Points on the border count as inside, so a point exactly on the right or bottom edge passes here
// and has to be caught later by the column and row check.
bool Inside(const TGIS_Extent& _e, const TGIS_Point& _p) {
  return !(_p.X > _e.XMax || _p.Y > _e.YMax || _p.X < _e.XMin || _p.Y < _e.YMin);
}

}  // namespace

// Fills the two results from different stages: _nativesVals gets the values before any colour
// correction, _rgbMapped the colour after it. Every return of false leaves _rgbMapped and
// _transparency as the caller passed them.
bool TGIS_LayerPixel::Locate(const TGIS_Point& _ptg, TGIS_PixelBGR& _rgbMapped,
                             TGIS_DoubleArray& _nativesVals, bool& _transparency) {
  if (!IsOpened()) Open();
  if (baseCellWidth == 0 || baseCellHeight == 0) return false;
  // The projected extent leaves out a turn too small to draw, which still puts a point near an
  // edge on one side of it: the point need only come within a pixel of that extent, and the
  // picture's plane decides.
  TGIS_Extent reach = ProjectedExtent();
  // One pixel of the projected extent on each side: 1000 units over 500 cells pad by 2. The zero
  // check above keeps this division valid.
  const double padX = (reach.XMax - reach.XMin) / baseCellWidth;
  const double padY = (reach.YMax - reach.YMin) / baseCellHeight;
  reach = {reach.XMin - padX, reach.YMin - padY, reach.XMax + padX, reach.YMax + padY};
  if (!Inside(reach, _ptg)) return false;
  // The point in the picture's plane through the inverse of its whole placement, rotation terms
  // too where the drawing leaves them out as too small to see; a longitude a turn away from a
  // geographic picture is read there.
  const TGIS_Extent& e = FExtent;
  TGIS_Point p = Unproject(_ptg);
  p.X = raster::NearestTurn(p.X, (e.XMin + e.XMax) / 2, raster::LongitudeTurn(FCS));
  p = MapToPlane(p);
  if (!Inside(e, p)) return false;
  const double cw = (e.XMax - e.XMin) / baseCellWidth;
  // Negative on purpose: p.Y - YMax is never positive here, so the quotient counts rows down from
  // the top. With YMax 100, YMin 0 and 50 rows this is -2, and Y = 95 gives 2.5, which is row 2.
  const double ch = (e.YMin - e.YMax) / baseCellHeight;
  const int32_t column = raster::Trunc((p.X - e.XMin) / cw);
  const int32_t row = raster::Trunc((p.Y - e.YMax) / ch);
  // A point on the right edge gives column == baseCellWidth, one past the last pixel, although it
  // lies inside the extent.
  if (row < 0 || row >= baseCellHeight || column < 0 || column >= baseCellWidth) return false;

  Alive();
  SetFileScale(baseCellWidth, baseCellWidth);
  // ShadeColor derives its slope from values handed to it earlier, which mean nothing for a lone
  // pixel.
  SetShadow(false);
  partSrcRect = {column, row, column, row};
  StartAreaRead(partSrcRect);
  // Polls until the area is no longer pending; the line must not be read before that.
  for (bool ready = false, pending = true; pending;) CheckAreaRead(false, ready, pending);

  uint8_t bytes[3] = {0, 0, 0};
  // Offset and length are in bytes, three to a pixel. Without a reader the bytes stay zero.
  if (getLineFunc) getLineFunc(bytes, row, column * 3, 3);

  // These values do not fit in the three bytes just read, so they come from GetPixelValues: one
  // value for a grid, three for a 48-bit picture.
  if (FIsGridImage || is48BitsPerPixel) {
    _nativesVals.assign(FIsGridImage ? 1 : 3, 0.0);
    if (!GetPixelValues({column, row}, _nativesVals)) {
      _nativesVals.clear();
      return false;
    }
  } else {
    // Copied here because the steps below change bytes in place.
    _nativesVals = {static_cast<double>(bytes[0]), static_cast<double>(bytes[1]),
                    static_cast<double>(bytes[2])};
  }

  if (!FIsGridImage) {
    if (realBitCount == 24) LiftZeroColours(bytes, 3);
    // Grey scale and correction exclude each other and the full RGB map comes last, the same order
    // as in MapColorValue.
    if (GetParams().Pixel().GrayScale())
      ApplyGrayScale(bytes, 3);
    else if (makeSomeCorrection)
      ApplyCorrection(bytes, 3);
    if (makeFullRGBMap) ApplyFullRGBMap(bytes, 3);
  }
  _rgbMapped = {bytes[0], bytes[1], bytes[2]};
  _transparency = makeTransparent && IsTransparent(_rgbMapped);
  return true;
}

int32_t TGIS_LayerPixel::CountPixels(const TGIS_DoubleArray& _ntvsValsStart,
                                     const TGIS_DoubleArray& _ntvsValsStop,
                                     const TGIS_Extent& _extent) {
  return CountPixels(_ntvsValsStart, _ntvsValsStop, _extent, 1.0);
}

// Counts pixels whose values lie between start and stop, both included; a picture's pixel must
// pass on all three bytes. With a _zoom below 1 only a sample is tested, and the result is the
// number of hits in that sample, not scaled up to the full area.
int32_t TGIS_LayerPixel::CountPixels(const TGIS_DoubleArray& _ntvsValsStart,
                                     const TGIS_DoubleArray& _ntvsValsStop,
                                     const TGIS_Extent& _extent, double _zoom) {
  const size_t bounds = FIsGridImage ? 1 : 3;
  if (_ntvsValsStart.size() < bounds || _ntvsValsStop.size() < bounds) return 0;
  if (!GisExtentsOverlap(_extent, FExtent) || FBitWidth <= 0 || FBitHeight <= 0) return 0;
  // The extent is in the layer's own units: its pixels are counted in the picture's own size,
  // whatever cell grid and scales a projection onto the viewer has given the layer.
  const double pixelX = (FExtent.XMax - FExtent.XMin) / FBitWidth;
  // Negative, so that y distances from YMax turn into positive row numbers counted downwards.
  const double pixelY = -(FExtent.YMax - FExtent.YMin) / FBitHeight;
  if (!(pixelX != 0) || !(pixelY != 0)) return 0;
  const TGIS_Extent i = GisExtentIntersection(_extent, FExtent);
  double x0 = (i.XMin - FExtent.XMin) / pixelX;
  double x1 = (i.XMax - FExtent.XMin) / pixelX;
  double y0 = (i.YMin - FExtent.YMax) / pixelY;
  double y1 = (i.YMax - FExtent.YMax) / pixelY;
  // The reader may settle on another scale than the one asked for; step makes up the difference by
  // skipping. With _zoom 0.25 and z 0.5, step is 0.5 and every second row and column is tested.
  const double z = SetFileScale((x1 - x0) * _zoom, x1 - x0);
  // Written as negations so that NaN is refused along with zero and negative values.
  if (!(z > 0) || !(_zoom > 0)) return 0;
  const double step = _zoom / z;
  x0 *= z;
  x1 *= z;
  y0 *= z;
  y1 *= z;
  const int32_t left = raster::Trunc(std::fabs(x0));
  const int32_t right = std::min(raster::Trunc(std::fabs(x1)), FBitWidth - 1);
  // Rows count down from YMax, so the top row comes from y1 and the bottom row from y0.
  const int32_t top = raster::Trunc(std::fabs(y1));
  const int32_t bottom = std::min(raster::Trunc(std::fabs(y0)), FBitHeight - 1);
  if (right < left || bottom < top) return 0;
  StartAreaRead({left, top, right, bottom});
  for (bool ready = false, pending = true; pending;) CheckAreaRead(false, ready, pending);

  const int32_t lastRow =
      std::min({bottom, baseCellHeight - 1, raster::RoundEven(FBitHeight * z) - 1});
  const int32_t lastColumn = std::min(right, baseCellWidth - 1);
  if (lastColumn < left) return 0;
  // Kept in 64 bits so that the byte count 3 * pixels can be compared with INT32_MAX before it is
  // narrowed for the reader.
  const int64_t pixels = static_cast<int64_t>(lastColumn) - left + 1;
  TGIS_SingleArray values(FIsGridImage ? static_cast<size_t>(baseCellWidth) : 0);
  std::vector<uint8_t> line(FIsGridImage ? 0 : static_cast<size_t>(3 * pixels));
  const auto within = [&](size_t _k, double _v) {
    return _ntvsValsStart[_k] <= _v && _v <= _ntvsValsStop[_k];
  };
  int32_t count = 0;
  double rowAcc = 0;
  for (int32_t r = top; r <= lastRow; ++r) {
    // A row is taken whenever the sum reaches 1: a step of 0.5 gives 0.5 (skipped), then 1.0
    // (taken, back to 0). A step of 1 takes every row.
    rowAcc += step;
    if (rowAcc < 1) continue;
    rowAcc -= 1;
    // Starts afresh in each row, so the same columns are sampled in all of them.
    double columnAcc = 0;
    if (FIsGridImage) {
      // Read from column 0, so that c indexes values directly; a short read ends the loop at the
      // last value delivered.
      const int32_t read = ReadGridValues(values, r, 0, baseCellWidth);
      for (int32_t c = left; c <= lastColumn && c < read; ++c) {
        columnAcc += step;
        if (columnAcc < 1) continue;
        columnAcc -= 1;
        if (within(0, values[static_cast<size_t>(c)])) ++count;
      }
    } else {
      SetShadow(GetParams().Pixel().GridShadow(), r);
      if (!getLineFunc || 3 * pixels > INT32_MAX) return count;
      const int32_t read = getLineFunc(line.data(), r, 3 * left, static_cast<int32_t>(3 * pixels));
      // A negative result counts as nothing and a broken pixel at the end is dropped: 8 bytes give
      // 2 pixels.
      const int64_t got = std::clamp<int64_t>(read, 0, 3 * pixels) / 3;
      for (int64_t k = 0; k < got; ++k) {
        columnAcc += step;
        if (columnAcc < 1) continue;
        columnAcc -= 1;
        const uint8_t* p = line.data() + 3 * k;
        if (within(0, p[0]) && within(1, p[1]) && within(2, p[2])) ++count;
      }
    }
  }
  return count;
}

// Returns the number of pixels read, not bytes. A run that leaves the picture at any side is
// refused whole with 0, and _buffer is then left untouched.
int32_t TGIS_LayerPixel::ReadRGBLine(std::vector<uint8_t>& _buffer, int32_t _line, int32_t _left,
                                     int32_t _count) {
  if (_left < 0 || _left >= FBitWidth || _count <= 0 ||
      static_cast<int64_t>(_left) + _count - 1 >= FBitWidth || _line < 0 || _line >= FBitHeight ||
      3 * static_cast<int64_t>(_count) > INT32_MAX || !getLineFunc)
    return 0;
  Alive();
  SetFileScale(FBitWidth, FBitWidth);
  StartAreaRead({_left, _line, _left + _count - 1, _line});
  for (bool ready = false, pending = true; pending;) CheckAreaRead(false, ready, pending);
  // Zeroed first, so pixels beyond a short read are black and not left over from an earlier call.
  _buffer.assign(3 * static_cast<size_t>(_count), 0);
  const int32_t read = getLineFunc(_buffer.data(), _line, _left * 3, _count * 3);
  return std::clamp(read, 0, _count * 3) / 3;
}

int32_t TGIS_LayerPixel::ReadGridLine(TGIS_SingleArray& _buffer, int32_t _line, int32_t _left,
                                      int32_t _count) {
  // The values are delivered, never only counted: a buffer too short for a run that lies in the
  // picture is made long enough.
  if (_count > 0 && _left >= 0 && int64_t{_left} + _count <= FBitWidth &&
      _buffer.size() < static_cast<size_t>(_count))
    _buffer.resize(static_cast<size_t>(_count));
  return ReadGridValues(_buffer, _line, _left, _count);
}

float TGIS_LayerPixel::ReadGridValue(int32_t _line, int32_t _left) {
  // A member serves as the buffer, so each call overwrites the value of the one before.
  gridValBuf.assign(1, 0.0f);
  return ReadGridValues(gridValBuf, _line, _left, 1) == 1 ? gridValBuf[0] : kNoValue;
}

// Changes only the rows held in impGrid; without them, or outside the picture, the call does
// nothing.
void TGIS_LayerPixel::WriteGridValue(int32_t _line, int32_t _left, float _value) {
  if (impGrid.empty() || _left < 0 || _left >= FBitWidth || _line < 0 || _line >= FBitHeight)
    return;
  if (static_cast<size_t>(_line) >= impGrid.size()) return;
  TGIS_SingleArray& row = impGrid[static_cast<size_t>(_line)];
  // The row's own length is checked as well, since it need not match FBitWidth.
  if (static_cast<size_t>(_left) < row.size()) row[static_cast<size_t>(_left)] = _value;
}
