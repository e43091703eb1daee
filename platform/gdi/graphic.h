#pragma once

class QPainter;
class QRectF;

namespace platform::gdi {

// A picture that can be drawn into a rectangle: a bitmap, an icon, a PNG or JPEG image, or a
// recorded metafile. The drawing devices take every picture through this interface.
class Graphic {
 public:
  enum class Kind { Bitmap, Icon, Png, Jpeg, Metafile };

  virtual ~Graphic() = default;
  virtual Kind GraphicKind() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // Draws the whole picture stretched into `target` with the painter's present state.
  virtual void DrawInto(QPainter& painter, const QRectF& target) const = 0;
};

}  // namespace platform::gdi
