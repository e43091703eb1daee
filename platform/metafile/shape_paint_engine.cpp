/*
 * Turns Qt's many drawing calls into the three calls a metafile writer must supply: Shape, Glyphs
 * and Picture. Integer overloads convert to floating point and pass on to their floating-point
 * twins, and pixmaps and tiles pass through drawImage. Shapes are handed over untransformed, while
 * text and pictures are first mapped through the painter's current transform, so those calls need
 * an active painter. Helpers reduce a brush to one colour and an image to DIB bytes, and the paint
 * device reports a 96 dpi surface.
 */
#include "platform/metafile/shape_paint_engine.h"

#include <QGradient>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <vector>

namespace platform::image {

std::optional<QColor> PlainColorOf(const QBrush& brush) {
  switch (brush.style()) {
    case Qt::NoBrush:
      return std::nullopt;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern:
      if (brush.gradient() && !brush.gradient()->stops().isEmpty())
        return brush.gradient()->stops().first().second;
      return std::nullopt;
    case Qt::TexturePattern: {
      const QImage texture = brush.textureImage();
      // A null image has no pixel (0, 0) to read.
      if (texture.isNull()) return std::nullopt;
      // fromRgba keeps the pixel's alpha, which the QColor constructor taking a QRgb would drop.
      return QColor::fromRgba(texture.pixel(0, 0));
    }
    default:
      // Solid, hatched and dense brushes all come here, so a pattern is reduced to its foreground
      // colour.
      return brush.color();
  }
}

namespace {

// Appends the low `bytes` bytes of `value`, least significant first: 3780 in 4 bytes becomes C4 0E
// 00 00.
void PutWord(std::vector<std::uint8_t>& out, std::int64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// Reads each row as QRgb, so `image` must be in a 32-bit format such as the ARGB32 that drawImage
// hands to Picture. Four bytes a pixel keep every row a multiple of 4 long, so no row padding is
// written.
Dib DibOf(const QImage& image) {
  Dib dib;
  const int w = image.width(), h = image.height();
  PutWord(dib.header, 40, 4);
  PutWord(dib.header, w, 4);
  // A positive height declares the rows bottom-up, which the loop from h - 1 down to 0 must match.
  PutWord(dib.header, h, 4);
  PutWord(dib.header, 1, 2);
  PutWord(dib.header, 32, 2);
  PutWord(dib.header, 0, 4);
  PutWord(dib.header, std::int64_t{w} * h * 4, 4);
  // Pixels per metre: 96 / 0.0254 is about 3780.
  PutWord(dib.header, 3780, 4);
  PutWord(dib.header, 3780, 4);
  PutWord(dib.header, 0, 4);
  PutWord(dib.header, 0, 4);
  dib.bits.reserve(static_cast<std::size_t>(w) * h * 4);
  for (int y = h - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      dib.bits.push_back(static_cast<std::uint8_t>(qBlue(row[x])));
      dib.bits.push_back(static_cast<std::uint8_t>(qGreen(row[x])));
      dib.bits.push_back(static_cast<std::uint8_t>(qRed(row[x])));
      dib.bits.push_back(static_cast<std::uint8_t>(qAlpha(row[x])));
    }
  }
  return dib;
}

void ShapePaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  QPainterPath path;
  if (count <= 0) return;
  path.moveTo(points[0]);
  for (int i = 1; i < count; ++i) path.lineTo(points[i]);
  const bool closed = mode != PolylineMode;
  // A polyline stays open and is passed on as not fillable; the other modes get the edge back to
  // the first point.
  if (closed) path.closeSubpath();
  path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
  Shape(path, closed, true);
}

void ShapePaintEngine::drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) {
  // Clamping a negative count to 0 keeps the iterator range valid; the other overload then returns
  // at once.
  std::vector<QPointF> converted(points, points + std::max(count, 0));
  drawPolygon(converted.data(), count, mode);
}

void ShapePaintEngine::drawLines(const QLineF* lines, int count) {
  QPainterPath path;
  for (int i = 0; i < count; ++i) {
    // Each line starts its own subpath, so consecutive lines are not joined.
    path.moveTo(lines[i].p1());
    path.lineTo(lines[i].p2());
  }
  Shape(path, false, true);
}

void ShapePaintEngine::drawLines(const QLine* lines, int count) {
  std::vector<QLineF> converted(lines, lines + std::max(count, 0));
  drawLines(converted.data(), count);
}

void ShapePaintEngine::drawRects(const QRectF* rects, int count) {
  QPainterPath path;
  for (int i = 0; i < count; ++i) path.addRect(rects[i]);
  Shape(path, true, true);
}

void ShapePaintEngine::drawRects(const QRect* rects, int count) {
  std::vector<QRectF> converted(rects, rects + std::max(count, 0));
  drawRects(converted.data(), count);
}

void ShapePaintEngine::drawEllipse(const QRectF& rect) {
  QPainterPath path;
  path.addEllipse(rect);
  Shape(path, true, true);
}

void ShapePaintEngine::drawPoints(const QPointF* points, int count) {
  QPainterPath path;
  for (int i = 0; i < count; ++i) {
    path.moveTo(points[i]);
    // QPainterPath ignores a lineTo to the current position, so a tiny step leaves a segment for
    // the pen to stroke.
    path.lineTo(points[i] + QPointF(0.01, 0));
  }
  Shape(path, false, true);
}

void ShapePaintEngine::drawPoints(const QPoint* points, int count) {
  std::vector<QPointF> converted(points, points + std::max(count, 0));
  drawPoints(converted.data(), count);
}

void ShapePaintEngine::drawTextItem(const QPointF& at, const QTextItem& item) {
  // Glyph outlines draw alike in every reader, whatever fonts it has.
  QPainterPath glyphs;
  glyphs.addText(at, item.font(), item.text());
  // Qt draws text in the pen's colour, so the outlines are filled with that and not with the
  // brush.
  const QColor color = painter()->pen().color();
  if (color.alpha() == 0) return;
  Glyphs(painter()->transform().map(glyphs), color);
}

void ShapePaintEngine::drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                                 Qt::ImageConversionFlags) {
  if (image.isNull() || rect.isEmpty()) return;
  // toAlignedRect rounds outward to whole pixels: a 2 x 2 source at (0.5, 0.5) copies 3 x 3 pixels
  // from (0, 0).
  const QImage part = image.copy(source.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
  if (part.isNull()) return;
  Picture(painter()->transform().mapRect(rect), part);
}

void ShapePaintEngine::drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) {
  drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
}

void ShapePaintEngine::drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap,
                                       const QPointF& offset) {
  if (rect.isEmpty() || pixmap.isNull()) return;
  // The size is rounded, 10.6 x 4.2 to 11 x 4; a side under half a unit becomes 0 and gives a null
  // image.
  QImage tiles(rect.size().toSize(), QImage::Format_ARGB32);
  if (tiles.isNull()) return;
  // A new QImage's pixels are uninitialised, and gaps in a translucent pixmap would show them.
  tiles.fill(Qt::transparent);
  {
    // The inner scope ends this painter before `tiles` is read.
    QPainter p(&tiles);
    p.drawTiledPixmap(tiles.rect(), pixmap, offset);
  }
  drawImage(rect, tiles, tiles.rect(), Qt::AutoColor);
}

int ShapePaintDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      // 25.4 mm per 96 pixels in whole numbers, rounded down: 960 pixels give 254 mm, 100 give 26.
      return size_.width() * 254 / 960;
    case PdmHeightMM:
      return size_.height() * 254 / 960;
    case PdmNumColors:
      return INT_MAX;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      // Qt expects this ratio in fixed point, so 1 is reported as the scale factor itself.
      return static_cast<int>(devicePixelRatioFScale());
    default:
      return 0;
  }
}

}  // namespace platform::image
