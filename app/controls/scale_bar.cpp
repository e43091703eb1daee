#include "app/controls/scale_bar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "crs/coordinate_system.h"
#include "geodesy/units.h"
#include "viewer/viewer.h"

namespace {

// Room around the bar: the margin on each side and the height of the bar itself.
constexpr int kMargin = 6;
constexpr int kBarHeight = 5;

}  // namespace

ScaleBarLayout ComputeScaleBar(double metresPerPixel, int maxPixels, int unitsEPSG,
                               const std::string& symbol) {
  if (!(metresPerPixel > 0) || !std::isfinite(metresPerPixel) || maxPixels <= 0) return {};
  const TGIS_CSUnits* units = GisCSUnitsList()->ByEPSG(unitsEPSG);
  if (units == nullptr) return {};
  // The length is round in the unit it is written in: an automatic unit picks its member from a
  // round number of metres, a fixed one (nautical miles) counts in itself.
  const bool fixed = units->UnitsType() == gisCSUnitsTypeLinear && units->Factor() > 0;
  const double unit = fixed ? units->Factor() : 1;
  const double widest = metresPerPixel * maxPixels / unit;
  double power = std::pow(10.0, std::floor(std::log10(widest)));
  double length = power;
  for (const double step : {5.0, 2.0, 1.0})
    if (step * power <= widest) {
      length = step * power;
      break;
    }
  ScaleBarLayout layout;
  layout.Pixels = static_cast<int>(std::lround(length * unit / metresPerPixel));
  layout.Text = units->AsLinear(fixed ? length * unit : length, false);
  const std::string& own = units->Symbol();
  if (fixed && !symbol.empty() && !own.empty() && layout.Text.size() >= own.size() &&
      layout.Text.compare(layout.Text.size() - own.size(), own.size(), own) == 0)
    layout.Text.replace(layout.Text.size() - own.size(), own.size(), symbol);
  return layout;
}

double ViewerMetresPerPixel(const TGIS_Viewer& viewer) {
  if (viewer.IsEmpty() || !(viewer.Zoom() > 0)) return 0;
  // The ground under one pixel at the view's centre. A centre beyond the area the system maps
  // (past a pole of a world-size Mercator view, where a pixel is hardly any ground at all) is
  // taken to the nearest point of that area.
  TGIS_CSCoordinateSystem* cs = viewer.CS();
  TGIS_Point centre = viewer.Center();
  const TGIS_Extent valid = cs->ValidityExtent();
  if (!GisIsEmptyExtent(valid)) {
    centre.X = std::clamp(centre.X, valid.XMin, valid.XMax);
    centre.Y = std::clamp(centre.Y, valid.YMin, valid.YMax);
  }
  if (!std::isfinite(centre.X) || !std::isfinite(centre.Y)) return 0;
  // One pixel across: a longer stretch of a world-size view could go round the earth and
  // measure next to nothing between its ends.
  const double half = 0.5 / viewer.Zoom();
  const double metres = cs->Distance({centre.X - half, centre.Y}, {centre.X + half, centre.Y});
  if (metres < 0) return 2 * half;  // no ellipsoid: map units are taken as metres
  if (cs->Error() != GIS_CS_ERROR_NONE || !std::isfinite(metres)) return 0;
  return metres;
}

TGIS_ControlScale::TGIS_ControlScale(QWidget* parent) : QWidget(parent) {
  setObjectName("GIS_ControlScale1");
  setMinimumSize(120, 28);
}

TGIS_ControlScale::~TGIS_ControlScale() {
  if (FViewer != nullptr) FViewer->UnSubscribe(this);
}

void TGIS_ControlScale::SetGIS_Viewer(TGIS_Viewer* viewer) {
  if (viewer == FViewer) return;
  if (FViewer != nullptr) FViewer->UnSubscribe(this);
  FViewer = viewer;
  if (FViewer != nullptr) FViewer->Subscribe(this);
  update();
}

void TGIS_ControlScale::SetUnitsEPSG(int code, const std::string& symbol) {
  FUnitsEPSG = code;
  FSymbol = symbol;
  update();
}

ScaleBarLayout TGIS_ControlScale::Layout() const {
  if (FViewer == nullptr) return {};
  return ComputeScaleBar(ViewerMetresPerPixel(*FViewer), width() - 2 * kMargin, FUnitsEPSG,
                         FSymbol);
}

void TGIS_ControlScale::SubscribedEvent(TGIS_Viewer* sender, int32_t event, void*) {
  if (sender != FViewer) return;
  if (event == 0) FViewer = nullptr;
  update();
}

void TGIS_ControlScale::paintEvent(QPaintEvent*) {
  const ScaleBarLayout layout = Layout();
  if (layout.Pixels <= 0) return;
  QPainter painter(this);
  const int top = height() - kMargin - kBarHeight;
  const int half = layout.Pixels / 2;
  painter.fillRect(kMargin, top, half, kBarHeight, Qt::black);
  painter.fillRect(kMargin + half, top, layout.Pixels - half, kBarHeight, Qt::white);
  painter.setPen(Qt::black);
  painter.drawRect(kMargin, top, layout.Pixels, kBarHeight);
  painter.drawText(QRect(kMargin, 0, layout.Pixels, top - 1), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::fromStdString(layout.Text));
}
