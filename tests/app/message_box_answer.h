#pragma once

// Answers the next message box that a handler opens modally with `answer`.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

inline void AnswerNextMessageBox(QObject* context, QMessageBox::StandardButton answer) {
  QTimer::singleShot(0, context, [answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box != nullptr) box->button(answer)->click();
  });
}
