#pragma once

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::image {

// The colour a brush fills with where a metafile format has only plain colours: a gradient's
// first stop, a texture's first pixel; none for no brush.
std::optional<QColor> PlainColorOf(const QBrush& brush);

// The header and rows of a bottom-up 32-bit DIB of `image` (blue, green, red, alpha).
struct Dib {
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> bits;
};
Dib DibOf(const QImage& image);

// A paint engine through which a recording is written out as a metafile: every drawing call
// arrives as a shape (a path in the painter's logical coordinates, filled with the painter's
// brush and outlined with its pen), as text (the outlines of its glyphs in device coordinates,
// filled in one colour), or as a picture (drawImage, which pixmaps and tiles come to).
class ShapePaintEngine : public QPaintEngine {
 public:
  ShapePaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState&) override {}

  void drawPath(const QPainterPath& path) override { Shape(path, true, true); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override;
  void drawLines(const QLineF* lines, int count) override;
  void drawLines(const QLine* lines, int count) override;
  void drawRects(const QRectF* rects, int count) override;
  void drawRects(const QRect* rects, int count) override;
  void drawEllipse(const QRectF& rect) override;
  void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
  void drawPoints(const QPointF* points, int count) override;
  void drawPoints(const QPoint* points, int count) override;
  void drawTextItem(const QPointF& at, const QTextItem& item) override;
  void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override;
  void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override;
  void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags flags) override;

 protected:
  // `fill`: the shape may be filled (closed figures); `stroke`: it may be outlined.
  virtual void Shape(const QPainterPath& path, bool fill, bool stroke) = 0;
  virtual void Glyphs(const QPainterPath& device_path, const QColor& color) = 0;
  // The part of a picture asked for, as 32-bit pixels with alpha, drawn into `dest` (device
  // coordinates).
  virtual void Picture(const QRectF& dest, const QImage& part) = 0;
};

// A device of `size` pixels at 96 dots per inch that paints through `engine`.
class ShapePaintDevice final : public QPaintDevice {
 public:
  ShapePaintDevice(ShapePaintEngine& engine, QSize size) : engine_(engine), size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  ShapePaintEngine& engine_;
  QSize size_;
};

}  // namespace platform::image
