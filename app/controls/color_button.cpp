/*
 * Keeps a packed colour and shows it as the button's icon and tooltip, both refreshed by SetColor;
 * a click opens the chooser on the current colour.
 */
#include "app/controls/color_button.h"

#include <QColorDialog>
#include <QPixmap>

namespace {

QColor ToQColor(uint32_t _color) {
  return QColor(static_cast<int>(_color & 0xFF), static_cast<int>((_color >> 8) & 0xFF),
                static_cast<int>((_color >> 16) & 0xFF));
}

// Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023; alpha is dropped.
uint32_t FromQColor(const QColor& _color) {
  return static_cast<uint32_t>(_color.red()) + static_cast<uint32_t>(_color.green()) * 256u +
         static_cast<uint32_t>(_color.blue()) * 65536u;
}

}  // namespace

ColorButton::ColorButton(uint32_t _color, QWidget* _parent) : QPushButton(_parent) {
  SetColor(_color);
  connect(this, &QPushButton::clicked, this, [this] { Choose(); });
}

void ColorButton::SetColor(uint32_t _color) {
  FColor = _color;
  QPixmap swatch(32, 14);
  swatch.fill(ToQColor(_color));
  setIcon(QIcon(swatch));
  setIconSize(swatch.size());
  setToolTip(ToQColor(_color).name());
}

void ColorButton::Choose() {
  const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this, tr("Choose Colour"));
  // Cancelling the chooser returns an invalid colour, so the old one stays.
  if (chosen.isValid()) SetColor(FromQColor(chosen));
}
