/*
 * Moves the viewport over the map, works out the overall extent and the zoom that fits it, and
 * marks areas for redrawing. Position is held in FViewport, relative to FExtent, so a change of
 * either shifts the picture unless the other makes up for it. A move that makes the cached picture
 * stale empties oldGhostExtent, and the next paint then draws the cache anew. CenterViewport goes
 * through Reposition and MoveViewportEx, which may shorten the move, and ends in Update only if
 * something moved.
 */
#include <algorithm>
#include <cmath>

#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/map_extent.h"
#include "viewer/viewer.h"

void TGIS_Viewer::ForgetGhostCache() {
  // Under a lock the full redraw is also recorded, so that the last Unlock asks for it.
  if (IsLocked()) CollectExtent(GisMakeEmptyExtent(), true);
  oldGhostExtent = GisMakeEmptyExtent();
}

// The distances are in pixels and are changed in place: the caller gets back the move that was
// made after limiting. FZoom must be positive, as it is a divisor here.
void TGIS_Viewer::MoveViewport(int32_t& _dx, int32_t& _dy) {
  const double wm = ClientWidth() / FZoom;
  const double hm = ClientHeight() / FZoom;
  const double ew = FExtent.XMax - FExtent.XMin;
  const double eh = FExtent.YMax - FExtent.YMin;
  const TGIS_Extent big = BigExtent();
  const auto pixels = [this](double _mapUnits) {
    // Limited before the cast, because converting a double beyond the integer range is undefined.
    return static_cast<int32_t>(
        std::clamp(std::nearbyint(_mapUnits * FZoom), -2147483648.0, 2147483647.0));
  };
  if (RestrictedDrag()) {
    // Keeps the window inside the big extent, or centres a picture narrower than the window.
    const auto bound = [&](int32_t& _d, double _bigSize, double _window, double _extentSize,
                           double _view, double _lo, double _hi) {
      // Example at zoom 1: an extent from 0 to 1000, a big extent from -100 to 1100 and a window
      // of 200 limit the horizontal view to -100 to 900. From 850, a move of 100 is cut to 50.
      if (_bigSize > _window) {
        const double v = _view + _d / FZoom;
        if (_lo > v)
          _d = pixels(_lo - _view);
        else if (v > _hi)
          _d = pixels(_hi - _view);
      } else {
        // The requested move is ignored here: a picture 100 wide in a window of 200 gets a view of
        // -50, which leaves 50 on either side.
        _d = pixels(-(_window - _extentSize) / 2 - _view);
      }
    };
    bound(_dx, big.XMax - big.XMin, wm, ew, FViewport.X, big.XMin - FExtent.XMin,
          big.XMax - FExtent.XMin - wm);
    bound(_dy, big.YMax - big.YMin, hm, eh, FViewport.Y, big.YMin - FExtent.YMin,
          big.YMax - FExtent.YMin - hm);
  }
  FViewport.X += _dx / FZoom;
  FViewport.Y += _dy / FZoom;
  if (FDevice == gisDeviceWindow && FCachedPaint) ForgetGhostCache();
}

// The counterpart of MoveViewport in map units: the limits are applied without rounding to whole
// pixels.
void TGIS_Viewer::MoveViewportEx(double& _dx, double& _dy) {
  const double wm = ClientWidth() / FZoom;
  const double hm = ClientHeight() / FZoom;
  const double ew = FExtent.XMax - FExtent.XMin;
  const double eh = FExtent.YMax - FExtent.YMin;
  const TGIS_Extent big = BigExtent();
  if (RestrictedDrag()) {
    const auto bound = [](double& _d, double _bigSize, double _window, double _extentSize,
                          double _view, double _lo, double _hi) {
      if (_bigSize > _window) {
        const double v = _view + _d;
        if (_lo > v)
          _d = _lo - _view;
        else if (v > _hi)
          _d = _hi - _view;
      } else {
        _d = -(_window - _extentSize) / 2 - _view;
      }
    };
    bound(_dx, big.XMax - big.XMin, wm, ew, FViewport.X, big.XMin - FExtent.XMin,
          big.XMax - FExtent.XMin - wm);
    bound(_dy, big.YMax - big.YMin, hm, eh, FViewport.Y, big.YMin - FExtent.YMin,
          big.YMax - FExtent.YMin - hm);
  }
  FViewport.X += _dx;
  FViewport.Y += _dy;
  // Tested after limiting, so a move that was cut to nothing keeps the cache.
  if ((_dx != 0 || _dy != 0) && FDevice == gisDeviceWindow && FCachedPaint) ForgetGhostCache();
}

void TGIS_Viewer::SetViewport(double _x, double _y) {
  // Setting the same position again keeps the cache. Unlike the Move methods, this applies no drag
  // limits, and it asks for no repaint itself.
  if (_x == FViewport.X && _y == FViewport.Y) return;
  FViewport = {_x, _y};
  ForgetGhostCache();
}

void TGIS_Viewer::CenterViewport(const TGIS_Point& _ptg) {
  // FCenter keeps the requested point even when the drag limits stop the viewport short of it.
  FCenter = _ptg;
  Reposition();
}

void TGIS_Viewer::Reposition() {
  if (FZoom <= 0 || GisIsEmptyExtent(FExtent)) return;
  const TGIS_Point middle = ScreenToMapEx({ClientWidth() / 2.0, ClientHeight() / 2.0});
  double dx = FCenter.X - middle.X;
  // Negated because viewport Y grows downwards: a centre 10 units above the middle needs a move of
  // -10.
  double dy = -(FCenter.Y - middle.Y);
  if (dx == 0 && dy == 0) return;
  MoveViewportEx(dx, dy);
  if (dx != 0 || dy != 0) Update();
}

void TGIS_Viewer::RecalcExtent() {
  // A project opening recomputes the extent once after its last layer: each layer setting its
  // own extent meanwhile would walk every layer so far.
  if (deferExtent) return;
  const TGIS_Extent old = FExtent;
  // The map point under pixel (0, 0) is remembered so that it can be put back there. Without an
  // old extent, the map origin takes its place.
  const TGIS_Point p0 = GisIsEmptyExtent(old) ? TGIS_Point{} : ScreenToMap({0, 0});
  TGIS_Extent e = GisMakeEmptyExtent();
  for (const auto& layer : FItems) {
    // Refreshed before it is read below; inactive layers count towards the extent too.
    layer->RecalcProjectedExtent();
    // One layer whose extent is no place on the map leaves the others their extent.
    if (IsMapExtent(layer->ProjectedExtent())) e = GisExtentUnion(e, layer->ProjectedExtent());
  }
  e = GisExtentIntersection(FRestrictedExtent, e);
  if (e.XMin < -1e30 || e.YMin < -1e30 || e.XMin > 1e30 || e.YMax > 1e30) e = GisMakeEmptyExtent();
  FExtent = e;
  if (!GisExtentsEqual(e, old)) {
    if (GisIsEmptyExtent(old)) {
      FViewport = {e.XMin, -e.YMax};
    } else {
      FViewport.X += e.XMin - old.XMin;
      FViewport.Y += old.YMax - e.YMax;
    }
    if (OnExtentChange) OnExtentChange(this);
  }
  if (!GisIsEmptyExtent(e)) {
    // Measured again with the new extent, and the viewport takes up the difference. If p0.X is 10
    // and p1.X is 12, the view moves by -2 and pixel 0 shows 10 again.
    const TGIS_Point p1 = ScreenToMap({0, 0});
    FViewport.X += p0.X - p1.X;
    FViewport.Y += p1.Y - p0.Y;
  }
}

void TGIS_Viewer::Invalidate() {
  // Requests made during a paint are dropped, as are those for bitmap and metafile output.
  if (InPaint() || FDevice == gisDeviceBitmap || FDevice == gisDeviceMetafile) return;
  if (WindowExists()) InvalidateWindow(nullptr, !(FFullPaint || FInIncrementalPaint));
  if (!IsEmpty()) CollectExtent(GisMakeEmptyExtent(), false);
}

void TGIS_Viewer::InvalidateExtent(const TGIS_Extent& _extent, bool _full) {
  if (FDevice == gisDeviceDC || FDevice == gisDeviceBitmap || FDevice == gisDeviceMetafile) return;
  if (_full) {
    // A full request means the cached picture is no longer valid, not just the window's copy of
    // it.
    if (FDevice == gisDeviceWindow && FCachedPaint) ForgetGhostCache();
    if (FFullPaint) {
      Invalidate();
      CollectExtent(_extent, true);
      return;
    }
  }
  // Stays zero for an empty viewer, where the whole window is invalidated and the rectangle is not
  // read.
  TRect rect{};
  if (!IsEmpty()) {
    rect = MapToScreenRect(_extent);
    rect = {rect.Left - 2, rect.Top - 2, rect.Right + 2, rect.Bottom + 2};
  }
  if (FDevice == gisDeviceWindow && WindowExists()) {
    if (IsEmpty() || FFullPaint) {
      InvalidateWindow(nullptr, true);
    } else {
      const TRect grown{rect.Left - 50, rect.Top - 50, rect.Right + 50, rect.Bottom + 50};
      InvalidateWindow(&grown, true);
    }
  }
  CollectExtent(_extent, _full);
}

double TGIS_Viewer::FullExtentZoom() const {
  if (GisIsEmptyExtent(FExtent)) return 1;
  // The lower bound keeps an extent that is a single point or a straight line from causing a
  // division by zero.
  double w = std::max(std::abs(FExtent.XMax - FExtent.XMin), 1e-15);
  double h = std::max(std::abs(FExtent.YMax - FExtent.YMin), 1e-15);
  const double m = std::abs(FBigExtentMargin) / 100.0;
  double width = ClientWidth();
  double height = ClientHeight();
  // A positive margin enlarges the map side, so 10 turns a width of 100 into 110; a negative one
  // shrinks the window side, so -10 turns 800 pixels into 720.
  if (FBigExtentMargin > 0) {
    w += m * w;
    h += m * h;
  } else if (FBigExtentMargin < 0) {
    width = std::nearbyint(width - m * width);
    height = std::nearbyint(height - m * height);
  }
  if (FItems.empty() || width <= 0 || height <= 0 || w <= 0 || h <= 0) return 1;
  // The smaller ratio lets both directions fit: 200 by 100 units in 800 by 600 pixels gives 4, not
  // 6.
  return std::min(width / w, height / h);
}

void TGIS_Viewer::FullExtent() {
  if (FItems.empty()) return;
  FViewport = {0, 0};
  FCenter = GisExtentCenter(FExtent);
  SetZoom(FullExtentZoom());
}

// Asks the active layers from the top down and returns the nearest shape, or null if none reports
// one.
TGIS_Shape* TGIS_Viewer::Locate(const TGIS_Point& _ptg, double _prec, bool _visible) {
  TGIS_Shape* best = nullptr;
  // Larger than practically any real distance, so the first shape found is accepted.
  double bestDistance = 1.7e308;
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    TGIS_LayerAbstract* layer = it->get();
    if (!layer->Active()) continue;
    try {
      double distance = 1.7e308;
      int32_t part = 0;
      TGIS_Point nearest{};
      TGIS_Shape* shape = layer->LocateEx(_ptg, _prec, -1, distance, part, nearest, _visible);
      // Strictly smaller: on equal distance the upper layer keeps the shape.
      if (shape && distance < bestDistance) {
        best = shape;
        bestDistance = distance;
      }
    } catch (...) {
      // A damaged layer counts as holding nothing near the point.
    }
  }
  return best;
}
