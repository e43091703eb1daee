#pragma once

// Answers the file dialogs that a handler opens modally, in turn: chooses each path given in its
// dialog, or cancels the dialog for an empty path.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

inline void AnswerFileDialogs(QObject* context, std::vector<std::string> paths) {
  auto* timer = new QTimer(context);
  auto pending = std::make_shared<std::deque<std::string>>(paths.begin(), paths.end());
  QObject::connect(timer, &QTimer::timeout, context, [timer, pending] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    const std::string path = pending->front();
    pending->pop_front();
    if (pending->empty()) timer->deleteLater();
    if (path.empty()) {
      dialog->reject();
    } else {
      dialog->selectFile(QString::fromStdString(path));
      // Through the dialog's own checks, as the user's click would go.
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  timer->start(0);
}

inline void AnswerNextFileDialog(QObject* context, const std::string& path) {
  AnswerFileDialogs(context, {path});
}
