// The calculator rows on the main form: typed positions converted into the other row.

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QStyle>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

#include "app/calculator_rows.h"
#include "app/chart_area.h"
#include "app/degree_notation.h"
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
  EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), "WGS84 (5462)");
  EXPECT_EQ(form->findChild<QLabel*>("Label6")->text(), "Easting");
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

TEST(Calculator, NotationAndPrecisionApplyFromTheNextConversion) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  form->RadioGroup1Click(kDecimalDegrees);
  form->SpinEdit1Change(4);
  EXPECT_EQ(Text(*form, "Edit4").find('.') + 3, Text(*form, "Edit4").size());  // unchanged yet
  TypeRow(*form, kDesignLatitude, kDesignLongitude, "24.50", true);
  EXPECT_EQ(Text(*form, "Edit1"), "52.5791979\xC2\xB0N");
  EXPECT_EQ(Text(*form, "Edit4").find('.') + 5, Text(*form, "Edit4").size());
  EXPECT_EQ(Text(*form, "Edit6"), "24.5000");
}

TEST(Calculator, ARefusedLatitudeKeepsThePositionAndCancelledPickerChangesNothing) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 4230, [&] { form->SpeedButton1Click(); });
  TypeRow(*form, "91 00 00 N", "181 E", "0", true);
  EXPECT_EQ(Text(*form, "Edit1"),
            "52\xC2\xB0"
            "34'45.112\"N");
  EXPECT_EQ(Text(*form, "Edit2"),
            "179\xC2\xB0"
            "00'00.000\"W");

  PickSystem(*form, 0, [&] { form->SpeedButton1Click(); });
  EXPECT_EQ(form->SourceCS()->EPSG(), 4230);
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
            "https://ship-tracking.example/en/ais/home/centerx:1.6988/centery:58.8474/zoom:13");

  // The target row's position as WGS 84 degrees and back, as target points are kept.
  const TGIS_Point3D wgs84 = form->To84(form->TgtPoint());
  EXPECT_NEAR(wgs84.X, 1.698846, 1e-6);
  EXPECT_NEAR(wgs84.Y, 58.847353, 1e-6);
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
