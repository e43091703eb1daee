#pragma once

// A one-line edit that reports every time the user leaves it (focus moves away) or presses Enter
// in it, whether or not the text changed: the calculator converts on leaving a field. A field
// whose text was refused shows it in red until it is refused no more.

#include <QLineEdit>
#include <functional>

class ExitLineEdit : public QLineEdit {
 public:
  ExitLineEdit(const char* name, const QString& text, QWidget* parent);

  void SetOnExit(std::function<void()> handler) { FOnExit = std::move(handler); }
  // The width at which the field shows `text` whole, frame and margins included.
  int WidthFor(const QString& text) const;
  void SetRefused(bool refused);
  bool Refused() const { return FRefused; }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::function<void()> FOnExit;
  bool FRefused = false;
};
