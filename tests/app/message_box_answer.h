#pragma once

// Answers the message boxes that a handler opens modally, in turn, with the answers given; the
// text of each box goes to `texts` when given.

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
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

// Presses Enter on the next `count` message boxes, as a user who trusts the default button; the
// text of each box goes to `texts`. A box that Enter does not close is answered No after a few
// tries and its text is marked "(Enter did nothing) ".
inline void PressEnterOnMessageBoxes(QObject* context, int count, std::vector<std::string>* texts) {
  auto* timer = new QTimer(context);
  auto left = std::make_shared<int>(count);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, context, [timer, left, tries, texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    if (++*tries > 5) {
      texts->push_back("(Enter did nothing) " + box->text().toStdString());
      box->button(QMessageBox::No)->click();
    } else {
      QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      const std::string text = box->text().toStdString();
      QApplication::sendEvent(target, &enter);
      if (box->isVisible()) return;
      texts->push_back(text);
    }
    *tries = 0;
    if (--*left == 0) timer->deleteLater();
  });
  timer->start(0);
}
