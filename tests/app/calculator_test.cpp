// The calculator rows on the main form: typed positions converted into the other row.

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

#include "app/calculator_rows.h"
#include "app/chart_area.h"
#include "app/degree_notation.h"
#include "app/exit_line_edit.h"
#include "crs/coordinate_system.h"
#include "tests/app/form_fixture.h"

namespace {

const char* const kDesignLatitude = "52 34 45.1123 N";
const char* const kDesignLongitude = "1 23 34.123 E";

void TypeRow(TCorvaxa& form, const char* first, const char* second, const char* third,
             bool source) {
  Field(form, source ? "Edit1" : "Edit4")->setText(first);
  Field(form, source ? "Edit2" : "Edit5")->setText(second);
  Field(form, source ? "Edit3" : "Edit6")->setText(third);
  source ? form.Edit1Exit() : form.Edit4Exit();
}

// Easting and northing of PROJ's cs2cs for a point of the source row; false without cs2cs.
bool Cs2csEastingNorthing(double latitude, double longitude, double& easting, double& northing) {
  if (std::system("command -v cs2cs > /dev/null 2>&1") != 0) return false;
  // Written and read in the classic locale: the program under test may run under any other.
  std::ostringstream command;
  command.imbue(std::locale::classic());
  command << std::fixed << std::setprecision(12) << "echo '" << latitude << ' ' << longitude
          << " 0' | cs2cs -f %.4f EPSG:4230 EPSG:23031";
  FILE* pipe = popen(command.str().c_str(), "r");
  if (pipe == nullptr) return false;
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::istringstream fields(line);
  fields.imbue(std::locale::classic());
  return read && static_cast<bool>(fields >> easting >> northing);
}

TEST(Calculator, FirstStartCopiesThePointThroughTheUnknownSystem) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  EXPECT_EQ(Text(*form, "Edit1"),
            "52\xC2\xB0"
            "34'45.112\"N");
  EXPECT_EQ(Text(*form, "Edit2"),
            "1\xC2\xB0"
            "23'34.123\"E");
  EXPECT_EQ(Text(*form, "Edit4"), Text(*form, "Edit1"));
  EXPECT_EQ(Text(*form, "Edit5"), Text(*form, "Edit2"));
  EXPECT_EQ(Text(*form, "Edit6"), "24.50");
  // Each row is named and captioned by the system it holds: the unknown one, read as degrees.
  const QString unknown = QString::fromStdString(form->SourceCS()->FriendlyName());
  EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), unknown);
  EXPECT_EQ(form->findChild<QLabel*>("Label2")->text(), unknown);
  for (const char* caption : {"Label3", "Label6"})
    EXPECT_EQ(form->findChild<QLabel*>(caption)->text(), "Latitude") << caption;
  for (const char* caption : {"Label4", "Label7"})
    EXPECT_EQ(form->findChild<QLabel*>(caption)->text(), "Longitude") << caption;
}

TEST(Calculator, ConvertsEd50DegreesToUtmZone31AndBack) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  ASSERT_EQ(form->SourceCS()->EPSG(), 4230);
  ASSERT_EQ(form->TargetCS()->EPSG(), 23031);
  EXPECT_EQ(form->findChild<QLabel*>("Label3")->text(), "Latitude");
  EXPECT_EQ(form->findChild<QLabel*>("Label6")->text(), "Easting");
  EXPECT_NE(form->findChild<QLabel*>("Label2")->text().indexOf("23031"), -1);

  TypeRow(*form, kDesignLatitude, kDesignLongitude, "24.50", true);
  EXPECT_EQ(Text(*form, "Edit4"), "391093.75");
  EXPECT_EQ(Text(*form, "Edit5"), "5826796.84");
  EXPECT_EQ(Text(*form, "Edit6"), "24.50");

  double easting = 0, northing = 0;
  if (Cs2csEastingNorthing(form->SrcPoint().Y, form->SrcPoint().X, easting, northing)) {
    EXPECT_NEAR(form->TgtPoint().X, easting, 0.01);
    EXPECT_NEAR(form->TgtPoint().Y, northing, 0.01);
  }

  // Back from the target row: the source row shows the same position again.
  Field(*form, "Edit1")->clear();
  Field(*form, "Edit2")->clear();
  TypeRow(*form, "391093.75", "5826796.84", "24.50", false);
  EXPECT_EQ(Text(*form, "Edit1"),
            "52\xC2\xB0"
            "34'45.112\"N");
  EXPECT_EQ(Text(*form, "Edit2"),
            "1\xC2\xB0"
            "23'34.123\"E");
  EXPECT_EQ(Text(*form, "Edit3"), "24.50");
}

// A row's system changes: its position is converted from what it held. A refused field is
// never where a conversion starts: the other row keeps its own position and says why.
TEST(Calculator, ASystemChangeConvertsTheRowsPositionAndNeverARefusedField) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  auto* message = form->findChild<QLabel*>("StatusPanel2");
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  TypeRow(*form, kDesignLatitude, kDesignLongitude, "24.50", true);
  const TGIS_Point3D ed50 = form->SrcPoint();
  TGIS_CSCoordinateSystem* source = form->SourceCS();

  // Row 1 from ED50 degrees to ED50 / UTM 31N: the same place in the new system.
  PickSystem(*form, 23031, [&] { form->SpeedButton1Click(); });
  ASSERT_EQ(form->SourceCS()->EPSG(), 23031);
  EXPECT_EQ(Text(*form, "Edit1"), "391093.75");
  EXPECT_EQ(Text(*form, "Edit2"), "5826796.84");
  EXPECT_EQ(Text(*form, "Edit3"), "24.50");
  for (const char* name : {"Edit1", "Edit2", "Edit3"})
    EXPECT_FALSE(form->findChild<ExitLineEdit*>(name)->Refused()) << name;
  double easting = 0, northing = 0;
  if (Cs2csEastingNorthing(ed50.Y, ed50.X, easting, northing)) {
    EXPECT_NEAR(form->SrcPoint().X, easting, 0.01);
    EXPECT_NEAR(form->SrcPoint().Y, northing, 0.01);
  }

  // Row 2 from the unknown system to WGS 84: the source row's place, through the datum shift.
  // The chart stays locked while the system is chosen and the rows follow.
  int lockedWhilePicking = 0;
  QTimer::singleShot(0, form.get(), [&] { lockedWhilePicking = form->GISWnd()->LockLevel(); });
  PickSystem(*form, 4326, [&] { form->SpeedButton2Click(); });
  EXPECT_GT(lockedWhilePicking, 0);
  EXPECT_EQ(form->GISWnd()->LockLevel(), 0);
  const TGIS_Point3D wgs84 = source->ToCS3D(form->TargetCS(), ed50);
  EXPECT_NEAR(form->TgtPoint().X, wgs84.X, 1e-9);
  EXPECT_NEAR(form->TgtPoint().Y, wgs84.Y, 1e-9);
  EXPECT_NEAR(form->TgtPoint().Y, 52.58, 0.01);  // the North Sea, not the Gulf of Guinea

  // A refused field in row 1, then row 2 to WGS 84 / UTM 31N: row 2 converts its own position
  // and the status bar says why row 1 was not used.
  Field(*form, "Edit1")->setText("52 34 45 N");
  form->Edit1Exit();
  ASSERT_TRUE(form->findChild<ExitLineEdit*>("Edit1")->Refused());
  const TGIS_Point3D held = form->TgtPoint();
  TGIS_CSCoordinateSystem* wgs84System = form->TargetCS();
  PickSystem(*form, 32631, [&] { form->SpeedButton2Click(); });
  const TGIS_Point3D utm = wgs84System->ToCS3D(form->TargetCS(), held);
  EXPECT_NEAR(form->TgtPoint().X, utm.X, 1e-9);
  EXPECT_NEAR(form->TgtPoint().Y, utm.Y, 1e-9);
  EXPECT_NE(message->text().indexOf("52 34 45 N"), -1) << message->text().toStdString();
  // However narrow the window, the whole reason stays readable in the field's tooltip.
  EXPECT_EQ(message->toolTip(), message->text());
  EXPECT_TRUE(form->findChild<ExitLineEdit*>("Edit1")->Refused());

  // Row 1, still refused, to ED50 degrees: its texts, typed for that system, are read again
  // under it and now read; row 2 follows.
  Field(*form, "Edit2")->setText(kDesignLongitude);
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  EXPECT_FALSE(form->findChild<ExitLineEdit*>("Edit1")->Refused());
  EXPECT_NEAR(form->SrcPoint().Y, 52 + 34 / 60.0 + 45 / 3600.0, 1e-9);
  const TGIS_Point3D followed = form->SourceCS()->ToCS3D(form->TargetCS(), form->SrcPoint());
  EXPECT_NEAR(form->TgtPoint().X, followed.X, 1e-9);
  EXPECT_NEAR(form->TgtPoint().Y, followed.Y, 1e-9);
}

TEST(Calculator, NotationAndPrecisionShowAtOnceInBothRows) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  TypeRow(*form, kDesignLatitude, kDesignLongitude, "24.50", true);
  form->RadioGroup1Click(kDecimalDegrees);
  form->SpinEdit1Change(4);
  EXPECT_EQ(Text(*form, "Edit1"), "52.5791979\xC2\xB0N");
  EXPECT_EQ(Text(*form, "Edit4").find('.') + 5, Text(*form, "Edit4").size());
  EXPECT_EQ(Text(*form, "Edit6"), "24.5000");
}

TEST(Calculator, AWrappedLongitudeAndACancelledPicker) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  TypeRow(*form, kDesignLatitude, "181 E", "0", true);
  EXPECT_EQ(Text(*form, "Edit2"),
            "179\xC2\xB0"
            "00'00.000\"W");

  PickSystem(*form, 0, [&] { form->SpeedButton1Click(); });
  EXPECT_EQ(form->SourceCS()->EPSG(), 4230);
}

// A text typed into a field and whether the field refuses it.
struct TypedCase {
  const char* Field;
  const char* Text;
  bool Refused;
};

void LeaveField(QLineEdit* edit) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
}

TEST(Calculator, ATextThatDoesNotReadKeepsTheValueAndIsMarkedWithItsReason) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  TypeRow(*form, kDesignLatitude, kDesignLongitude, "24.50", true);
  const TypedCase cases[] = {
      {"Edit1", "abc", true},    {"Edit1", "91 00 00 N", true}, {"Edit1", "1e400", true},
      {"Edit2", "abc", true},    {"Edit2", "1e400", true},      {"Edit3", "1e400", true},
      {"Edit4", "abc", true},    {"Edit5", "1e400", true},      {"Edit6", "abc", true},
      {"Edit4", "500 00", true}, {"Edit6", "12.5 3", true},     {"Edit1", "1,5", false},
      {"Edit1", "", false},      {"Edit4", "5OO000", true},     {"Edit1", "56abc", true},
      {"Edit3", "12abc", true},  {"Edit5", "3.5.1", true},      {"Edit6", "1,5,0", true},
      {"Edit4", "0x10", true},   {"Edit2", "1 2 3 4", true},    {"Edit4", "500,000", true},
      {"Edit2", "1e308", true},  {"Edit2", "361", true},        {"Edit3", "1e308", true},
      {"Edit4", "1e308", true},  {"Edit5", "-2e8", true},       {"Edit6", "1e308", true},
      {"Edit3", "", false},      {"Edit2", "", false},
  };
  auto* message = form->findChild<QLabel*>("StatusPanel2");
  for (const TypedCase& typed : cases) {
    SCOPED_TRACE(std::string(typed.Field) + " " + typed.Text);
    const TGIS_Point3D source = form->SrcPoint();
    const TGIS_Point3D target = form->TgtPoint();
    auto* edit = form->findChild<ExitLineEdit*>(typed.Field);
    const QString before = edit->text();
    edit->setText(typed.Text);
    LeaveField(edit);
    EXPECT_EQ(edit->Refused(), typed.Refused);
    EXPECT_EQ(edit->palette().color(QPalette::Text) == QColor(Qt::red), typed.Refused);
    if (typed.Refused) {
      EXPECT_EQ(edit->text(), typed.Text);  // the typed text stays, to be mended
      EXPECT_NE(message->text().indexOf(typed.Text), -1) << message->text().toStdString();
      EXPECT_EQ(form->SrcPoint().X, source.X);
      EXPECT_EQ(form->SrcPoint().Y, source.Y);
      EXPECT_EQ(form->SrcPoint().Z, source.Z);
      EXPECT_EQ(form->TgtPoint().X, target.X);
      EXPECT_EQ(form->TgtPoint().Y, target.Y);
      // Mended, it reads and the mark goes.
      edit->setText(before);
      LeaveField(edit);
      EXPECT_FALSE(edit->Refused());
      EXPECT_TRUE(message->text().isEmpty()) << message->text().toStdString();
    } else if (std::string(typed.Text) == "1,5") {
      EXPECT_DOUBLE_EQ(form->SrcPoint().Y, 1.5);  // "," reads as the decimal point
    } else {
      // An emptied field keeps its value, shows it again and says so.
      EXPECT_EQ(form->SrcPoint().X, source.X);
      EXPECT_EQ(form->SrcPoint().Y, source.Y);
      EXPECT_EQ(form->SrcPoint().Z, source.Z);
      EXPECT_EQ(edit->text(), before);
      const QString caption = form->findChild<QLabel*>(
          std::string(typed.Field) == "Edit1" ? "Label3" :
          std::string(typed.Field) == "Edit2" ? "Label4" : "Label5")->text();
      EXPECT_EQ(message->text(), caption + " was left empty and keeps " + before);
    }
  }
}

TEST(Calculator, BlanksInEastingsNorthingsAndHeightsNeverReadAsAnotherNumber) {
  const struct {
    const char* text;
    double value;  // NAN: refused
  } cases[] = {
      {"500 000", 500000},
      {" 6 524 123.45 ", 6524123.45},
      {"-1 000,5", -1000.5},
      {"500\xC2\xA0"
       "000",
       500000},  // no-break space
      {"1\xE2\x80\xAF"
       "234 567",
       1234567},             // narrow no-break space
      {"425000 m", 425000},  // a unit after the number is no part of it
      {"500 00", NAN},
      {"5000 000", NAN},
      {"12.5 3", NAN},
      {"500 -3", NAN},
      {"500\t000", 500000},
      {"0,500", 0.5},
      {"1234,567", 1234.567},
      {"5OO000", NAN},
      {"12abc", NAN},
      {"3.5.1", NAN},
      {"1,5,0", NAN},
      {"0x10", NAN},
      {"500,000", NAN},  // thousands or decimals: the reader cannot tell
      {"425000 mm", NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TGIS_Point3D point{1, 2, 3, 0};
    const RowReading reading = ReadRow(true, {c.text, "", c.text}, {"", "", ""}, point);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(reading.Refused[0]);
      EXPECT_TRUE(reading.Refused[2]);
      EXPECT_EQ(point.X, 1);
      EXPECT_EQ(point.Z, 3);
    } else {
      EXPECT_TRUE(reading.Read()) << reading.Reason;
      EXPECT_DOUBLE_EQ(point.X, c.value);
      EXPECT_DOUBLE_EQ(point.Z, c.value);
    }
  }
}

TEST(Calculator, AFailedConversionLeavesTheOtherRowAndLeavingFieldsChangesNothing) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  TypeRow(*form, kDesignLatitude, kDesignLongitude, "24.50", true);
  const char* names[6] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"};
  const auto texts = [&] {
    std::vector<std::string> all;
    for (const char* name : names) all.push_back(Text(*form, name));
    return all;
  };
  // Leaving fields again and again without typing moves nothing.
  const std::vector<std::string> settled = texts();
  const TGIS_Point3D source = form->SrcPoint();
  for (int round = 0; round < 3; ++round)
    for (const char* name : names) LeaveField(Field(*form, name));
  EXPECT_EQ(texts(), settled);
  EXPECT_EQ(form->SrcPoint().X, source.X);
  EXPECT_EQ(form->SrcPoint().Y, source.Y);

  // An easting within the field's range that the projection cannot take back: the source row
  // stays as it was, marked.
  Field(*form, "Edit4")->setText("99999999");
  LeaveField(Field(*form, "Edit4"));
  const std::vector<std::string> failed = texts();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(failed[i], settled[i]) << names[i];
    EXPECT_TRUE(form->findChild<ExitLineEdit*>(names[i])->Refused()) << names[i];
  }
  EXPECT_FALSE(form->findChild<QLabel*>("StatusPanel2")->text().isEmpty());
  for (int round = 0; round < 3; ++round)
    for (const char* name : names) LeaveField(Field(*form, name));
  EXPECT_EQ(texts(), failed);
  for (const std::string& text : failed) {
    EXPECT_EQ(text.find("308"), std::string::npos) << text;
    EXPECT_EQ(text.find("INF"), std::string::npos) << text;
    EXPECT_EQ(text.find("NAN"), std::string::npos) << text;
  }
}

TEST(Calculator, EnterInAFieldConvertsAsLeavingItDoes) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  Field(*form, "Edit1")->setText(kDesignLatitude);
  Field(*form, "Edit2")->setText(kDesignLongitude);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(Field(*form, "Edit2"), &enter);
  EXPECT_EQ(Text(*form, "Edit4"), "391093.75");
  EXPECT_EQ(Text(*form, "Edit5"), "5826796.84");
}

TEST(Calculator, ReCentringAndTheShipTrackingLinkFollowTheTargetRow) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  form->findChild<QToolButton*>("SpeedButton3")->setChecked(true);
  TypeRow(*form, "425000", "6524000", "0", false);
  EXPECT_EQ(form->GISWnd()->Center().X, 425000);
  EXPECT_EQ(form->GISWnd()->Center().Y, 6524000);
  EXPECT_EQ(form->ShipTrackingAddress(),
            "https://ship-tracking.example/en/ais/home/centerx:1.6987/centery:58.8474/zoom:13");

  // The target row's position as WGS 84 degrees and back, as target points are kept.
  const TGIS_Point3D wgs84 = form->To84(form->TgtPoint());
  // cct: inverse UTM 31 on the International ellipsoid, then ED50's shift (EPSG 1133).
  EXPECT_NEAR(wgs84.X, 1.698655, 1e-6);
  EXPECT_NEAR(wgs84.Y, 58.847356, 1e-6);
  const TGIS_Point3D back = form->From84(wgs84);
  EXPECT_NEAR(back.X, 425000, 0.001);
  EXPECT_NEAR(back.Y, 6524000, 0.001);
}

TEST(Calculator, EachFieldShowsItsWidestTextAtTheFormsDefaultSize) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  ASSERT_EQ(form->size(), QSize(930, 684));
  std::vector<RowTexts> widest;
  for (int notation : {kDegreesMinutesSeconds, kDegreesMinutes, kDecimalDegrees})
    widest.push_back(ShowRow(false, {-179.99, -89.99, -12345.6789, 0}, notation, 4));
  widest.push_back(ShowRow(true, {-9999999.9999, 10000000, -12345.6789, 0}, 0, 4));
  const QWidget* panel = form->findChild<QWidget*>("Panel2");
  const char* names[2][3] = {{"Edit1", "Edit2", "Edit3"}, {"Edit4", "Edit5", "Edit6"}};
  for (const auto& row : names) {
    for (int field = 0; field < 3; ++field) {
      const QLineEdit* edit = Field(*form, row[field]);
      // The room for text inside the frame and the line edit's own two-pixel side margins.
      const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
      const QMargins margins = edit->textMargins();
      const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
      for (const RowTexts& texts : widest) {
        const QString text = QString::fromStdString(texts[field]);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), room)
            << row[field] << " " << texts[field];
      }
    }
  }
  // Nothing on the calculator panel is pushed past its edge to make that room.
  for (const QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(panel->rect().contains(child->geometry())) << child->objectName().toStdString();
}

}  // namespace
