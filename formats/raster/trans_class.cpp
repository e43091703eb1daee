// The warping object's mapping and the preparation of one request: which part of the source is
// read, how large its work raster is and how the output pixels are numbered.

#include "formats/raster/trans_class.h"

#include <algorithm>
#include <cmath>

#include "crs/coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "formats/raster/pixel_arith.h"
#include "foundation/orientation.h"
#include "geodesy/projection.h"
#include "shapes/shape_polygon.h"
#include "viewer/layers/layer_transform.h"
#include "viewer/viewer.h"

using raster::RoundEven;
using raster::Trunc;

namespace {

bool NearlyEqual(double _a, double _b) {
  return std::abs(_a - _b) <= std::max(1e-12 * std::min(std::abs(_a), std::abs(_b)), 1e-12);
}

double Width(const TGIS_Extent& _e) { return _e.XMax - _e.XMin; }
double Height(const TGIS_Extent& _e) { return _e.YMax - _e.YMin; }

}  // namespace

T_TransClass::T_TransClass(TGIS_LayerPixel& _layer) : player(_layer) {
  const TGIS_Transform* transform = player.Transform();
  if (!transform || transform->Active()) cutpolygon = player.CuttingPolygon();
  internalTransparentColor = player.internalTransparentColor;
  baseRotation = player.baseRotation;
  // The plane turns about the centre of its upper-left pixel. The pixel's size comes from the
  // plane itself: the layer's scales follow the viewer's system once a projected extent is made,
  // and a centre taken from them would move the picture at every paint.
  if (baseRotation && player.baseCellWidth > 0 && player.baseCellHeight > 0) {
    const TGIS_Extent& e = player.Extent();
    player.SetRotationCentre(e.XMin + Width(e) / player.baseCellWidth / 2,
                             e.YMax - Height(e) / player.baseCellHeight / 2);
  }
  FindCuts();
}

T_TransClass::~T_TransClass() = default;

TGIS_Point T_TransClass::ProjectPoint(const TGIS_Point& _ptg) {
  RangeError = false;
  TGIS_Point p = baseRotation ? player.PlaneToMap(_ptg) : _ptg;
  p.X += turn;
  p = player.Project(p);
  // A failed conversion comes back as 1.7e308; NaN cannot be placed either.
  RangeError = !(std::abs(p.X) <= 1e30) || !(std::abs(p.Y) <= 1e30);
  return p;
}

TGIS_Extent T_TransClass::ProjectExtent(const TGIS_Extent& _extent) {
  TGIS_Viewer* viewer = player.Viewer();
  if (!viewer) return baseRotation ? player.PlaneToMapExtent(player.Extent()) : player.Extent();
  const TGIS_Extent e = baseRotation ? player.PlaneToMapExtent(_extent) : _extent;
  const TGIS_Extent t = player.TransformExtent(e, true);
  TGIS_CSCoordinateSystem* viewerCS = viewer->CS();
  const auto convert = [&](const T_TransPiece& _piece) {
    const TGIS_Extent a{_piece.area.XMin + _piece.turn, _piece.area.YMin,
                        _piece.area.XMax + _piece.turn, _piece.area.YMax};
    const TGIS_Extent c = viewerCS->ExtentFromCS(player.CS(), a);
    return viewerCS->Error() == 0 ? c : a;
  };
  const std::vector<T_TransPiece> parts = Pieces(t);
  if (parts.size() == 1) return convert(parts.front());
  TGIS_Extent result = GisMakeEmptyExtent();
  for (const T_TransPiece& piece : parts) result = GisExtentUnion(result, convert(piece));
  return result;
}

TGIS_Extent T_TransClass::UnprojectExtent(const TGIS_Extent& _extent) {
  TGIS_Extent e = _extent;
  if (TGIS_Viewer* viewer = player.Viewer()) e = player.CS()->ExtentFromCS(viewer->CS(), e);
  e = player.TransformExtent(e, false);
  return baseRotation ? player.MapToPlaneExtent(e) : e;
}

void T_TransClass::Stop() {
  req.iowidth = 0;
  req.ioheight = 0;
}

void T_TransClass::PrepareRequest(const TGIS_Extent& _extent, int32_t _width, int32_t _height,
                                  const TGIS_Point* _gridReach) {
  Stop();
  pieces.clear();
  turn = 0;
  const TGIS_Extent E = player.Extent();
  const TGIS_Extent PE = player.ProjectedExtent();
  const double sX = player.scaleX;
  const double sY = player.scaleY;
  if (NearlyEqual(E.YMax, E.YMin) || NearlyEqual(E.XMax, E.XMin)) return;
  if (_height <= 0 || _width <= 0) return;
  for (const double v : {_extent.XMin, _extent.YMin, _extent.XMax, _extent.YMax, sX, sY})
    if (!std::isfinite(v)) return;
  if (sX == 0 || sY == 0) return;

  TGIS_Viewer* viewer = player.Viewer();
  const TGIS_Transform* transform = player.Transform();
  const bool active = transform && transform->Active();
  needWarp = (viewer && player.CS()->CanConvert(viewer->CS())) || baseRotation || active;
  const bool viewerRotated = viewer && viewer->RotationAngle() != 0;

  req.r_p_extent = _extent;
  const TGIS_Extent& r = req.r_p_extent;
  const int32_t L = Trunc((r.XMin - PE.XMin) / sX);
  const int32_t T = Trunc((PE.YMax - r.YMax) / -sY);
  const int32_t R = RoundEven((r.XMax - PE.XMin) / sX + 0.4999);
  const int32_t B = RoundEven((PE.YMax - r.YMin) / -sY + 0.4999);
  // The layer's cells over the request: square in output space whatever the source pixels'
  // shape, so they are only the first estimate of the work raster's resolution (see below).
  cellZoomX = std::min(1.0, static_cast<double>(_width) / (static_cast<double>(R) - L));
  cellZoomY = std::min(1.0, static_cast<double>(_height) / (static_cast<double>(B) - T));
  if (!(cellZoomX > 0) || !(cellZoomY > 0)) return;
  reqWidth = _width;
  reqHeight = _height;
  gridRequest = _gridReach != nullptr;

  TGIS_Extent U = r;
  if (viewerRotated)
    U = GisExtentIntersection(viewer->UnrotatedExtent(r), player.baseProjectedExtent);

  if (needWarp) {
    const TGIS_Extent ur = UnprojectExtent(U);
    if (!(ur.XMin <= ur.XMax)) return;
    double dw = Width(ur) * 0.1;
    double dh = Height(ur) * 0.1;
    if (_gridReach) {
      dw += _gridReach->X * Width(E) / player.baseCellWidth;
      dh += _gridReach->Y * Height(E) / player.baseCellHeight;
    }
    pieces = RequestPieces({ur.XMin - dw, ur.YMin - dh, ur.XMax + dw, ur.YMax + dh});
    if (active)
      for (T_TransPiece& piece : pieces) {
        req.ur_up_extent = piece.area;
        for (int pass = 0; pass < 10; ++pass)
          if (ExtendForTransform(r, E)) break;
        piece.area = GisExtentIntersection(E, req.ur_up_extent);
      }
  } else {
    pieces = {T_TransPiece{U}};
  }
  if (!pieces.empty()) PreparePiece(0);
}

void T_TransClass::PreparePiece(int32_t _piece) {
  Stop();
  if (_piece < 0 || _piece >= PieceCount()) return;
  const T_TransPiece& piece = pieces[static_cast<size_t>(_piece)];
  turn = piece.turn;
  req.zoomX = cellZoomX;
  req.zoomY = cellZoomY;
  const TGIS_Extent E = player.Extent();
  const TGIS_Extent PE = player.ProjectedExtent();
  TGIS_Viewer* viewer = player.Viewer();
  const bool viewerRotated = viewer && viewer->RotationAngle() != 0;
  const TGIS_Extent& r = req.r_p_extent;
  TGIS_Extent& ur = req.ur_up_extent;
  ur = piece.area;
  AlignSourceExtent(E);

  req.pw = Width(r) / reqWidth;
  req.ph = Height(r) / reqHeight;

  double w = player.baseCellWidth / Width(E);
  double h = player.baseCellHeight / Height(E);
  TRect& rect = req.in_img_rect;
  const double left = (ur.XMin - E.XMin) * w, top = (E.YMax - ur.YMax) * h;
  const double right = (ur.XMax - E.XMin) * w, bottom = (E.YMax - ur.YMin) * h;
  rect.Left = Trunc(left);
  rect.Top = Trunc(top);
  rect.Right = RoundEven(right) - 1;
  rect.Bottom = RoundEven(bottom) - 1;
  if (!(rect.Left < player.baseCellWidth && rect.Right >= 0 && rect.Top < player.baseCellHeight &&
        rect.Bottom >= 0))
    return;
  // The work raster holds the whole pixels of that rectangle, so the source area is laid on
  // their edges: an area ending inside a pixel would stretch the mesh against the raster and
  // move the picture by up to half a pixel at the area's far side. A rectangle cut short at the
  // end of the integers does not stand for the area and leaves it as it is.
  constexpr double kCounted = 1 << 30;
  if (std::max({std::abs(left), std::abs(top), std::abs(right), std::abs(bottom)}) < kCounted)
    ur = {E.XMin + rect.Left / w, E.YMax - (rect.Bottom + 1) / h, E.XMin + (rect.Right + 1) / w,
          E.YMax - rect.Top / h};
  // The mesh keeps a hair off the piece's cuts, so that no corner lands on the far side of one
  // through the rounding of its conversion.
  const double hair = 1e-11 * lonTurn;
  req.mesh = {std::max(ur.XMin, piece.westCut + hair), ur.YMin,
              std::min(ur.XMax, piece.eastCut - hair), ur.YMax};
  const TGIS_Extent& mesh = req.mesh;
  if (!(mesh.XMin < mesh.XMax)) return;

  TGIS_Extent P = needWarp
                      ? GisExtentIntersection(ProjectExtent(mesh), player.baseProjectedExtent)
                      : ur;
  if (viewerRotated) P = GisExtentIntersection(viewer->RotatedExtent(P), PE);
  req.dxx = P.XMin;
  req.dyy = P.YMin;

  RaiseZoomToSourcePixels(E, reqWidth, reqHeight);
  // The mesh follows the output's resolution: a grid's raster of whole source pixels would only
  // multiply cells that each cover a fraction of an output pixel (the cells are quartered where
  // their triangles stray from the conversion all the same).
  req.pcols_max = RoundEven(RoundEven(Width(mesh) * w * req.zoomX) / 10.0);
  req.prows_max = RoundEven(RoundEven(Height(mesh) * h * req.zoomY) / 3.0);
  if (gridRequest) KeepWholePixels(E);
  const int32_t iowidth = RoundEven(Width(ur) * w * req.zoomX);
  const int32_t ioheight = RoundEven(Height(ur) * h * req.zoomY);
  if (NearlyEqual(req.pw, 0) || NearlyEqual(req.ph, 0)) return;
  req.ix = raster::RoundEven64((r.XMin - req.dxx) / req.pw);
  req.iy = raster::Trunc64(std::trunc(r.YMin / req.ph) - std::trunc(req.dyy / req.ph));
  if (req.prows_max == -1 || req.pcols_max == -1) return;
  req.cy = Height(mesh) / (req.prows_max + 1);
  req.cx = Width(mesh) / (req.pcols_max + 1);
  if (ioheight <= 0 || iowidth <= 0) return;
  // A work raster beyond what an in-memory picture may hold is refused rather than allocated.
  if (static_cast<double>(iowidth) * ioheight * 4 >
      static_cast<double>(TGIS_LayerPixel::kMaxInMemoryRasterBytes))
    return;
  req.h = Height(ur) / ioheight;
  req.w = Width(ur) / iowidth;
  req.maxrow_out = raster::RoundEven64(Height(P) / req.ph);
  req.maxcol_out = raster::RoundEven64(Width(P) / req.pw);
  req.orientation = MappedOrientation();

  const TRect kept = player.workSrcRect;
  const double z = player.SetFileScale(iowidth, rect.Right - rect.Left + 1);
  player.extZoom = z;
  player.workSrcRect = kept;
  if (z < 1) {
    rect.Left = Trunc(rect.Left * z);
    rect.Top = Trunc(rect.Top * z);
    rect.Bottom = RoundEven(rect.Bottom * z);
    rect.Right = rect.Right == player.baseCellWidth - 1 ? Trunc(rect.Right * z)
                                                         : RoundEven(rect.Right * z);
  }

  double m = 0;
  for (const double v : {r.XMin, r.YMin, r.XMax, r.YMax, ur.XMin, ur.YMin, ur.XMax, ur.YMax})
    m = std::max(m, std::abs(v));
  const int n = m > 0 ? std::max(1, Trunc(std::log10(m))) : 1;
  req.veryClose = static_cast<double>(std::pow(10.0f, static_cast<float>(n))) * 1e-12;
  req.iowidth = iowidth;
  req.ioheight = ioheight;
}

int T_TransClass::MappedOrientation() {
  const TGIS_Extent& mesh = req.mesh;
  const TGIS_Point c{(mesh.XMin + mesh.XMax) / 2, (mesh.YMin + mesh.YMax) / 2};
  const TGIS_Point a = ProjectPoint(c);
  const bool placed = !RangeError;
  const TGIS_Point b = ProjectPoint({c.X + req.cx / 2, c.Y});
  const bool placedB = !RangeError;
  const TGIS_Point d = ProjectPoint({c.X, c.Y + req.cy / 2});
  const bool placedD = !RangeError;
  RangeError = false;
  if (!placed || !placedB || !placedD) return 0;
  const double turn = foundation::OrientationDeterminant(a, b, d);
  return std::isfinite(turn) ? (turn > 0) - (turn < 0) : 0;
}

void T_TransClass::RaiseZoomToSourcePixels(const TGIS_Extent& _e, int32_t _width,
                                           int32_t _height) {
  // How many output pixels one source column and one source row span, at nine places of the
  // source area: a picture whose pixels are far wider than high, or turned, spans many output
  // pixels with each column even where the layer's square cells say otherwise, and a work raster
  // that merges its columns would repeat them over the drawing.
  const TGIS_Extent& mesh = req.mesh;
  const double pw = Width(req.r_p_extent) / _width;
  const double ph = Height(req.r_p_extent) / _height;
  const double column = Width(_e) / player.baseCellWidth;
  const double row = Height(_e) / player.baseCellHeight;
  if (!(pw > 0) || !(ph > 0) || !(Width(mesh) >= 0) || !(Height(mesh) >= 0)) return;
  const auto span = [&](const TGIS_Point& _from, const TGIS_Point& _step) {
    const TGIS_Point a = ProjectPoint(_from);
    if (RangeError) return 0.0;
    const TGIS_Point b = ProjectPoint({_from.X + _step.X, _from.Y + _step.Y});
    if (RangeError) return 0.0;
    const double s = std::hypot((b.X - a.X) / pw, (b.Y - a.Y) / ph);
    return std::isfinite(s) ? s : 0.0;
  };
  const double firstX = req.zoomX, firstY = req.zoomY;
  for (const double fx : {0.0, 0.5, 1.0})
    for (const double fy : {0.0, 0.5, 1.0}) {
      const TGIS_Point p{mesh.XMin + fx * Width(mesh), mesh.YMin + fy * Height(mesh)};
      req.zoomX = std::min(1.0, std::max(req.zoomX, span(p, {fx < 1 ? column : -column, 0})));
      req.zoomY = std::min(1.0, std::max(req.zoomY, span(p, {0, fy < 1 ? row : -row})));
    }
  RangeError = false;
  // A projection that stretches one corner of a large picture far (a world map next to a pole)
  // would ask for the whole picture: the raster stays within four times the output's pixels or
  // four million pixels (the source area reaches past a small output's window), or what the
  // square cells asked for when that is more.
  constexpr double kRaisedPixels = 4 << 20;
  const TGIS_Extent& ur = req.ur_up_extent;
  const double columns = Width(ur) / column, rows = Height(ur) / row;
  const double limit = std::max({4.0 * _width * _height, kRaisedPixels,
                                 columns * firstX * rows * firstY});
  const double size = columns * req.zoomX * rows * req.zoomY;
  if (size > limit) {
    const double f = std::sqrt(limit / size);
    req.zoomX = std::max(firstX, req.zoomX * f);
    req.zoomY = std::max(firstY, req.zoomY * f);
  }
}

void T_TransClass::KeepWholePixels(const TGIS_Extent& _e) {
  const TGIS_Extent& ur = req.ur_up_extent;
  const double columns = Width(ur) * player.baseCellWidth / Width(_e);
  const double rows = Height(ur) * player.baseCellHeight / Height(_e);
  if (columns * rows <= kWholePixels) req.zoomX = req.zoomY = 1;
}

void T_TransClass::AlignSourceExtent(const TGIS_Extent& _e) {
  TGIS_Extent& ur = req.ur_up_extent;
  const double px = Width(_e) / player.baseCellWidth;
  const double py = Height(_e) / player.baseCellHeight;
  // Left and bottom step down onto a block boundary counted from the lower-left corner, keeping
  // at least 5 pixels of margin; right and top gain 5 pixels or reach the picture's edge. An edge
  // inside the first pixel goes to the picture's edge too: left inside it, the work raster would
  // lose that pixel, and output pixels beside it their second sample.
  const auto lower = [](double& _edge, double _origin, double _pixel, int _block) {
    if (!(_edge > _origin)) return;
    const int32_t n = Trunc((_edge - _origin) / (_block * _pixel));
    if (n == 0) {
      _edge = _origin;
      return;
    }
    const double a = _origin + n * _block * _pixel;
    _edge = Trunc((_edge - a) / _pixel) >= 5 ? a : a - _block * _pixel;
  };
  const auto upper = [](double& _edge, double _limit, double _pixel) {
    if (!(_limit > _edge)) return;
    _edge = Trunc((_limit - _edge) / _pixel) >= 5 ? _edge + 5 * _pixel : _limit;
  };
  lower(ur.XMin, _e.XMin, px, 10);
  upper(ur.XMax, _e.XMax, px);
  lower(ur.YMin, _e.YMin, py, 3);
  upper(ur.YMax, _e.YMax, py);
}

bool T_TransClass::ExtendForTransform(const TGIS_Extent& _x, const TGIS_Extent& _e) {
  TGIS_Extent& ur = req.ur_up_extent;
  const TGIS_Extent q = ProjectExtent(ur);
  const double left = std::max(0.0, q.XMin - _x.XMin);
  const double right = std::max(0.0, _x.XMax - q.XMax);
  const double bottom = std::max(0.0, q.YMin - _x.YMin);
  const double top = std::max(0.0, _x.YMax - q.YMax);
  const double uw = Width(ur), uh = Height(ur), xw = Width(_x), xh = Height(_x);
  if (left != 0 || right != 0 || bottom != 0 || top != 0) {
    // A request the source covers nowhere leaves nothing to divide by: the widening ends.
    const double dl = xw - right, dr = xw - left, db = xh - top, dt = xh - bottom;
    if ((left != 0 && !(dl > 0)) || (right != 0 && !(dr > 0)) || (bottom != 0 && !(db > 0)) ||
        (top != 0 && !(dt > 0)))
      return true;
    if (left != 0) ur.XMin -= uw * left / dl;
    if (right != 0) ur.XMax += uw * right / dr;
    if (bottom != 0) ur.YMin -= uh * bottom / db;
    if (top != 0) ur.YMax += uh * top / dt;
    return false;
  }
  const double px = Width(_e) / player.baseCellWidth;
  const double py = Height(_e) / player.baseCellHeight;
  ur = {ur.XMin - 100 * px, ur.YMin - 100 * py, ur.XMax + 100 * px, ur.YMax + 100 * py};
  return true;
}
