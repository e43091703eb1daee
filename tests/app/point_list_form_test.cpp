// The point list: rows, details, renaming, switching, deleting and centring.

#include "app/point_list_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include "app/degree_notation.h"
#include "tests/app/message_box_answer.h"

namespace {

// Drives the point list form on its own, with no main form around it. Tests call its handlers as
// methods or send Qt events to its widgets, then compare three things: the widgets found by object
// name, the form's own vector of points, and the two recorders that the callbacks fill. GoogleTest
// builds a fresh fixture for each test, so both recorders start empty. The callbacks and points
// are set before the list is first refreshed, and a later direct change to the points needs
// another refresh before the rows show it.
class PointListFormTest : public ::testing::Test {
 protected:
  PointListFormTest() {
    // Only the middle point is switched off, so both check states occur and switching can be
    // tested in either direction.
    form.PointList() = {{"Buoy", "ED50 / UTM zone 31N", 52.5, 1.6, -3.25, 23031, true},
                        {"Wreck", "WGS 84", 53, 2, 0, 4326, false},
                        {"Rig", "WGS 84", 54, 3, 10, 4326, true}};
    form.OnPlot = [this] { ++plots; };
    // Copies the name instead of keeping the point's address, so the record outlives a later
    // deletion from the vector.
    form.OnCentre = [this](const tPointObj& point) { centred.push_back(point.PtName); };
    form.DegFormat = [] { return kDecimalDegrees; };
    form.NumPrecision = [] { return 3; };
    // Building the rows must not count as a change by the user: the tests expect plots to be still
    // 0 after this call.
    form.Refresh_List();
  }

  // The controls must have been made by now, since findChild gives null when no child of that type
  // has the name.
  QListWidget& List() { return *form.findChild<QListWidget*>("JvCheckListBox1"); }
  std::string Edit(const char* name) {
    return form.findChild<QLineEdit*>(name)->text().toStdString();
  }
  // Keeps the vector's order, so one comparison checks both which points remain and how they are
  // ordered.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const tPointObj& point : form.PointList()) names.push_back(point.PtName);
    return names;
  }

  TPtListFrm form;
  int plots = 0;
  std::vector<std::string> centred;
};

}  // namespace

TEST_F(PointListFormTest, RowsShowNameSystemAndCheckState) {
  // Stops the test on a wrong count, because item() returns null for a row that does not exist.
  ASSERT_EQ(List().count(), 3);
  EXPECT_EQ(List().item(0)->text(), "Buoy (ED50 / UTM zone 31N)");
  EXPECT_EQ(List().item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(List().item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(List().selectionMode(), QAbstractItemView::ExtendedSelection);

  form.SelectRow(0);
  form.JvCheckListBox1Click();
  EXPECT_EQ(Edit("Edit1"), "Buoy");
  EXPECT_EQ(Edit("Edit2"), "ED50 / UTM zone 31N");
  // The expected text comes from the same DispDegs, so this checks which value and which pair of
  // letters reach the field, not the notation itself.
  EXPECT_EQ(Edit("Edit3"), DispDegs(kDecimalDegrees, 52.5, "NS"));
  EXPECT_EQ(Edit("Edit4"), DispDegs(kDecimalDegrees, 1.6, "EW"));
  EXPECT_EQ(Edit("Edit5"), "-3.250");
}

TEST_F(PointListFormTest, HandlersDoNothingWithoutASelection) {
  form.findChild<QLineEdit*>("Edit1")->setText("Renamed");
  form.JvCheckListBox1Click();
  form.Edit1Exit();
  // The same key code deletes points once rows are selected. Here it has to return before the
  // modal question, which nobody would answer.
  form.JvCheckListBox1KeyDown(46);  // no question is asked
  form.BitBtn1Click();
  form.JvCheckListBox1ClickCheck(-1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Buoy", "Wreck", "Rig"}));
  EXPECT_EQ(form.CurPoint(), nullptr);
  EXPECT_EQ(plots, 0);
  EXPECT_TRUE(centred.empty());
}

TEST_F(PointListFormTest, RenameSwitchAndCentre) {
  form.SelectRow(1);
  form.JvCheckListBox1Click();
  form.findChild<QLineEdit*>("Edit1")->setText("Wreck of the Hesperus");
  form.Edit1Exit();
  EXPECT_EQ(form.PointList()[1].PtName, "Wreck of the Hesperus");
  EXPECT_EQ(List().item(1)->text(), "Wreck of the Hesperus (WGS 84)");
  EXPECT_EQ(plots, 1);

  // The check state belongs to the row that was clicked, not to the selected one: row 0 below is
  // switched while row 1 is selected. The rename and the two switches make 3 redraws.
  List().item(1)->setCheckState(Qt::Checked);  // the user's click on the box
  EXPECT_TRUE(form.PointList()[1].PtLive);
  List().item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form.PointList()[0].PtLive);
  EXPECT_EQ(plots, 3);

  form.SelectRow(2);
  form.JvCheckListBox1Click();
  form.BitBtn1Click();
  EXPECT_EQ(centred, std::vector<std::string>{"Rig"});
}

TEST_F(PointListFormTest, DeleteRemovesTheSelectedPointsAfterConfirmation) {
  List().item(0)->setSelected(true);
  List().item(2)->setSelected(true);
  // The Select flag adds to the selection. Without it, an extended selection would shrink to row 2
  // alone and "Buoy" would survive the deletion.
  List().setCurrentRow(2, QItemSelectionModel::Select);
  form.JvCheckListBox1Click();

  AnswerNextMessageBox(&form, QMessageBox::No);
  form.JvCheckListBox1KeyDown(46);
  EXPECT_EQ(Names().size(), 3u);
  EXPECT_EQ(plots, 0);

  AnswerNextMessageBox(&form, QMessageBox::Yes);
  form.JvCheckListBox1KeyDown(46);
  // Rows 0 and 2 go together. Once row 0 is erased "Rig" moves from index 2 to 1, so a deletion
  // that ignored the shift would miss it.
  EXPECT_EQ(Names(), std::vector<std::string>{"Wreck"});
  EXPECT_EQ(List().count(), 1);
  // One redraw serves the whole deletion, not one for each point.
  EXPECT_EQ(plots, 1);
  // The point shown is gone: nothing stale is left to rename or centre on.
  EXPECT_EQ(form.CurPoint(), nullptr);
  EXPECT_EQ(Edit("Edit1"), "");
  form.BitBtn1Click();
  EXPECT_TRUE(centred.empty());

  // Deleting the last point still redraws, so its symbol goes too.
  form.SelectRow(0);
  AnswerNextMessageBox(&form, QMessageBox::Yes);
  form.JvCheckListBox1KeyDown(46);
  EXPECT_TRUE(form.PointList().empty());
  EXPECT_EQ(plots, 2);
}

TEST_F(PointListFormTest, ShowingSelectsTheFirstPointUnlessTheAddButtonShowedIt) {
  form.FormShow(true);
  EXPECT_TRUE(List().selectedItems().isEmpty());
  form.FormShow(false);
  EXPECT_TRUE(List().item(0)->isSelected());
  form.BitBtn2Click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(plots, 1);
}

namespace {

// Sends a press and a release to the viewport, the widget on which a list view takes its mouse
// events. The form must be shown and laid out first, or the row has no real rectangle to aim at.
void ClickRow(QListWidget& list, int row, Qt::MouseButton button) {
  QWidget* viewport = list.viewport();
  const QPointF at = list.visualItemRect(list.item(row)).center();
  const QPointF global = viewport->mapToGlobal(at);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, global, button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
}

}  // namespace

TEST_F(PointListFormTest, TheHighlightedRowIsThePointShownAndRenamed) {
  form.show();
  QApplication::processEvents();
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
    SCOPED_TRACE(button);
    ClickRow(List(), 0, Qt::LeftButton);
    ASSERT_EQ(Edit("Edit1"), form.PointList()[0].PtName);
    // Another row, by either button: its point is shown, and the rename goes to it.
    ClickRow(List(), 1, button);
    EXPECT_TRUE(List().item(1)->isSelected());
    EXPECT_EQ(Edit("Edit1"), form.PointList()[1].PtName);
    ASSERT_NE(form.CurPoint(), nullptr);
    // Compares addresses: the current point lies in the vector itself, which is how a rename
    // through it reaches the list's data.
    EXPECT_EQ(form.CurPoint(), &form.PointList()[1]);
    form.findChild<QLineEdit*>("Edit1")->setText("Wreck B");
    form.Edit1Exit();
    EXPECT_EQ(form.PointList()[1].PtName, "Wreck B");
    EXPECT_EQ(form.PointList()[0].PtName, "Buoy");
    // Restores only the data, not the row's text, so the next round also shows that the details
    // come from the point.
    form.PointList()[1].PtName = "Wreck";
  }
  // The keys move the selection and the details with it; the program's selection too.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Row 1 is current after the loop, so one step down lands on row 2, "Rig".
  QApplication::sendEvent(&List(), &down);
  EXPECT_EQ(Edit("Edit1"), "Rig");
  form.SelectRow(0);
  EXPECT_EQ(Edit("Edit1"), "Buoy");
}

TEST_F(PointListFormTest, ReadOnlyFieldsLookSoAndEscapeClosesTheList) {
  const QColor editable = form.findChild<QLineEdit*>("Edit1")->palette().color(QPalette::Base);
  for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5"}) {
    const QLineEdit* edit = form.findChild<QLineEdit*>(name);
    EXPECT_TRUE(edit->isReadOnly()) << name;
    EXPECT_NE(edit->palette().color(QPalette::Base), editable) << name;
  }
  form.show();
  QApplication::processEvents();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Goes to the list, where the key arrives when the list has the focus, and still has to close
  // the whole form.
  QApplication::sendEvent(&List(), &escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(plots, 1);
}

// A system's name longer than its field shows from its start, where it says which system it is.
TEST_F(PointListFormTest, LongTextsShowFromTheirStart) {
  form.PointList()[0].PtCS = "ETRS89 / UTM zone 31N (N-zE) with a name longer than its field";
  form.Refresh_List();
  form.show();
  QApplication::processEvents();
  List().setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  form.JvCheckListBox1Click();
  // QLineEdit::setText leaves the cursor at the end and a narrow field scrolls to it, so position
  // 0 is what brings the start into view.
  for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
    EXPECT_EQ(form.findChild<QLineEdit*>(name)->cursorPosition(), 0) << name;
}
