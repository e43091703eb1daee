/*
 * Turns logical pens, brushes and fonts into their Qt equivalents. QPenFromPen separates cosmetic
 * pens, which use their own colour, from geometric ones, which are painted with the result of
 * QBrushFromLogBrush and take cap and join from their style bits. Unrecognised styles fall back on
 * a solid line, round caps and joins, or an empty brush.
 */
#include "platform/gdi/logical_objects.h"

#include <QImage>
#include <QVector>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/gdi/colorref.h"
#include "platform/gdi/font_catalogue.h"
#include "platform/gdi/hatch_styles.h"

namespace platform::gdi {
namespace {

// Dash lengths of the one-pixel styled pens, in pixels: on, off, ...
QVector<qreal> CosmeticDashes(int style) {
  // An empty list stands for a solid line, and callers then set no dash pattern.
  switch (style) {
    case kPenDash:
      return {18, 6};
    case kPenDot:
    case kPenAlternate:
      return {3, 3};
    case kPenDashDot:
      return {9, 6, 3, 6};
    case kPenDashDotDot:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

Qt::PenCapStyle CapOf(int style) {
  switch (style & kPenEndCapMask) {
    case kPenEndCapSquare:
      return Qt::SquareCap;
    case kPenEndCapFlat:
      return Qt::FlatCap;
    default:
      return Qt::RoundCap;
  }
}

Qt::PenJoinStyle JoinOf(int style) {
  switch (style & kPenJoinMask) {
    case kPenJoinBevel:
      return Qt::BevelJoin;
    case kPenJoinMiter:
      return Qt::MiterJoin;
    default:
      return Qt::RoundJoin;
  }
}

}  // namespace

HPEN NullPen() {
  // Built once on first use; every caller shares the same object.
  static const HPEN pen = std::make_shared<const PenObject>(PenObject{kPenNull, 1, 0, {}, {}});
  return pen;
}

QBrush QBrushFromLogBrush(const LogBrush& brush) {
  switch (brush.style) {
    case kBrushSolid:
      return QBrush(QColorFromColorref(brush.color, brush.alpha));
    case kBrushHatched:
      return QBrush(QColorFromColorref(brush.color, brush.alpha), QtHatchOf(brush.hatch));
    case kBrushPattern:
      // A handle that yields no pixels falls through to an empty brush, which paints nothing.
      if (const auto pixels = BitmapPixelsFromHandle(brush.hatch); pixels && !pixels->isNull()) {
        return QBrush(*pixels);
      }
      return QBrush();
    default:
      return QBrush();
  }
}

QPen QPenFromPen(const PenObject& pen) {
  const int style = pen.style & kPenStyleMask;
  if (style == kPenNull || pen.brush.style == kBrushNull) return QPen(Qt::NoPen);
  if ((pen.style & kPenGeometric) == 0) {
    QPen result(QColorFromColorref(pen.color, pen.alpha));
    if (pen.width <= 1) {
      // One-pixel pens leave out the last pixel of every line, as the platform's lines do.
      result.setWidth(0);
      result.setCapStyle(Qt::FlatCap);
      if (const QVector<qreal> dashes = CosmeticDashes(style); !dashes.isEmpty()) {
        result.setDashPattern(dashes);
      }
    } else {
      // Wider cosmetic pens are drawn solid, whatever dash style they carry.
      result.setWidth(pen.width);
      result.setCapStyle(Qt::RoundCap);
      result.setJoinStyle(Qt::RoundJoin);
    }
    return result;
  }
  const int width = std::max(1, pen.width);
  QPen result(QBrushFromLogBrush(pen.brush), width, Qt::SolidLine, CapOf(pen.style),
              JoinOf(pen.style));
  // Width 0 is Qt's cosmetic pen: it stays one pixel wide under any painter scale.
  if (width == 1) result.setWidth(0);
  QVector<qreal> dashes;
  if (style == kPenUserStyle) {
    // Qt counts dashes in pen widths, so a 12-pixel dash of a 4-pixel pen becomes 3. The floor of
    // 0.01 keeps zero and negative lengths positive.
    for (float d : pen.dashes) dashes.push_back(std::max<qreal>(d, 0.01) / width);
  } else if (style != kPenSolid && style != kPenInsideFrame) {
    // Styled dashes grow with the pen: 18, 6 becomes 6, 2 pen widths, which is 24 and 8 pixels at
    // width 4.
    for (qreal d : CosmeticDashes(style)) dashes.push_back(d / 3.0);
  }
  if (!dashes.isEmpty()) {
    // Qt needs an even number of entries, so the last is repeated: 4, 2, 1 becomes 4, 2, 1, 1.
    if (dashes.size() % 2 == 1) dashes.push_back(dashes.back());
    result.setDashPattern(dashes);
  }
  return result;
}

// The sign of the height is dropped, so -12 and 12 both give 12 pixels. A height of 0 becomes 1,
// since Qt refuses pixel sizes below that.
QFont QFontFromFont(const FontObject& font) {
  QFont result(QString::fromStdString(SubstituteFace(font.face)));
  // A height of -2^31 has no positive counterpart in an int: the size is taken in 64 bits.
  result.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(
      std::abs(static_cast<std::int64_t>(font.height)), 1, std::numeric_limits<int>::max())));
  result.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  result.setItalic(font.italic);
  result.setUnderline(font.underline);
  result.setStrikeOut(font.strike_out);
  result.setStyleStrategy(font.quality == 3 ? QFont::NoAntialias : QFont::PreferDefault);
  return result;
}

}  // namespace platform::gdi
