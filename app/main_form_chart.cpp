// The chart's mouse: the position on the status bar, a click for a coordinate, the measuring
// tool and the wheel zoom.

#include <QButtonGroup>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "app/chart_area.h"
#include "app/chart_interaction.h"
#include "app/chart_measure.h"
#include "app/main_form.h"
#include "app/measure_layer.h"
#include "crs/coordinate_system.h"

void TCorvaxa::ConnectChartMouse() {
  FChart->OnMouseDown = [this](void*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                               int y) { FormMouseDown(button, shift, x, y); };
  FChart->OnMouseMove = [this](void*, Qt::MouseButton, Qt::KeyboardModifiers shift, int x, int y) {
    FormMouseMove(shift, x, y);
  };
  FChart->OnMouseUp = [this](void*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                             int y) { FormMouseUp(button, shift, x, y); };
  FChart->OnMouseWheel = [this](void*, Qt::KeyboardModifiers, int delta, QPoint at, bool&) {
    FormMouseWheel(delta, at.x(), at.y());
  };
  // Whatever changed the chart (its system, its view, its layers, a project just opened), the
  // status bar names what now lies under the pointer; before the pointer came over the chart,
  // what lies at its centre.
  FChart->OnAfterPaint = [this](void*) {
    const QRect client = FChart->ClientRect();
    const QPoint at = FLastMousePixel.value_or(QPoint(client.width() / 2, client.height() / 2));
    ShowMousePosition(at.x(), at.y());
  };
}

void TCorvaxa::ShowMousePosition(int X, int Y) {
  if (FChart->IsEmpty()) {
    FStatusSystem->clear();
    FStatusSystem->setToolTip({});
    FStatusCoordinates->clear();
    return;
  }
  const TGIS_Point map = FChart->ScreenToMap({X, Y});
  // The position in the chart's own system, as the map units under the mouse; the system's name
  // and the coordinates each in a field of its own, so a long name never hides the position.
  const QString system = QString::fromStdString(MousePositionSystemText(FChart->CS()));
  FStatusSystem->setToolTip(system);
  FStatusSystem->setText(FStatusSystem->fontMetrics().elidedText(
      system, Qt::ElideRight, FStatusSystem->contentsRect().width()));
  FStatusCoordinates->setText(
      QString::fromStdString(MousePositionCoordinatesText(FChart->CS(), map, FSettings.DegFormat)));
}

void TCorvaxa::FormMouseMove(Qt::KeyboardModifiers shift, int X, int Y) {
  FLastMousePixel = QPoint(X, Y);
  if (FChart->IsEmpty()) return;
  const TGIS_Point map = FChart->ScreenToMap({X, Y});
  FClickPoint = {map.X, map.Y, 0, 0};
  ShowMousePosition(X, Y);
  FStatusBar1->repaint();
  if (!FMeasureDrag || shift != Qt::NoModifier || !FSpeedButton7->isChecked()) return;
  ShowMeasure(*FChart, MeasureFigureFor(*FChart, FMeasureStart, map, FRadioGroup2->checkedId()));
}

void TCorvaxa::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
  // Only a plain left drag measures.
  FMeasureDrag = button == Qt::LeftButton && shift == Qt::NoModifier;
  FCentreAtMouseDown = FChart->Center();
  if (FSpeedButton7->isChecked()) {
    if (FChart->IsEmpty()) return;
    FMeasureStart = FChart->ScreenToMap({X, Y});
    FChart->setCursor(Qt::CrossCursor);
  } else {
    FChart->setCursor(Qt::OpenHandCursor);
  }
  if (!FSpeedButton6->isChecked() || FChart->IsEmpty()) return;
  const TGIS_Point map = FChart->ScreenToMap({X, Y});
  FClickPoint = {map.X, map.Y, 0, 0};
  if (!TakeConversion(false, FTgtCS->FromCS3D(FChart->CS(), FClickPoint))) return;
  DoRevConversion();
}

void TCorvaxa::FormMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  FChart->setCursor(Qt::CrossCursor);
  FMouseUpPoint = FChart->ScreenToMap({X, Y});
  FMeasureDrag = false;
  // A chart dragged away by hand no longer follows the target row: Re-centre comes up, so that
  // the next press centres again at once.
  const TGIS_Point centre = FChart->Center();
  if (centre.X != FCentreAtMouseDown.X || centre.Y != FCentreAtMouseDown.Y)
    FSpeedButton3->setChecked(false);
}

void TCorvaxa::FormMouseWheel(int WheelDelta, int X, int Y) {
  if (FChart->IsEmpty()) return;
  WheelZoom(*FChart, {X, Y}, WheelDelta);
}

void TCorvaxa::SpeedButton7Click() {
  if (FSpeedButton7->isChecked()) {
    FChart->SetMode(gisSelect);
    return;
  }
  FChart->SetMode(gisDrag);
  FChart->setCursor(Qt::CrossCursor);
  HideMeasure(*FChart);
}
