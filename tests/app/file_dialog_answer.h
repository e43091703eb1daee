#pragma once

// Answers the next file dialog that a handler opens modally: chooses `path` in it, or cancels it
// when `path` is empty.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <string>

inline void AnswerNextFileDialog(QObject* context, const std::string& path) {
  auto* timer = new QTimer(context);
  QObject::connect(timer, &QTimer::timeout, context, [timer, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (path.empty()) {
      dialog->reject();
    } else {
      dialog->selectFile(QString::fromStdString(path));
      // Through the dialog's own checks, as the user's click would go.
      static_cast<QDialog*>(dialog)->accept();
    }
    timer->deleteLater();
  });
  timer->start(0);
}
