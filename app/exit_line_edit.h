#pragma once

// A one-line edit that reports every time the user leaves it (focus moves away), whether or not
// the text changed: the calculator converts on leaving a field.

#include <QLineEdit>
#include <functional>

class ExitLineEdit : public QLineEdit {
 public:
  ExitLineEdit(const char* name, const QString& text, QWidget* parent);

  void SetOnExit(std::function<void()> handler) { FOnExit = std::move(handler); }
  // The width at which the field shows `text` whole, frame and margins included.
  int WidthFor(const QString& text) const;

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::function<void()> FOnExit;
};
