// The picker lists the registries' systems on two pages and filters them.

#include "app/coordinate_system_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "crs/cs_factory.h"

namespace {

using Page = CoordinateSystemPicker::Page;

TEST(CoordinateSystemPicker, OpensOnTheCurrentSystemAndFilters) {
  CoordinateSystemPicker picker(nullptr);
  picker.SelectPage(Page::Geographic);
  QTimer::singleShot(0, &picker, [&] {
    // Opened on 23031: the projected page with its row selected.
    EXPECT_EQ(picker.SelectedEPSG(), 23031);
    const int all = picker.VisibleCount(Page::Projected);
    EXPECT_GT(all, 3000);
    EXPECT_GT(picker.VisibleCount(Page::Geographic), 400);
    picker.SetFilter("utm ZONE 31n");
    EXPECT_LT(picker.VisibleCount(Page::Projected), 100);
    EXPECT_GT(picker.VisibleCount(Page::Projected), 5);
    EXPECT_EQ(picker.SelectedEPSG(), 23031);
    picker.SetFilter("no system is named so");
    EXPECT_EQ(picker.VisibleCount(Page::Projected), 0);
    // Nothing visible to pick: OK keeps the dialog open, Cancel ends it.
    picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(picker.isVisible());
    picker.reject();
  });
  EXPECT_FALSE(picker.Execute(TGIS_CSFactory::ByEPSG(23031)));
  EXPECT_EQ(picker.CS(), nullptr);

  picker.SetFilter("");
  QTimer::singleShot(0, &picker, [&] {
    ASSERT_TRUE(picker.SelectEPSG(4326));
    picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(picker.Execute(nullptr));
  EXPECT_EQ(picker.CS()->EPSG(), 4326);
}

TEST(CoordinateSystemPicker, OkTakesTheOneRowLeftAndEachOpeningStartsUnfiltered) {
  CoordinateSystemPicker picker(nullptr);
  const QString name = QString::fromStdString(TGIS_CSFactory::ByEPSG(23031)->FriendlyName());
  const auto clickOk = [&] {
    picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  };
  // Opened on a geographic system, filtered to one projected row: the selected row is hidden,
  // and OK takes the one that is left, on whichever page.
  QTimer::singleShot(0, &picker, [&] {
    picker.SetFilter(name);
    EXPECT_EQ(picker.VisibleCount(Page::Geographic) + picker.VisibleCount(Page::Projected), 1);
    clickOk();
    if (picker.isVisible()) picker.reject();
  });
  ASSERT_TRUE(picker.Execute(TGIS_CSFactory::ByEPSG(4326)));
  EXPECT_EQ(picker.CS()->EPSG(), 23031);

  // The next opening (the other row's picker) shows every system again.
  QTimer::singleShot(0, &picker, [&] {
    EXPECT_GT(picker.VisibleCount(Page::Geographic), 400);
    EXPECT_EQ(picker.findChild<QLineEdit*>("Filter")->text(), "");
    // Several rows left and none selected: OK chooses nothing.
    picker.SetFilter("UTM zone 3");
    picker.findChild<QListWidget*>("Projected")->setCurrentItem(nullptr);
    clickOk();
    EXPECT_TRUE(picker.isVisible());
    picker.reject();
  });
  EXPECT_FALSE(picker.Execute(nullptr));
}

}  // namespace

// Opened from the keyboard, the picker takes typing in its filter; Down reaches the row the filter
// left and Return picks it.
TEST(CoordinateSystemPicker, TypingFiltersAndDownAndReturnPick) {
  CoordinateSystemPicker picker(nullptr);
  QTimer::singleShot(0, &picker, [&] {
    QWidget* focus = picker.focusWidget();
    if (focus == nullptr || focus->objectName() != "Filter") {
      ADD_FAILURE() << "the keyboard is not in the filter";
      picker.reject();
      return;
    }
    for (const QChar c : QString("epsg:4230")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(focus, &press);
    }
    EXPECT_EQ(picker.VisibleCount(Page::Geographic), 1);
    for (const int key : {Qt::Key_Down, Qt::Key_Return}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(focus, &press);
    }
    if (picker.isVisible()) {
      ADD_FAILURE() << "Return left the picker open";
      picker.reject();
    }
  });
  ASSERT_TRUE(picker.Execute(TGIS_CSFactory::ByEPSG(4326)));
  EXPECT_EQ(picker.CS()->EPSG(), 4230);
}

// A projected code typed on the geographic page: the picker shows the projected page, where the
// match is, and Down and Return pick it there.
TEST(CoordinateSystemPicker, AMatchOnTheOtherPageShowsThatPage) {
  CoordinateSystemPicker picker(nullptr);
  QTimer::singleShot(0, &picker, [&] {
    auto* pages = picker.findChild<QTabWidget*>();
    EXPECT_EQ(pages->currentIndex(), int(Page::Geographic));
    QWidget* focus = picker.findChild<QLineEdit*>("Filter");
    for (const QChar c : QString("epsg:23031")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(focus, &press);
    }
    EXPECT_EQ(picker.VisibleCount(Page::Geographic), 0);
    EXPECT_EQ(picker.VisibleCount(Page::Projected), 1);
    EXPECT_EQ(pages->currentIndex(), int(Page::Projected));
    // Cleared, the page stays where the user is.
    picker.SetFilter("");
    EXPECT_EQ(pages->currentIndex(), int(Page::Projected));
    picker.SetFilter("epsg:23031");
    for (const int key : {Qt::Key_Down, Qt::Key_Return}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(focus, &press);
    }
    if (picker.isVisible()) picker.reject();
  });
  ASSERT_TRUE(picker.Execute(TGIS_CSFactory::ByEPSG(4326)));
  EXPECT_EQ(picker.CS()->EPSG(), 23031);
}
