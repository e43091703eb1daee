#include "app/exit_line_edit.h"

#include <QFocusEvent>

ExitLineEdit::ExitLineEdit(const char* name, const QString& text, QWidget* parent)
    : QLineEdit(text, parent) {
  setObjectName(name);
}

void ExitLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Focus that only leaves with the window (another program activated, a menu popped up) has not
  // left the field.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  if (FOnExit) FOnExit();
}
