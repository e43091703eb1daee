#include "app/exit_line_edit.h"

#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The space a line edit keeps on each side of its text inside the frame.
constexpr int kTextSideMargin = 2;

}  // namespace

ExitLineEdit::ExitLineEdit(const char* name, const QString& text, QWidget* parent)
    : QLineEdit(text, parent) {
  setObjectName(name);
  connect(this, &QLineEdit::returnPressed, this, [this] {
    if (FOnExit) FOnExit();
  });
}

void ExitLineEdit::SetRefused(bool refused) {
  if (refused == FRefused) return;
  FRefused = refused;
  QPalette colours = palette();
  colours.setColor(QPalette::Text,
                   refused ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
  setPalette(colours);
}

int ExitLineEdit::WidthFor(const QString& text) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QMargins around = textMargins() + contentsMargins();
  const int width =
      fontMetrics().horizontalAdvance(text) + 2 * kTextSideMargin + around.left() + around.right();
  return style()
      ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height()), this)
      .width();
}

void ExitLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Focus that only leaves with the window (another program activated, a menu popped up) has not
  // left the field.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  if (FOnExit) FOnExit();
}
