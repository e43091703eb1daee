#include "shapes/rectangle_clip.h"

#include <cmath>

namespace shapes {

namespace {
constexpr double kTiny = 1e-30;
}

void ClipEdgeToRectangle(const TGIS_Point3D& _a, const TGIS_Point3D& _b, const TGIS_Extent& _rect,
                         std::vector<TGIS_Point3D>& _out) {
  // A point made at step `t` along the edge (a corner: where the edge passes it) takes the Z
  // and M interpolated there.
  auto made = [&](double x, double y, double t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    _out.push_back({x, y, _a.Z + t * (_b.Z - _a.Z), _a.M + t * (_b.M - _a.M)});
  };
  // The steps are nudged off zero to keep the parameters finite; the points made along the edge
  // take the true steps, so that a vertical or horizontal edge keeps its coordinate exactly.
  const double stepX = _b.X - _a.X;
  const double stepY = _b.Y - _a.Y;
  double dx = _b.X - _a.X;
  if (dx == 0) dx = _a.X > _rect.XMin ? -kTiny : kTiny;
  double dy = _b.Y - _a.Y;
  if (dy == 0) dy = _a.Y > _rect.YMin ? -kTiny : kTiny;
  const double xin = dx > 0 ? _rect.XMin : _rect.XMax;
  const double xout = dx > 0 ? _rect.XMax : _rect.XMin;
  const double yin = dy > 0 ? _rect.YMin : _rect.YMax;
  const double yout = dy > 0 ? _rect.YMax : _rect.YMin;
  if (std::fabs(dx) < kTiny) dx = dx < 0 ? -kTiny : kTiny;
  if (std::fabs(dy) < kTiny) dy = dy < 0 ? -kTiny : kTiny;

  const double tinx = (xin - _a.X) / dx;
  const double tiny = (yin - _a.Y) / dy;
  const double tin1 = tiny > tinx ? tinx : tiny;
  const double tin2 = tiny > tinx ? tiny : tinx;
  if (tin1 > 1) return;
  if (tin1 > 0) made(xin, yin, tin1);
  if (tin2 > 1) return;
  const double toutx = (xout - _a.X) / dx;
  const double touty = (yout - _a.Y) / dy;
  const double tout1 = toutx < touty ? toutx : touty;
  if (!(tin2 > 0) && !(tout1 > 0)) return;
  if (tin2 <= tout1) {
    if (tin2 > 0) {
      if (tinx > tiny) made(xin, _a.Y + tinx * stepY, tinx);
      else made(_a.X + tiny * stepX, yin, tiny);
    }
    if (tout1 < 1) {
      if (touty > toutx) made(xout, _a.Y + toutx * stepY, toutx);
      else made(_a.X + touty * stepX, yout, touty);
    } else {
      _out.push_back(_b);
    }
  } else {
    if (tinx > tiny) made(xin, yout, tout1);
    else made(xout, yin, tout1);
  }
}

}  // namespace shapes
