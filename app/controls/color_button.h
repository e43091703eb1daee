#pragma once

// A button showing a style colour as a swatch; pressing it opens the colour chooser. Colours are
// the engine's: red + green * 256 + blue * 65536.

#include <QPushButton>
#include <cstdint>

class ColorButton : public QPushButton {
 public:
  ColorButton(uint32_t _color, QWidget* _parent = nullptr);

  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t _color);

 private:
  void Choose();

  uint32_t FColor = 0;
};
