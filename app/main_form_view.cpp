// Where the chart's view goes: the part of the chart that the open panels leave in sight, and
// centring on a position within it.

#include <QToolButton>

#include "app/chart_area.h"
#include "app/chart_view_fit.h"
#include "app/main_form.h"
#include "app/new_project_panel.h"
#include "app/point_list_form.h"

QRect TCorvaxa::UncoveredChart() const {
  // The map's pixels start inside the chart's frame (and end before its scroll bars).
  const QPoint client = FChart->ClientRect().topLeft();
  std::vector<QRect> covers;
  // Panels of the form that lie over the chart.
  for (const QWidget* panel : {static_cast<const QWidget*>(FPanel5),
                               static_cast<const QWidget*>(FPnlFolder)})
    if (panel != nullptr && panel->isVisibleTo(this))
      covers.emplace_back(FChart->mapFrom(this, panel->geometry().topLeft()) - client,
                          panel->size());
  // The point list is a window of its own, wherever the desktop put it.
  if (FPtListFrm->isVisible() && !FPtListFrm->isMinimized()) {
    const QRect frame = FPtListFrm->frameGeometry();
    covers.emplace_back(FChart->mapFromGlobal(frame.topLeft()) - client, frame.size());
  }
  return UncoveredRect(QRect(QPoint(0, 0), FChart->ClientRect().size()), covers);
}

void TCorvaxa::CentreChartOn(const TGIS_Point& point) {
  CentreIn(*FChart, point, UncoveredChart());
  FChart->Update();
}

void TCorvaxa::SpeedButton3Click() {
  if (!FSpeedButton3->isChecked()) return;
  if (FChart->IsEmpty()) {
    ShowStatusMessage("The chart shows no layer yet: re-centring starts with the first layer");
    return;
  }
  if (FTargetStale) {
    ShowStatusMessage("The target row holds no position in the chart's system to centre on");
    return;
  }
  CentreChartOn({FTgtPoint.X, FTgtPoint.Y});
}
