// The calculator panel: the source and target rows, their conversion and the choice of systems.

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "app/calculator_rows.h"
#include "app/chart_interaction.h"
#include "app/chart_area.h"
#include "app/coordinate_system_picker.h"
#include "app/exit_line_edit.h"
#include "app/form_controls.h"
#include "app/main_form.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/exception.h"

namespace {

const char* RowPicture(bool projected) {
  return projected ? ":/pictures/CS_24.bmp" : ":/pictures/Globe x30.bmp";
}

}  // namespace

void TCorvaxa::BuildCalculatorPanel() {
  FPanel2 = MakePanel("Panel2", this);
  auto* grid = new QGridLayout(FPanel2);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(2);

  FSpeedButton1 = MakeButton("SpeedButton1", "", "Change the CS for the initial point", FPanel2);
  FSpeedButton2 = MakeButton("SpeedButton2", "", "Change the CS to convert to", FPanel2);
  FLabel1 = MakeLabel("Label1", "WGS84 (5462)", FPanel2);
  FLabel2 = MakeLabel("Label2", "ED50 UTM 31N (23031)", FPanel2);
  const char* captionNames[6] = {"Label3", "Label4", "Label5", "Label6", "Label7", "Label8"};
  const char* captions[6] = {"Latitude", "Longitude", "Height", "Easting", "Northing", "Height"};
  const char* editNames[6] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};
  const char* texts[6] = {"52 34 45.1123 N", "1 23 34.123 E", "24.50",
                          "456123.123",      "6524123.456",   "-10.45"};
  for (int i = 0; i < 6; ++i) {
    auto* caption = MakeLabel(captionNames[i], captions[i], FPanel2);
    auto* edit = new ExitLineEdit(editNames[i], texts[i], FPanel2);
    const bool source = i < 3;
    edit->SetOnExit([this, source] { RowFieldExit(source); });
    (source ? FSourceCaptions : FTargetCaptions)[i % 3] = caption;
    (source ? FSourceEdits : FTargetEdits)[i % 3] = edit;
  }
  for (int row = 0; row < 2; ++row) {
    const bool source = row == 0;
    auto* name = source ? FLabel1 : FLabel2;
    auto* button = source ? FSpeedButton1 : FSpeedButton2;
    button->setIconSize(QSize(24, 24));
    grid->addWidget(name, row * 2, 1, 1, 6);
    grid->addWidget(button, row * 2 + 1, 0);
    for (int field = 0; field < 3; ++field) {
      grid->addWidget((source ? FSourceCaptions : FTargetCaptions)[field], row * 2 + 1,
                      1 + field * 2, Qt::AlignRight);
      grid->addWidget((source ? FSourceEdits : FTargetEdits)[field], row * 2 + 1, 2 + field * 2);
    }
  }
  PresentRowPictures();
  for (QToolButton* button : {FSpeedButton1, FSpeedButton2}) ShowFocusAsHighlight(button);
  // By keyboard each row's system button comes just before the row's fields, as on the form.
  QWidget* order[] = {FSpeedButton1,    FSourceEdits[0], FSourceEdits[1], FSourceEdits[2],
                      FSpeedButton2,    FTargetEdits[0], FTargetEdits[1], FTargetEdits[2]};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  connect(FSpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(FSpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

  // Each field is wide enough for the widest text it shows.
  const std::vector<RowTexts> widest = WidestRowTexts(kMaxNumPrecision);
  for (const auto& edits : {FSourceEdits, FTargetEdits}) {
    for (int field = 0; field < 3; ++field) {
      int width = 0;
      for (const RowTexts& texts : widest)
        width = std::max(width, edits[field]->WidthFor(QString::fromStdString(texts[field])));
      edits[field]->setMinimumWidth(width);
    }
  }

  FSpeedButton3 = MakeButton("SpeedButton3", "Re-centre",
                             "When down the chart will re-center at the coordinate", FPanel2);
  FSpeedButton3->setCheckable(true);
  auto* image10 =
      MakeButton("Image10", "Ships", "Show the chart centre in the ship-tracking service", FPanel2);
  connect(image10, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
  auto* image1 = MakeButton("Image1", "Options", "Show/Hide the User Options", FPanel2);
  connect(image1, &QToolButton::clicked, this, [this] { Image1Click(); });
  FSpeedButton6 = MakeButton("SpeedButton6", "Click",
                             "When down, click on chart area to get coordinate", FPanel2);
  FSpeedButton6->setCheckable(true);
  FSpeedButton7 = MakeButton("SpeedButton7", "Measure", "Measure Distances on Screen", FPanel2);
  FSpeedButton7->setCheckable(true);
  // Re-centring and clicking for a coordinate exclude each other; both may be up.
  connect(FSpeedButton3, &QToolButton::toggled, this, [this](bool down) {
    if (down) FSpeedButton6->setChecked(false);
  });
  connect(FSpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(FSpeedButton6, &QToolButton::toggled, this, [this](bool down) {
    if (down) FSpeedButton3->setChecked(false);
  });
  connect(FSpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
  auto* image2 = MakeButton("Image2", "New", "Create a New Project", FPanel2);
  connect(image2, &QToolButton::clicked, this, [this] { Image2Click(); });
  auto* image3 = MakeButton("Image3", "Open", "Open a Project", FPanel2);
  connect(image3, &QToolButton::clicked, this, [this] { Image3Click(); });
  auto* image4 = MakeButton("Image4", "Save", "Save Current Project", FPanel2);
  connect(image4, &QToolButton::clicked, this, [this] { Image4Click(); });
  auto* speedButton8 = MakeButton("SpeedButton8", "Target", "Add Point as Target", FPanel2);
  connect(speedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
  auto* image8 = MakeButton("Image8", "Points", "Show the Point List", FPanel2);
  connect(image8, &QToolButton::clicked, this, [this] { Image8Click(); });
  auto* image5 = MakeButton("Image5", "Layers", "Show/Hide Layers", FPanel2);
  connect(image5, &QToolButton::clicked, this, [this] { Image5Click(); });
  // Two rows beside the fields, so that the fields keep their width: the project, its points
  // and the options beside the source row; the chart's tools beside the target row.
  const std::vector<std::vector<QToolButton*>> toolRows = {
      {image2, image3, image4, speedButton8, image8, image1},
      {FSpeedButton3, FSpeedButton6, FSpeedButton7, image5, image10}};
  for (std::size_t row = 0; row < toolRows.size(); ++row) {
    auto* tools = new QHBoxLayout;
    tools->setSpacing(0);
    for (QToolButton* button : toolRows[row]) tools->addWidget(button);
    tools->addStretch(1);
    grid->addLayout(tools, 1 + 2 * static_cast<int>(row), 8);
  }
  grid->setColumnStretch(7, 1);
}

void TCorvaxa::PresentRowPictures() {
  FSpeedButton1->setIcon(ProgramPicture(RowPicture(IsProjectedSystem(FSrcCS))));
  FSpeedButton2->setIcon(ProgramPicture(RowPicture(IsProjectedSystem(FTgtCS))));
}

std::array<ExitLineEdit*, 3> TCorvaxa::Row(bool source) const {
  return source ? FSourceEdits : FTargetEdits;
}

void TCorvaxa::PresentRow(bool source) {
  TGIS_CSCoordinateSystem* cs = source ? FSrcCS : FTgtCS;
  const bool projected = IsProjectedSystem(cs);
  (source ? FLabel1 : FLabel2)->setText(QString::fromStdString(cs->FriendlyName()));
  PresentRowPictures();
  const auto captions = RowCaptions(projected);
  auto& labels = source ? FSourceCaptions : FTargetCaptions;
  labels[0]->setText(captions[0]);
  labels[1]->setText(captions[1]);
}

namespace {

RowTexts TextsOf(const std::array<ExitLineEdit*, 3>& edits) {
  return {edits[0]->text().toStdString(), edits[1]->text().toStdString(),
          edits[2]->text().toStdString()};
}

void Show(const std::array<ExitLineEdit*, 3>& edits, const RowTexts& texts) {
  for (int i = 0; i < 3; ++i) edits[i]->setText(QString::fromStdString(texts[i]));
}

}  // namespace

void TCorvaxa::ShowSourceRow() {
  FShownSource =
      ShowRow(IsProjectedSystem(FSrcCS), FSrcPoint, FSettings.DegFormat, FSettings.NumPrecision);
  Show(FSourceEdits, FShownSource);
}

void TCorvaxa::ShowTargetRow() {
  FShownTarget =
      ShowRow(IsProjectedSystem(FTgtCS), FTgtPoint, FSettings.DegFormat, FSettings.NumPrecision);
  Show(FTargetEdits, FShownTarget);
}

void TCorvaxa::ShowRows() {
  ShowSourceRow();
  ShowTargetRow();
}

void TCorvaxa::ShowStatusMessage(const std::string& text) {
  // A reason longer than the field is cut at the window's edge: its tooltip holds it whole.
  FStatusMessage->setText(QString::fromStdString(text));
  FStatusMessage->setToolTip(QString::fromStdString(text));
}

void TCorvaxa::RememberInput() {
  if (IsProjectedSystem(FSrcCS)) {
    FInputEast = FSrcPoint.X;
    FInputNorth = FSrcPoint.Y;
  } else {
    FInputLat = FSrcPoint.Y;
    FInputLon = FSrcPoint.X;
  }
  FInputHt = FSrcPoint.Z;
}

void TCorvaxa::RowFieldExit(bool source) {
  // Nothing typed since the row was shown: the two rows agree already (or the row keeps its
  // values after a failed conversion), and reading the shown texts back or converting again
  // could only move the values by their rounding. A refused text put back is refused no more.
  if (TextsOf(Row(source)) == (source ? FShownSource : FShownTarget)) {
    if ((source ? FSourceStale : FTargetStale)) return;
    bool wasRefused = false;
    for (ExitLineEdit* edit : Row(source)) {
      wasRefused = wasRefused || edit->Refused();
      edit->SetRefused(false);
    }
    if (wasRefused) ShowStatusMessage({});
    return;
  }
  source ? Edit1Exit() : Edit4Exit();
}

bool TCorvaxa::ReadRowOrMark(bool source) {
  const RowReading reading =
      ReadRow(IsProjectedSystem(source ? FSrcCS : FTgtCS), TextsOf(Row(source)),
              source ? FShownSource : FShownTarget, source ? FSrcPoint : FTgtPoint);
  for (int i = 0; i < 3; ++i) Row(source)[i]->SetRefused(reading.Refused[i]);
  FEmptiedFields = reading.Emptied;
  if (!reading.Read()) ShowStatusMessage(reading.Reason);
  return reading.Read();
}

void TCorvaxa::SayWhatEmptiedFieldsKept(bool source) {
  const RowTexts& shown = source ? FShownSource : FShownTarget;
  std::string note;
  for (int i = 0; i < 3; ++i) {
    if (!FEmptiedFields[i]) continue;
    note += note.empty() ? "" : "; ";
    note += (source ? FSourceCaptions : FTargetCaptions)[i]->text().toStdString() +
            " was left empty and keeps " + shown[i];
  }
  FEmptiedFields = {};
  if (!note.empty()) ShowStatusMessage(note);
}

bool TCorvaxa::TakeConversion(bool source, const TGIS_Point3D& converted) {
  const std::string failure =
      ConversionFailure(IsProjectedSystem(source ? FSrcCS : FTgtCS), converted);
  for (ExitLineEdit* edit : Row(source)) edit->SetRefused(!failure.empty());
  (source ? FSourceStale : FTargetStale) = !failure.empty();
  ShowStatusMessage(failure);
  if (!failure.empty()) return false;
  (source ? FSrcPoint : FTgtPoint) = converted;
  source ? ShowSourceRow() : ShowTargetRow();
  return true;
}

void TCorvaxa::Edit1Exit() {
  if (!ReadRowOrMark(true)) return;
  ShowSourceRow();
  RememberInput();
  DoFwdConversion();
  // A conversion that failed has said so already.
  if (!FTargetStale) SayWhatEmptiedFieldsKept(true);
}

void TCorvaxa::DoFwdConversion() {
  if (!TakeConversion(false, FSrcCS->ToCS3D(FTgtCS, FSrcPoint))) return;
  if (FSpeedButton3->isChecked()) CentreChartOn({FTgtPoint.X, FTgtPoint.Y});
}

void TCorvaxa::Edit4Exit() {
  if (!ReadRowOrMark(false)) return;
  ShowTargetRow();
  DoRevConversion();
  if (FSpeedButton3->isChecked()) CentreChartOn({FTgtPoint.X, FTgtPoint.Y});
  if (!FSourceStale) SayWhatEmptiedFieldsKept(false);
}

void TCorvaxa::DoRevConversion() {
  if (!TakeConversion(true, FTgtCS->ToCS3D(FSrcCS, FTgtPoint))) return;
  RememberInput();
}

TGIS_Point3D TCorvaxa::To84(const TGIS_Point3D& InPt) {
  // Through the whole road, datum shift included: a geographic target on another datum is not
  // WGS 84.
  return FWGS84CS->FromCS3D(FTgtCS, InPt);
}

TGIS_Point3D TCorvaxa::From84(const TGIS_Point3D& InPt) { return FWGS84CS->ToCS3D(FTgtCS, InPt); }

CoordinateSystemPicker& TCorvaxa::CSPicker() {
  if (FCSPicker == nullptr) FCSPicker = new CoordinateSystemPicker(this);
  return *FCSPicker;
}

std::string TCorvaxa::RowRefusal(bool source) {
  const char* row = source ? "The source row" : "The target row";
  if (source ? FSourceStale : FTargetStale)
    return std::string(row) + " holds no position: the conversion into it failed";
  for (ExitLineEdit* edit : Row(source)) {
    if (!edit->Refused()) continue;
    // The reason is that of the row's texts read under its system.
    TGIS_Point3D scratch = source ? FSrcPoint : FTgtPoint;
    const RowReading reading =
        ReadRow(IsProjectedSystem(source ? FSrcCS : FTgtCS), TextsOf(Row(source)), {}, scratch);
    return reading.Read() ? std::string(row) + " holds a refused field" : reading.Reason;
  }
  return {};
}

void TCorvaxa::ChangeRowSystem(bool source, TGIS_CSCoordinateSystem* cs) {
  // Texts typed but not yet left are read under the system they were typed in.
  RowFieldExit(source);
  const std::string refusal = RowRefusal(source);
  TGIS_CSCoordinateSystem*& rowCS = source ? FSrcCS : FTgtCS;
  TGIS_CSCoordinateSystem* old = rowCS;
  rowCS = cs;
  PresentRow(source);
  if (source) {
    if (refusal.empty()) {
      // The row's own position, in its new system; the target row follows it.
      if (!TakeConversion(true, old->ToCS3D(cs, FSrcPoint))) return;
      RememberInput();
      DoFwdConversion();
      return;
    }
    // The texts may have been typed for the new system: they are read again under it.
    FShownSource = {};
    Edit1Exit();
    return;
  }
  // The target row shows the source row's position; while the source row holds none, the
  // target row's own position is converted, and the status bar says why.
  const std::string sourceRefusal = RowRefusal(true);
  if (sourceRefusal.empty()) {
    DoFwdConversion();
    return;
  }
  if (refusal.empty() && !TakeConversion(false, old->ToCS3D(cs, FTgtPoint))) return;
  if (!refusal.empty()) {
    for (ExitLineEdit* edit : Row(false)) edit->SetRefused(true);
    FTargetStale = true;
  }
  ShowStatusMessage(sourceRefusal);
}

void TCorvaxa::SpeedButton1Click() {
  CoordinateSystemPicker& picker = CSPicker();
  picker.SelectPage(CoordinateSystemPicker::Page::Geographic);
  if (!picker.Execute(FSrcCS)) return;
  FGeogEPSG = picker.CS()->EPSG();
  ChangeRowSystem(true, TGIS_CSFactory::ByEPSG(FGeogEPSG));
}

void TCorvaxa::SpeedButton2Click() {
  // The chart changes system, the rows and the targets follow: it draws once, when all is done.
  const ViewerLock lock(*FChart);
  QDir::setCurrent(QString::fromStdString(FFolders.StartFolder));
  CoordinateSystemPicker& picker = CSPicker();
  picker.SelectPage(CoordinateSystemPicker::Page::Projected);
  if (picker.Execute(FTgtCS)) {
    FProjEPSG = picker.CS()->EPSG();
    try {
      FChart->SetCSByEPSG(FProjEPSG);
    } catch (const EGIS_Exception& error) {
      // The part of the map in view has no place in the new system: the chart takes the new
      // system at its full extent, and the user is told why the view moved.
      ShowStatusMessage(error.what());
    }
    ChangeRowSystem(false, TGIS_CSFactory::ByEPSG(FProjEPSG));
    // The targets follow the chart into its new system.
    Plot_Events();
  }
  FChart->update();
}
