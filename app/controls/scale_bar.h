#pragma once

// The scale bar under the chart: a bar of a round ground length with its length as text, in the
// automatic metric unit (metres below half a kilometre, kilometres above). It follows the
// viewer's every paint, so it always matches the view on screen.

#include <QWidget>
#include <string>

#include "viewer/viewer_subscribe.h"

class TGIS_Viewer;

// What the bar shows: its length in pixels and its text; no bar (0 pixels, no text) when the
// ground size of a pixel is unknown.
struct ScaleBarLayout {
  int Pixels = 0;
  std::string Text;
};

// The longest round length (1, 2 or 5 times a power of ten metres) that fits in `maxPixels` at
// `metresPerPixel`, written in the unit `unitsEPSG` (automatic or fixed); `symbol`, when given,
// stands for a fixed unit's own symbol.
ScaleBarLayout ComputeScaleBar(double metresPerPixel, int maxPixels, int unitsEPSG,
                               const std::string& symbol = {});

// The ground length of one pixel, in metres, at the view's centre (or the nearest point of the
// area the system maps): the geodesic on the ellipsoid across one pixel when the viewer's system
// knows an ellipsoid, otherwise the map units taken as metres; 0 for an empty viewer.
double ViewerMetresPerPixel(const TGIS_Viewer& viewer);

class TGIS_ControlScale : public QWidget, public IGIS_Subscribe {
 public:
  // The engine's automatic metric unit.
  static constexpr int kAutoMetric = 904201;

  explicit TGIS_ControlScale(QWidget* parent = nullptr);
  ~TGIS_ControlScale() override;

  TGIS_Viewer* GIS_Viewer() const { return FViewer; }
  void SetGIS_Viewer(TGIS_Viewer* viewer);
  int UnitsEPSG() const { return FUnitsEPSG; }
  // `symbol`, when given, is written for a fixed unit in place of its own symbol.
  void SetUnitsEPSG(int code, const std::string& symbol = {});

  // What the bar shows now.
  ScaleBarLayout Layout() const;

  void SubscribedEvent(TGIS_Viewer* sender, int32_t event, void* context) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TGIS_Viewer* FViewer = nullptr;
  int FUnitsEPSG = kAutoMetric;
  std::string FSymbol;
};
