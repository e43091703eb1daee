#pragma once

// Answers the message boxes that a handler opens modally, in turn, with the answers given; the
// text of each box goes to `texts` when given.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

inline void AnswerMessageBoxes(QObject* context, std::vector<QMessageBox::StandardButton> answers,
                               std::vector<std::string>* texts = nullptr) {
  auto* timer = new QTimer(context);
  auto pending =
      std::make_shared<std::deque<QMessageBox::StandardButton>>(answers.begin(), answers.end());
  QObject::connect(timer, &QTimer::timeout, context, [timer, pending, texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    if (texts != nullptr) texts->push_back(box->text().toStdString());
    box->button(pending->front())->click();
    pending->pop_front();
    if (pending->empty()) timer->deleteLater();
  });
  timer->start(0);
}

inline void AnswerNextMessageBox(QObject* context, QMessageBox::StandardButton answer,
                                 std::string* text = nullptr) {
  auto* timer = new QTimer(context);
  QObject::connect(timer, &QTimer::timeout, context, [timer, answer, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    if (text != nullptr) *text = box->text().toStdString();
    box->button(answer)->click();
    timer->deleteLater();
  });
  timer->start(0);
}
