// The main form by keyboard alone: every control in the Tab cycle, each showing where the focus
// is, and Escape closing what it opened.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "app/chart_area.h"
#include "tests/app/form_fixture.h"
#include "tests/viewer/test_layer.h"

namespace {

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(target, &release);
  QApplication::processEvents();
}

std::unique_ptr<TCorvaxa> ActiveForm(FormFixture& fixture) {
  auto form = fixture.ShowForm();
  form->activateWindow();
  QApplication::processEvents();
  return form;
}

// The widgets that Tab visits from the first field until it comes back to it.
std::vector<QWidget*> TabCycle(TCorvaxa& form) {
  QWidget* first = Field(form, "Edit1");
  first->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  std::vector<QWidget*> stops{first};
  for (int i = 0; i < 100; ++i) {
    Press(Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == first || now == nullptr) break;
    stops.push_back(now);
  }
  return stops;
}

TEST(Keyboard, TabReachesEachRowsSystemButtonBesideTheRow) {
  FormFixture fixture;
  const auto form = ActiveForm(fixture);
  ASSERT_EQ(QApplication::focusWidget() != nullptr || form->isActiveWindow(), true);
  const std::vector<QWidget*> stops = TabCycle(*form);
  std::vector<std::string> names;
  for (const QWidget* stop : stops) names.push_back(stop->objectName().toStdString());
  // Each row's system button just before the row's fields.
  const auto at = [&](const char* name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  ASSERT_LT(at("SpeedButton2"), static_cast<long>(names.size()));
  EXPECT_EQ(at("SpeedButton2") + 1, at("Edit4"));
  EXPECT_EQ(at("Edit3") + 1, at("SpeedButton2"));
  ASSERT_LT(at("SpeedButton1"), static_cast<long>(names.size()));
  EXPECT_EQ((at("SpeedButton1") + 1) % static_cast<long>(names.size()), at("Edit1"));
  // Return on a system button opens the picker as a click does.
  auto* globe = form->findChild<QToolButton*>("SpeedButton1");
  bool clicked = false;
  QObject::connect(globe, &QToolButton::clicked, [&] { clicked = true; });
  globe->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  PickSystem(*form, 0, [&] { Press(Qt::Key_Space); });
  EXPECT_TRUE(clicked);
}

// With the layer panel and the options panel closed and open: their controls join the cycle.
TEST(Keyboard, EveryStopShowsWhereTheFocusIs) {
  for (const bool panelsOpen : {false, true}) {
    SCOPED_TRACE(panelsOpen ? "panels open" : "panels closed");
    FormFixture fixture;
    const auto form = ActiveForm(fixture);
    if (panelsOpen) {
      form->GISWnd()->Add(std::make_unique<TestLayer>("sea", TGIS_Extent{0, 0, 10, 10}));
      form->Image5Click();
      form->Image1Click();
      QApplication::processEvents();
    }
    const std::vector<QWidget*> stops = TabCycle(*form);
    ASSERT_GT(stops.size(), 10u);
    QWidget* elsewhere = Field(*form, "Edit6");
    for (QWidget* stop : stops) {
      if (stop == elsewhere) continue;
      SCOPED_TRACE(stop->objectName().toStdString() + " " + stop->metaObject()->className());
      stop->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      ASSERT_TRUE(stop->hasFocus());
      const QImage focused = stop->grab().toImage();
      elsewhere->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      const QImage unfocused = stop->grab().toImage();
      // Plain to see: at least as many pixels change as a ring around the control holds (two
      // faint lines across a picture do not).
      int changed = 0;
      for (int y = 0; y < focused.height() && y < unfocused.height(); ++y)
        for (int x = 0; x < focused.width() && x < unfocused.width(); ++x)
          changed += focused.pixel(x, y) != unfocused.pixel(x, y) ? 1 : 0;
      EXPECT_GE(changed, 2 * (focused.width() + focused.height()))
          << focused.width() << "x" << focused.height();
    }
  }
}

TEST(Keyboard, EscapeClosesTheOptionsPanel) {
  FormFixture fixture;
  const auto form = ActiveForm(fixture);
  auto* options = form->findChild<QToolButton*>("Image1");
  auto* panel = form->findChild<QFrame*>("Panel5");
  // From the button that opened it, and from a control inside it.
  for (QWidget* from : {static_cast<QWidget*>(options),
                        static_cast<QWidget*>(form->findChild<QSpinBox*>("SpinEdit1"))}) {
    SCOPED_TRACE(from->objectName().toStdString());
    options->click();
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    from->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_NE(QApplication::focusWidget(), nullptr);
  }
}

}  // namespace
