// Target points taken from the calculator's target row into the point list.

#include <gtest/gtest.h>

#include <QListWidget>
#include <cmath>

#include "app/point_list_form.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "tests/app/form_fixture.h"

namespace {

void TypeTarget(TCorvaxa& form, const char* first, const char* second) {
  Field(form, "Edit4")->setText(first);
  Field(form, "Edit5")->setText(second);
  Field(form, "Edit6")->setText("-7.5");
  form.Edit4Exit();
}

}  // namespace

TEST(TargetPoints, AddingKeepsTheTargetPositionInWgs84) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  TPtListFrm& list = *form->PtListFrm();
  EXPECT_FALSE(list.isVisible());

  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  TypeTarget(*form, "425000", "6524000");
  form->SpeedButton8Click();
  // A geographic target on ED50 goes through the datum shift too. PROJ gives 52.4991889 N,
  // 1.5986227 E for 52.5 N, 1.6 E on ED50 through its regional transformation; the engine's
  // general one lands within 20 m of it.
  PickSystem(*form, 4230, [&] { form->SpeedButton2Click(); });
  TypeTarget(*form, "52 30 00 N", "1 36 00 E");
  form->SpeedButton8Click();

  ASSERT_EQ(list.PointList().size(), 2u);
  const tPointObj& utm = list.PointList()[0];
  EXPECT_EQ(utm.PtName, "New Point");
  EXPECT_EQ(utm.PtEPSG, 23031);
  EXPECT_EQ(utm.PtCS, TGIS_CSFactory::ByEPSG(23031)->FriendlyName());
  EXPECT_TRUE(utm.PtLive);
  EXPECT_NEAR(utm.PtLat84, 58.847352, 2e-4);
  EXPECT_NEAR(utm.PtLon84, 1.698690, 2e-4);
  const tPointObj& ed50 = list.PointList()[1];
  EXPECT_EQ(ed50.PtEPSG, 4230);
  EXPECT_NEAR(ed50.PtLat84, 52.4991889, 2e-4);
  EXPECT_NEAR(ed50.PtLon84, 1.5986227, 2e-4);
  EXPECT_GT(std::abs(ed50.PtLon84 - 1.6), 1e-3);
  // Back in the target system the point is where it was taken, height included.
  const TGIS_Point3D back = form->From84({ed50.PtLon84, ed50.PtLat84, ed50.PtHt84, 0});
  EXPECT_NEAR(back.Y, 52.5, 1e-8);
  EXPECT_NEAR(back.X, 1.6, 1e-8);
  EXPECT_NEAR(back.Z, -7.5, 1e-3);

  // The list shows itself with the new point selected and its details.
  EXPECT_TRUE(list.isVisible());
  auto* rows = list.findChild<QListWidget*>("JvCheckListBox1");
  EXPECT_EQ(rows->count(), 2);
  EXPECT_TRUE(rows->item(1)->isSelected());
  EXPECT_EQ(rows->item(1)->text().toStdString(), "New Point (" + ed50.PtCS + ")");
  EXPECT_EQ(list.CurPoint(), &list.PointList()[1]);

  list.hide();
  form->Image8Click();
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(list.CurPoint(), &list.PointList()[0]);
}
