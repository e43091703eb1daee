#pragma once

#include <memory>
#include <utility>

class TGIS_Bitmap;

namespace styling {

// A picture a style holds (a fill or outline bitmap, a picture symbol's picture). Copies of a
// style share it and nobody changes it in place once it is held (a new picture replaces it), so
// copying or dropping a style copies no pixels. Its size is kept beside it: measuring a pattern
// cell or a symbol's extent then needs no drawing code. Only the picture hooks
// (styling/picture_hooks.h) make one, and the bitmap is destroyed by the deleter they gave it,
// so a program that draws nothing never reaches the drawing layer through a style.
class StyleBitmap {
 public:
  StyleBitmap() = default;
  StyleBitmap(std::shared_ptr<const TGIS_Bitmap> _bitmap, int _width, int _height)
      : bitmap(std::move(_bitmap)), width(bitmap ? _width : 0), height(bitmap ? _height : 0) {}

  // Nil when none.
  const TGIS_Bitmap* get() const { return bitmap.get(); }
  explicit operator bool() const { return bitmap != nullptr; }
  int Width() const { return width; }
  int Height() const { return height; }
  // Whether there is a picture with pixels to tile.
  bool HasPixels() const { return width > 0 && height > 0; }

 private:
  std::shared_ptr<const TGIS_Bitmap> bitmap;
  int width = 0;
  int height = 0;
};

}  // namespace styling
