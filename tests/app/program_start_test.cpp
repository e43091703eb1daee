// The program's start loads nothing its first window does not need: Qt's image-format plugins
// (and the libraries under them) wait until a picture of a format only a plugin reads is opened,
// and the dialogs and panels the first window does not show until they are asked for; the
// program's own pictures still show.

#include <gtest/gtest.h>

#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QSize>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/coordinate_system_picker.h"
#include "app/form_controls.h"
#include "app/new_project_panel.h"
#include "app/point_list_form.h"
#include "tests/app/form_fixture.h"

namespace {

bool ImagePluginMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/imageformats/") != std::string::npos) return true;
  return false;
}

// Runs in a fresh process, where no picture was read before; exits 0 when all holds. It leaves
// without the process's teardown, which the application object of the tests outlives.
void ShowFormThenLookForImagePlugins() {
  if (ImagePluginMapped()) std::_Exit(2);
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  std::_Exit(ImagePluginMapped() ? 3 : 0);
}

}  // namespace

TEST(ProgramStart, ShowsTheFormWithoutImagePlugins) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowFormThenLookForImagePlugins(), testing::ExitedWithCode(0), "");
}

TEST(ProgramStart, ProgramPicturesReadByTheirNames) {
  struct Case {
    const char* resource;
    int width;
    int height;
  };
  for (const Case& c :
       {Case{":/pictures/Globe x30.bmp", 30, 30}, Case{":/pictures/CS_24.bmp", 24, 24},
        Case{":/pictures/Waypoint.png", 24, 24}}) {
    const QIcon icon = ProgramPicture(c.resource);
    ASSERT_FALSE(icon.isNull()) << c.resource;
    EXPECT_EQ(icon.availableSizes().value(0), QSize(c.width, c.height)) << c.resource;
  }
  EXPECT_TRUE(ProgramPicture(":/pictures/missing.bmp").isNull());
}

// The picker's standard buttons alone had Qt read the desktop's icon theme at every start.
TEST(ProgramStart, MakesThePickerAndTheNewProjectPanelWhenFirstAskedFor) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  EXPECT_EQ(form->findChild<CoordinateSystemPicker*>("CSPicker"), nullptr);
  EXPECT_EQ(form->findChild<NewProjectPanel*>("pnl_Folder"), nullptr);
  form->Image2Click();
  const NewProjectPanel* panel = form->findChild<NewProjectPanel*>("pnl_Folder");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  // Over the chart and the other panels, as when it was made with the form.
  const QWidget* top = form->childAt(panel->geometry().center());
  EXPECT_TRUE(top == panel || panel->isAncestorOf(top));
}

// The point list is a window of its own that the first window does not show: its controls wait
// for it, and it then shows the points it held meanwhile, the first one's details filled.
TEST(ProgramStart, MakesThePointListControlsWhenTheListFirstShows) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  TPtListFrm& list = *form->PtListFrm();
  EXPECT_EQ(list.findChild<QListWidget*>(), nullptr);
  list.PointList().push_back({"Buoy", "WGS 84", 52.5, 1.5, 0, 4326, true});
  form->Image8Click();
  ASSERT_TRUE(list.isVisible());
  const auto* rows = list.findChild<QListWidget*>("JvCheckListBox1");
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->count(), 1);
  EXPECT_TRUE(rows->item(0)->isSelected());
  EXPECT_EQ(list.findChild<QLineEdit*>("Edit1")->text(), "Buoy");
  list.hide();
}
