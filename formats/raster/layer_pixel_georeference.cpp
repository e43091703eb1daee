#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "formats/raster/file_tab.h"
#include "formats/raster/layer_pixel.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/exception.h"
#include "foundation/file_any_case.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"

namespace {

bool AllFinite(std::initializer_list<double> _values) {
  return std::all_of(_values.begin(), _values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

bool TGIS_LayerPixel::ApplyWorld(double _a, double _d, double _b, double _e, double _c, double _f) {
  // Each placement starts afresh: no flip, no rotation.
  ClearWorld();
  const auto fail = [this] {
    ClearWorld();
    return false;
  };
  if (!AllFinite({_a, _d, _b, _e, _c, _f})) return fail();
  scaleX = std::abs(_a);
  if (_a < 0) scaleXFactor = -1;
  scaleY = -std::abs(_e);
  if (_e > 0) scaleYFactor = -1;
  // A placement by rotation terms alone (a column that only moves Y, a row that only moves X,
  // as a picture turned a quarter and transposed is) gives the plane's pixels the size of those
  // terms; its own axis then adds nothing to the map position.
  if (_a == 0 && _d != 0) {
    scaleX = std::abs(_d);
    scaleXFactor = 0;
  }
  if (_e == 0 && _b != 0) {
    scaleY = -std::abs(_b);
    scaleYFactor = 0;
  }
  baseRotation = scaleXFactor != 1 || scaleYFactor != 1;
  FExtent = {_c, _f, _c, _f};
  if (_b != 0 || _d != 0 || baseRotation) {
    yRotDivSc = _d / scaleX;
    xRotDivSc = _b / scaleY;
    // A rotation term over a zero scale has no placement.
    if (!AllFinite({yRotDivSc, xRotDivSc})) return fail();
    // Columns and rows along one line fold the picture onto it: that places nothing.
    const double det = PlaneDeterminant();
    if (!std::isfinite(det) || det == 0) return fail();
    baseRotation = true;
  }
  // Flips and rotation terms turn the plane about the centre of the upper-left pixel, so that
  // the centre of pixel (col, row) lands where the affine transform puts it:
  // (c + a·col + b·row, f + d·col + e·row).
  if (baseRotation) SetRotationCentre(_c, _f);
  return true;
}

double TGIS_LayerPixel::PlaneDeterminant() const {
  return static_cast<double>(scaleXFactor) * scaleYFactor - xRotDivSc * yRotDivSc;
}

void TGIS_LayerPixel::SetRotationCentre(double _x, double _y) {
  cntrRotX = _x;
  cntrRotY = _y;
  cntrRotFactX = _x * (1 - scaleXFactor);
  cntrRotFactY = _y * (1 - scaleYFactor);
}

void TGIS_LayerPixel::SetWorld(double _a, double _d, double _b, double _e, double _c, double _f) {
  ApplyWorld(_a, _d, _b, _e, _c, _f);
  if (baseRotation) TestNegligibleRotation();
}

void TGIS_LayerPixel::ReadWorldFile(const std::string& _ext) {
  const std::string base = GisPathWithoutExt(Path());
  const std::string worldPath = GisFindFileAnyCase(base + _ext);
  const std::string tabPath = GisFindFileAnyCase(FPathTAB.empty() ? base + ".tab" : FPathTAB);
  if (worldPath.empty() && tabPath.empty()) {
    SetExtent({0, 0, 0, 0});
    return;
  }
  // A placement that cannot be used is reported and the next one is tried: the registration
  // after the world file, then the picture's own tags or pixel units.
  bool placed = false;
  if (!worldPath.empty()) {
    const std::string fault = PlaceByWorldFile(worldPath);
    placed = fault.empty();
    if (!placed) {
      NoteDataFault("the world file " + GisExtractName(worldPath) + " places nothing (" + fault +
                    ")");
      DropPlacement();
    }
  }
  if (!placed && !tabPath.empty()) {
    TGIS_FileTAB tab(tabPath, false);
    try {
      if (tab.Prerecognize() == TGIS_FileTAB::kTypeRaster &&
          foundation::UnicodeLowerCase(tab.FilePath()) ==
              foundation::UnicodeLowerCase(GisExtractName(Path())))
        tab.ReadRaster(*this);
    } catch (const std::exception& e) {
      // The picture itself is sound: it goes to the next placement.
      std::string reason = e.what();
      for (size_t at; (at = reason.find("\r\n")) != std::string::npos;) reason.replace(at, 2, ": ");
      NoteDataFault("the registration " + GisExtractName(tabPath) + " places nothing (" + reason +
                    ")");
      DropPlacement();
    }
  }
  if (baseRotation) TestNegligibleRotation();
}

void TGIS_LayerPixel::DropPlacement() {
  FExtent = {0, 0, 0, 0};
  ClearWorld();
}

void TGIS_LayerPixel::ClearWorld() {
  scaleX = 0;
  scaleY = 0;
  scaleXFactor = 1;
  scaleYFactor = 1;
  xRotDivSc = 0;
  yRotDivSc = 0;
  baseRotation = false;
  SetRotationCentre(0, 0);
}

std::string TGIS_LayerPixel::PlaceByWorldFile(const std::string& _path) {
  double v[6];
  try {
    TGIS_BufferedFileStream file(_path, gisStreamRead);
    for (int i = 0; i < 6; ++i) {
      const std::string line = file.ReadLine();
      const std::string_view text = foundation::TrimBlanks(line);
      bool beyondRange = false;
      std::optional<double> value = foundation::TryTextToFloat(text, '.', &beyondRange);
      if (!value && !beyondRange) value = foundation::TryTextToFloat(text, ',', &beyondRange);
      if (beyondRange) return "line " + std::to_string(i + 1) + " is beyond the range of numbers";
      if (!value || !std::isfinite(*value))
        return "line " + std::to_string(i + 1) + " is no finite number";
      v[i] = *value;
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  if (const std::string fault = WorldPlacementFault(v[0], v[1], v[2], v[3], v[4], v[5]);
      !fault.empty())
    return fault;
  if (!ApplyWorld(v[0], v[1], v[2], v[3], v[4], v[5])) return "it places the picture nowhere";
  return {};
}

std::string TGIS_LayerPixel::WorldPlacementFault(double _a, double _d, double _b, double _e,
                                                 double _c, double _f) const {
  const double det = _a * _e - _b * _d;
  if (!std::isfinite(det)) return "its pixel sizes are beyond the range of numbers";
  if ((_a == 0 && _d == 0) || (_b == 0 && _e == 0)) return "a pixel size is 0";
  if (det == 0) return "its columns and rows run along one line";
  // Every corner of the picture must be a number: a size of 1e308 puts it beyond them all.
  const double w = FBitWidth;
  const double h = FBitHeight;
  for (const auto& [col, row] : {std::pair{-0.5, -0.5}, std::pair{w, -0.5}, std::pair{-0.5, h},
                                 std::pair{w, h}})
    if (!std::isfinite(_c + _a * col + _b * row) || !std::isfinite(_f + _d * col + _e * row))
      return "the picture's corners lie beyond the range of numbers";
  return {};
}

void TGIS_LayerPixel::ReadWorldFiles(const std::vector<std::string>& _extensions) {
  for (const std::string& ext : _extensions) {
    ReadWorldFile(ext);
    if (!GisExtentsEqual(FExtent, {0, 0, 0, 0})) return;
  }
}

// Corners that each move less than a thousandth of a pixel: the rotation is not worth warping
// for. A coarser bound would place a slightly turned picture visibly off its pixels. Every
// corner counts: a square picture turned a quarter by rotation terms alone and transposed
// (a = e = 0, b = -d) puts its far corner back where it was.
void TGIS_LayerPixel::TestNegligibleRotation() {
  for (const double across : {0.0, 1.0})
    for (const double down : {0.0, 1.0}) {
      const TGIS_Point p{FExtent.XMin + across * FBitWidth * scaleX,
                         FExtent.YMin - down * FBitHeight * scaleY};
      const TGIS_Point q = PlaneToMap(p);
      if (!(std::abs(q.X - p.X) < scaleX / 1000 && std::abs(q.Y - p.Y) < -scaleY / 1000)) return;
    }
  baseRotation = false;
}

TGIS_Point TGIS_LayerPixel::PlaneToMap(const TGIS_Point& _ptg) const {
  return {scaleXFactor * _ptg.X + cntrRotFactX + (_ptg.Y - cntrRotY) * xRotDivSc,
          scaleYFactor * _ptg.Y + cntrRotFactY + (_ptg.X - cntrRotX) * yRotDivSc};
}

TGIS_Point TGIS_LayerPixel::MapToPlane(const TGIS_Point& _ptg) const {
  // PlaneToMap is linear: X' - fx + cy·xr = sx·X + xr·Y and Y' - fy + cx·yr = yr·X + sy·Y.
  const double u = _ptg.X - cntrRotFactX + cntrRotY * xRotDivSc;
  const double v = _ptg.Y - cntrRotFactY + cntrRotX * yRotDivSc;
  const double det = PlaneDeterminant();
  return {(scaleYFactor * u - xRotDivSc * v) / det, (scaleXFactor * v - yRotDivSc * u) / det};
}

namespace {

template <typename Map>
TGIS_Extent CornersExtent(const TGIS_Extent& _e, Map _map) {
  const TGIS_Point corners[4] = {_map({_e.XMin, _e.YMin}), _map({_e.XMin, _e.YMax}),
                                 _map({_e.XMax, _e.YMax}), _map({_e.XMax, _e.YMin})};
  TGIS_Extent r{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const TGIS_Point& p : corners) {
    r.XMin = std::min(r.XMin, p.X);
    r.YMin = std::min(r.YMin, p.Y);
    r.XMax = std::max(r.XMax, p.X);
    r.YMax = std::max(r.YMax, p.Y);
  }
  return r;
}

}  // namespace

TGIS_Extent TGIS_LayerPixel::PlaneToMapExtent(const TGIS_Extent& _extent) const {
  return CornersExtent(_extent, [this](const TGIS_Point& p) { return PlaneToMap(p); });
}

TGIS_Extent TGIS_LayerPixel::MapToPlaneExtent(const TGIS_Extent& _extent) const {
  return CornersExtent(_extent, [this](const TGIS_Point& p) { return MapToPlane(p); });
}
