#pragma once

// A style size edited in points. The engine's sizes are twips, pixels or ground lengths; the box
// shows each in points (a pixel of a 96-dpi screen being 0.75 pt) and gives back the size it was
// given as long as the user leaves it, so that opening and closing the dialog changes no size.
// A size the user sets is stored in twips (20 a point).

#include <QDoubleSpinBox>
#include <cstdint>

class StyleSizeBox : public QDoubleSpinBox {
 public:
  StyleSizeBox(int32_t _size, QWidget* _parent = nullptr);

  int32_t Size() const;

 private:
  int32_t FSize;
  double FShown;
};
