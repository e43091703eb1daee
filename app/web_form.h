#pragma once

// The ship-tracking web form. It is made at start and never shown: the program links no browser
// engine, and the ship-tracking link opens in the user's own browser instead. Its window state
// is kept like the other forms'.

#include <QWidget>

class QFrame;

class TMTFrm : public QWidget {
 public:
  TMTFrm();

  QFrame* Panel1() const { return FPanel1; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFrame* FPanel1;
};
