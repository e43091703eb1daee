// The options panel (degree notation, decimals, distance unit, chart colour) and the link that
// shows the chart's centre in the ship-tracking service.

#include <QButtonGroup>
#include <QColorDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/calculator_rows.h"
#include "app/chart_area.h"
#include "app/chart_measure.h"
#include "app/controls/scale_bar.h"
#include "app/form_controls.h"
#include "app/main_form.h"
#include "app/measure_layer.h"
#include "app/ship_tracking_link.h"
#include "crs/coordinate_system.h"
#include "platform/shell/open_url.h"

namespace {

QButtonGroup* MakeRadioGroup(const char* name, const char* title,
                             std::initializer_list<const char*> items, QWidget* parent,
                             QLayout* layout) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  auto* column = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  group->setObjectName(name);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(item, box);
    group->addButton(button, id++);
    column->addWidget(button);
  }
  layout->addWidget(box);
  return group;
}

}  // namespace

void TCorvaxa::BuildOptionsPanel() {
  FPanel5 = MakePanel("Panel5", this);
  FPanel5->hide();
  auto* layout = new QVBoxLayout(FPanel5);
  auto* top = new QHBoxLayout;
  auto* image7 = new QLabel(FPanel5);
  image7->setObjectName("Image7");
  image7->setPixmap(ProgramPicture(":/pictures/Globe x30.bmp").pixmap(24, 24));
  FLabel13 =
      MakeLabel("Label13", QString("<a href=\"%1\">%1</a>").arg(kProgramWebAddress), FPanel5);
  FLabel13->setTextFormat(Qt::RichText);
  connect(FLabel13, &QLabel::linkActivated, this, [this] { Label13Click(); });
  auto* link = MakeButton("Image11", "Web", "Open the program's web page", FPanel5);
  connect(link, &QToolButton::clicked, this, [this] { Image11Click(); });
  top->addWidget(image7);
  top->addWidget(FLabel13, 1);
  top->addWidget(link);
  layout->addLayout(top);
  layout->addWidget(MakeLabel("Label14", "<b>User Options</b>", FPanel5));

  auto* precision = new QHBoxLayout;
  precision->addWidget(MakeLabel("Label15", "E/N Precision", FPanel5));
  FSpinEdit1 = new QSpinBox(FPanel5);
  FSpinEdit1->setObjectName("SpinEdit1");
  FSpinEdit1->setRange(0, kMaxNumPrecision);
  precision->addWidget(FSpinEdit1);
  layout->addLayout(precision);
  connect(FSpinEdit1, &QSpinBox::valueChanged, this, [this](int value) { SpinEdit1Change(value); });

  FRadioGroup1 = MakeRadioGroup("RadioGroup1", " Degree Format ",
                                {"DD MM SS.SSSS", "DD MM.MMMMM", "DD.DDDDDDD"}, FPanel5, layout);
  connect(FRadioGroup1, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id); });
  FRadioGroup2 =
      MakeRadioGroup("RadioGroup2", " Distances ",
                     {"Metres", "Kilometres", "Statute Miles", "Nautical Miles"}, FPanel5, layout);
  connect(FRadioGroup2, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup2Click(id); });

  auto* colour = new QHBoxLayout;
  colour->addWidget(MakeLabel("Label16", "Background Colour", FPanel5));
  FShape1 = MakeButton("Shape1", "", "Click to Change Colour", FPanel5);
  FShape1->setFixedSize(28, 28);
  FShape1->setAutoRaise(false);
  colour->addWidget(FShape1);
  layout->addLayout(colour);
  connect(FShape1, &QToolButton::clicked, this, [this] { Shape1MouseDown(); });
}

// Both rows show a new notation or precision at once (before the form is shown the rows still
// hold the texts they start from, which are read when it is).
void TCorvaxa::SpinEdit1Change(int value) {
  FSettings.NumPrecision = value;
  if (FShown) ShowRows();
}

void TCorvaxa::RadioGroup1Click(int index) {
  FSettings.DegFormat = index;
  if (FShown) ShowRows();
}

void TCorvaxa::RadioGroup2Click(int index) {
  // The choice is kept even before the chart shows anything, so that it survives a restart.
  FSettings.DistFormat = index;
  ShowScaleInDistanceUnit();
  if (FChart->IsEmpty()) return;
  // The last measurement is labelled again in the new unit.
  ShowMeasureLine(*FChart, MeasureFigureFor(*FChart, FMeasureStart, FMouseUpPoint, index));
}

void TCorvaxa::ShowScaleInDistanceUnit() {
  if (const DistanceUnit* unit = DistanceUnitOf(FSettings.DistFormat))
    FScale1->SetUnitsEPSG(unit->ScaleUnitsEPSG, unit->ScaleSymbol);
}

void TCorvaxa::ApplyBackColour() {
  FChart->SetColor(FSettings.BackColour);
  const QColor colour = ColourToQColor(FSettings.BackColour);
  // The swatch keeps its colour with the keyboard on it: a border in the highlight shows the focus.
  FShape1->setStyleSheet(
      QString("QToolButton { background-color: %1; border: 1px solid gray; border-radius: 6px; }"
              " QToolButton:focus { border: 3px solid palette(highlight); }")
          .arg(colour.name()));
}

void TCorvaxa::Shape1MouseDown() {
  const QColor chosen =
      QColorDialog::getColor(ColourToQColor(FSettings.BackColour), this, "Background Colour");
  if (!chosen.isValid()) return;
  FSettings.BackColour = QColorToColour(chosen);
  ApplyBackColour();
}

std::string TCorvaxa::ShipTrackingAddress() {
  const TGIS_Point center = FChart->Center();
  const TGIS_Point3D wgs84 = FChart->CS()->ToCS3D(FWGS84CS, GisMakePoint3D(center.X, center.Y, 0));
  if (!ConversionFailure(false, wgs84).empty()) return {};
  return ShipTrackingLink(FSettings.ShipTrackingAddress, wgs84.X, wgs84.Y);
}

void TCorvaxa::BitBtn1Click() {
  const std::string address = ShipTrackingAddress();
  if (address.empty()) {
    QMessageBox::warning(this, windowTitle(), "Error with Coordinate !");
    return;
  }
  // The coordinate is fine: what failed is handing the address to a browser.
  if (!platform::OpenUrl(address))
    QMessageBox::warning(this, windowTitle(),
                         QString::fromStdString("The address could not be opened:\n" + address));
}
