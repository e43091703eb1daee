/*
 * Draws lines, shapes, pictures and text on a surface that wraps a device context, an image or a
 * recorded picture. Calls are validated through Check, which also records the status, and then
 * mostly build a QPainterPath that Stroke or Fill paints through the surface. Open lines and
 * polygons given as points first try to write straight into the pixels and fall back to the Qt
 * painter when the pen, brush, clip or transform does not suit. Clip, transform, page scale and
 * smoothing live in the surface and affect the calls that follow. A device context lent out by
 * GetHdc over an image lasts only until the next drawing or its release.
 */
#include "drawing/gdiplus_graphics.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "drawing/coverage_raster.h"
#include "drawing/gdiplus_brush.h"
#include "drawing/gdiplus_conversions.h"
#include "drawing/gdiplus_font.h"
#include "drawing/gdiplus_image.h"
#include "drawing/gdiplus_path.h"
#include "drawing/gdiplus_pen.h"
#include "drawing/gdiplus_region.h"
#include "drawing/gdiplus_string_format.h"
#include "drawing/smooth_area_raster.h"
#include "drawing/wide_line_raster.h"

namespace {

// Format flag that makes DrawString leave text unclipped when it overflows its box.
constexpr int kNoClipFlag = 0x4000;

// The result is left open, as DrawLines needs it; callers that want a closed outline add
// closeSubpath themselves.
QPolygonF PolygonOf(std::span<const TPoint> points) {
  QPolygonF polygon;
  for (const TPoint& p : points) polygon << QPointF(p.X, p.Y);
  return polygon;
}

Qt::FillRule FillRuleOf(TGIS_GdipFillMode _fillMode) {
  return _fillMode == gisGdipFillModeWinding ? Qt::WindingFill : Qt::OddEvenFill;
}

QPainterPath PiePath(int x, int y, int w, int h, int start, int sweep) {
  // Angles run clockwise on the screen from the positive x axis; Qt's run counter-clockwise.
  QPainterPath path;
  const QRectF box(x, y, w, h);
  // Starting at the centre makes arcTo add the first straight edge, and closing adds the second. A
  // start of 0 with a sweep of 90 gives the lower right quarter on the screen.
  path.moveTo(box.center());
  path.arcTo(box, -start, -sweep);
  path.closeSubpath();
  return path;
}

// Undoes the antialiased painter's half-pixel shift for what should cover whole pixels from
// its corner (filled rectangles, pictures, text boxes).
void AlignToPixelEdges(QPainter& painter) {
  if (painter.testRenderHint(QPainter::Antialiasing)) painter.translate(-0.5, -0.5);
}

// Share of the free space that goes before the text. With a box of 100 and text of 40 the offsets
// are 0, 30 and 60 for near, centre and far.
double AlignFactor(TGIS_GdipStringAlignment align) {
  return align == gisGdipStringAlignmentCenter ? 0.5
         : align == gisGdipStringAlignmentFar  ? 1.0
                                               : 0.0;
}

// Device pixels per page unit at the target's resolution; world, display and pixel units are
// the target's pixels.
double PixelsPerUnit(TGIS_GdipUnit unit, double dpi) {
  // At 96 dpi a point is 1.33 pixels and a millimetre about 3.78. The divisors match those in
  // TGIS_GdipFont::QtFont and must stay in step with them, or text and shapes would scale
  // differently.
  switch (unit) {
    case gisGdipUnitPoint:
      return dpi / 72;
    case gisGdipUnitInch:
      return dpi;
    case gisGdipUnitDocument:
      return dpi / 300;
    case gisGdipUnitMillimeter:
      return dpi / 25.4;
    default:
      return 1;
  }
}

// The pixels a clip covers whole when it is a rectangle on pixel edges; none for other shapes.
std::optional<QRect> PixelRectOf(const QPainterPath& _clip) {
  QPolygonF corners = _clip.toFillPolygon();
  // A closed rectangle repeats its first corner at the end, giving five points; dropping the
  // repeat leaves the four that are tested.
  if (corners.size() > 1 && corners.first() == corners.last()) corners.removeLast();
  const QRectF box = corners.boundingRect();
  // Comparing the box with its rounded self refuses fractional edges: a left edge of 10.5 would
  // cover a pixel only in part.
  if (corners.size() != 4 || box != box.toRect().toRectF()) return std::nullopt;
  for (qsizetype i = 0; i < 4; ++i) {
    const QPointF& p = corners[i];
    const QPointF& next = corners[(i + 1) % 4];
    const bool corner = (p.x() == box.left() || p.x() == box.right()) &&
                        (p.y() == box.top() || p.y() == box.bottom());
    // Each point must be a corner of the box, and each step must run along one axis, so corners in
    // a crossing, bow-tie order are refused.
    if (!corner || (p.x() != next.x() && p.y() != next.y())) return std::nullopt;
  }
  return box.toRect();
}

}  // namespace

TGIS_GdipGraphics::TGIS_GdipGraphics(HDC _hdc) {
  if (!Record(_hdc ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return;
  nativeGraphics = std::make_unique<platform::gdiplus::Surface>(*_hdc);
}

// Pixels take precedence over a recording. An image with neither leaves no surface, and later
// calls then fail in Check.
TGIS_GdipGraphics::TGIS_GdipGraphics(const TGIS_GdipImage* _image) {
  if (_image == nullptr) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  if (_image->SharedPixels()) {
    nativeGraphics = std::make_unique<platform::gdiplus::Surface>(_image->SharedPixels());
  } else if (_image->Recording()) {
    nativeGraphics =
        std::make_unique<platform::gdiplus::Surface>(_image->Recording(), _image->FrameSize());
  }
  Record(nativeGraphics ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter);
}

TGIS_GdipGraphics::~TGIS_GdipGraphics() = default;

// Joins the caller's own condition with the presence of a surface. A true result is what allows
// nativeGraphics to be dereferenced, so methods must call this before they touch it.
bool TGIS_GdipGraphics::Check(bool ok) {
  return Record(ok && nativeGraphics ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter);
}

void TGIS_GdipGraphics::Stroke(const TGIS_GdipPen* pen, const QPainterPath& path) {
  const QPen* native = pen ? pen->Native() : nullptr;
  if (!Check(native != nullptr)) return;
  // Ends the device context that GetHdc made over an image, so a handle obtained that way must not
  // be used after a drawing call.
  heldContext.reset();
  nativeGraphics->PaintShape([&](QPainter& painter) {
    painter.setPen(*native);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    // The end shapes are filled, not stroked, with the pen's own brush, and within the same
    // painter so that they get the same clip and transform as the line.
    const QPainterPath ends = pen->EndShapes(path);
    if (!ends.isEmpty()) painter.fillPath(ends, native->brush());
  });
}

// A missing brush records InvalidParameter and paints nothing. FillRectangle asks for whole_pixels
// so that its edges fall between pixels; curved and polygonal shapes go through PaintShape.
void TGIS_GdipGraphics::Fill(const TGIS_GdipBrush* brush, const QPainterPath& path,
                             bool whole_pixels) {
  const QBrush* native = brush ? brush->Native() : nullptr;
  if (!Check(native != nullptr)) return;
  heldContext.reset();
  if (!whole_pixels) {
    nativeGraphics->PaintShape([&](QPainter& painter) { painter.fillPath(path, *native); });
    return;
  }
  nativeGraphics->Paint([&](QPainter& painter) {
    AlignToPixelEdges(painter);
    painter.fillPath(path, *native);
  });
}

// A clip is reported as it is, even where it reaches beyond the surface. On a surface 200 wide, a
// clip from 150 to 250 gives 150 to 250 here but 150 to 200 in VisibleClipBounds.
TRect TGIS_GdipGraphics::ClipBounds() {
  if (!Check(true)) return {};
  const QRectF target(QPointF(0, 0), QSizeF(nativeGraphics->Size()));
  const QRectF bounds = nativeGraphics->Clip() ? nativeGraphics->Clip()->boundingRect() : target;
  return GisGdipRectFromF(bounds);
}

TRect TGIS_GdipGraphics::VisibleClipBounds() {
  if (!Check(true)) return {};
  const QRectF target(QPointF(0, 0), QSizeF(nativeGraphics->Size()));
  const QRectF bounds =
      nativeGraphics->Clip() ? nativeGraphics->Clip()->boundingRect().intersected(target) : target;
  return GisGdipRectFromF(bounds);
}

float TGIS_GdipGraphics::DpiX() { return Check(true) ? nativeGraphics->Dpi() : 0; }
float TGIS_GdipGraphics::DpiY() { return Check(true) ? nativeGraphics->Dpi() : 0; }

// The range test relies on the world unit being the lowest and the millimetre the highest accepted
// value of the enumeration. A resulting scale other than 1 also makes RasterTarget refuse, so
// lines and polygons then go through the painter.
void TGIS_GdipGraphics::SetPageUnit(TGIS_GdipUnit _unit) {
  if (!Check(_unit >= gisGdipUnitWorld && _unit <= gisGdipUnitMillimeter)) return;
  pageUnit = _unit;
  nativeGraphics->SetPageScale(PixelsPerUnit(_unit, nativeGraphics->Dpi()));
}

int TGIS_GdipGraphics::GetSmoothingMode() {
  if (!Check(true)) return 0;
  return nativeGraphics->Antialias() ? gisGdipSmoothingModeAntiAlias : gisGdipSmoothingModeNone;
}

// The surface knows only on and off, so mode 2 reads back as gisGdipSmoothingModeAntiAlias and
// other modes as none. RasteriseArea works only while smoothing is on.
void TGIS_GdipGraphics::SetSmoothingMode(int _mode) {
  if (Check(true))
    nativeGraphics->SetAntialias(_mode == gisGdipSmoothingModeAntiAlias || _mode == 2);
}

TGIS_GdipTextRenderingHint TGIS_GdipGraphics::TextRenderingHint() {
  return Check(true) ? textHint : gisGdipTextRenderingHintSystemDefault;
}

void TGIS_GdipGraphics::SetTextRenderingHint(TGIS_GdipTextRenderingHint _hint) {
  if (!Check(true)) return;
  // The exact hint is kept for reading back, while the surface is told only whether to smooth; the
  // two single-bit hints turn smoothing off.
  textHint = _hint;
  nativeGraphics->SetTextAntialias(_hint != gisGdipTextRenderingHintSingleBitPerPixelGridFit &&
                                   _hint != gisGdipTextRenderingHintSingleBitPerPixel);
}

void TGIS_GdipGraphics::DrawEllipse(const TGIS_GdipPen* _pen, int _x, int _y, int _width,
                                    int _height) {
  QPainterPath path;
  path.addEllipse(QRectF(_x, _y, _width, _height));
  Stroke(_pen, path);
}

void TGIS_GdipGraphics::DrawImage(const TGIS_GdipImage* _image, int _x, int _y) {
  if (!Check(_image != nullptr)) return;
  const QImage* pixels = _image->Pixels();
  // A recorded picture has no pixels to ask for a size, so its frame size is used.
  const QSize size = pixels ? pixels->size() : _image->FrameSize();
  DrawImage(_image, TRect{_x, _y, _x + size.width(), _y + size.height()}, 0, 0, size.width(),
            size.height(), gisGdipUnitPixel, nullptr);
}

void TGIS_GdipGraphics::DrawImage(const TGIS_GdipImage* _image, const TRect& _destRect, int _srcX,
                                  int _srcY, int _srcWidth, int _srcHeight, TGIS_GdipUnit,
                                  const TGIS_GdipImageAttributes* _imageAttr) {
  if (!Check(_image != nullptr && (_image->Pixels() || _image->Recording()))) return;
  heldContext.reset();
  // The destination is X, Y, width, height.
  const QRectF dest(_destRect.Left, _destRect.Top, _destRect.Right, _destRect.Bottom);
  if (const QImage* pixels = _image->Pixels()) {
    const QRect source(_srcX, _srcY, _srcWidth, _srcHeight);
    // The cut-out is made first, so the attributes work on the requested part alone. Where the
    // source reaches past the image, QImage::copy fills with zero pixels; a source with both width
    // and height 0 is a null rectangle and copies the whole image.
    const QImage shown =
        _imageAttr ? _imageAttr->Apply(pixels->copy(source)) : pixels->copy(source);
    nativeGraphics->Paint([&](QPainter& painter) {
      AlignToPixelEdges(painter);
      painter.drawImage(dest, shown);
    });
    return;
  }
  const QSize frame = _image->FrameSize();
  nativeGraphics->Paint([&](QPainter& painter) {
    // Painter transforms apply last to first: the picture is offset by the source corner, scaled,
    // then moved to the destination. A 200 by 100 source at (20, 10) shown in 100 by 50 is scaled
    // by 0.5, and its point (20, 10) lands on the destination's corner.
    painter.translate(dest.topLeft());
    if (_srcWidth > 0 && _srcHeight > 0) {
      painter.scale(dest.width() / _srcWidth, dest.height() / _srcHeight);
    } else if (!frame.isEmpty()) {
      painter.scale(dest.width() / frame.width(), dest.height() / frame.height());
    }
    painter.drawPicture(-_srcX, -_srcY, *_image->Recording());
  });
}

void TGIS_GdipGraphics::DrawLine(const TGIS_GdipPen* _pen, int _x1, int _y1, int _x2, int _y2) {
  QPainterPath path;
  path.moveTo(_x1, _y1);
  path.lineTo(_x2, _y2);
  Stroke(_pen, path);
}

// Gives the image that may be written directly and sets _clip to its writable part, or returns
// nullptr when the painter must be used. The caller must have passed Check, as the surface is
// dereferenced at once.
QImage* TGIS_GdipGraphics::RasterTarget(QRect& _clip) {
  platform::gdiplus::Surface& surface = *nativeGraphics;
  // The rasterisers take coordinates as target pixels and know no transform, so any scaling,
  // rotation or shift rules them out.
  if (surface.PageScale() != 1 || !surface.Transform().isIdentity()) return nullptr;
  // Two cases are kept apart: nullopt means a clip that is not a pixel rectangle and ends the
  // attempt, while an empty QRect only stands for no clip and is not used for the intersection
  // below.
  const std::optional<QRect> surface_clip =
      surface.Clip() ? PixelRectOf(*surface.Clip()) : std::optional<QRect>(QRect());
  if (!surface_clip) return nullptr;
  QImage* image = nullptr;
  if (surface.Context()) {
    image = GisWideLineTarget(*surface.Context(), false, _clip);
  } else if (surface.Image() && GisWideLineWritable(*surface.Image())) {
    image = surface.Image().get();
    _clip = image->rect();
  }
  if (image != nullptr && surface.Clip()) _clip = _clip.intersected(*surface_clip);
  return image;
}

// Returns false to make DrawLines stroke the same points with the painter, so a refusal has to
// come before any pixel is changed, or a translucent line would be blended twice.
bool TGIS_GdipGraphics::RasteriseWideLine(const TGIS_GdipPen* _pen,
                                          std::span<const TPoint> _points) {
  const QPen* pen = _pen ? _pen->Native() : nullptr;
  // Only the plain case is taken: one solid colour, no dashes, wider than one pixel, with round
  // caps and joins. Other pens need the painter's own stroking.
  if (pen == nullptr || pen->style() != Qt::SolidLine || pen->brush().style() != Qt::SolidPattern ||
      pen->isCosmetic() || pen->widthF() <= 1 || pen->capStyle() != Qt::RoundCap ||
      pen->joinStyle() != Qt::RoundJoin) {
    return false;
  }
  QRect clip;
  QImage* image = RasterTarget(clip);
  if (image == nullptr) return false;
  const QRgb colour = pen->color().rgba();
  if (nativeGraphics->Antialias())
    return GisBlendWideLine(*image, clip, _points, pen->widthF(), colour);
  // Without smoothing only fully opaque colours are filled directly; a colour with alpha 128, say,
  // goes to the painter.
  return qAlpha(colour) == 255 && GisFillWideLine(*image, clip, _points, pen->widthF(), colour);
}

// Fills the rings and then outlines them in the image itself. _points holds the rings one after
// another and _parts their lengths, whose sum must not exceed the number of points; both callers
// ensure this. Coordinates count in 1/_unit of a pixel, and a pen is accepted only with unit 1.
bool TGIS_GdipGraphics::RasteriseArea(const QBrush* _brush, const QPen* _pen,
                                      std::span<const TPoint> _points, std::span<const int> _parts,
                                      TGIS_GdipFillMode _fillMode, int _unit) {
  if (!nativeGraphics->Antialias() || (_pen && _unit != 1) ||
      (_brush && _brush->style() != Qt::SolidPattern) ||
      (_pen && (_pen->style() != Qt::SolidLine || _pen->brush().style() != Qt::SolidPattern ||
                _pen->widthF() > 1))) {
    return false;
  }
  QRect clip;
  QImage* image = RasterTarget(clip);
  // These limits are tested before anything is blended, since the callers answer false by painting
  // the whole shape again.
  if (image == nullptr || _points.empty() || !gis_raster::CoordinatesFit(_points, _unit) ||
      !gis_raster::BoxFits(gis_raster::PointsBox(_points, 2, _unit).intersected(clip))) {
    return false;
  }
  const gis_raster::FillRule rule = _fillMode == gisGdipFillModeWinding
                                        ? gis_raster::FillRule::kNonZero
                                        : gis_raster::FillRule::kEvenOdd;
  if (_brush && !GisBlendArea(*image, clip, _points, _parts, _brush->color().rgba(), rule, _unit))
    return false;
  if (_pen) {
    // Kept between calls on each thread so that small polygons do not allocate a new buffer every
    // time.
    thread_local std::vector<TPoint> ring;
    std::size_t start = 0;
    for (const int part : _parts) {
      const std::span<const TPoint> points = _points.subspan(start, static_cast<std::size_t>(part));
      start += points.size();
      if (points.empty()) continue;
      ring.assign(points.begin(), points.end());
      // Repeating the first point closes the outline. Widths up to 1 are all drawn as 1.
      ring.push_back(points.front());
      GisBlendWideLine(*image, clip, ring, 1, _pen->color().rgba());
    }
  }
  // Once the fill is in the image the answer must be true; otherwise the caller would fill the
  // area a second time.
  return true;
}

void TGIS_GdipGraphics::DrawLines(const TGIS_GdipPen* _pen, std::span<const TPoint> _points) {
  if (!Check(_points.size() >= 2)) return;
  // A missing pen skips the direct attempt only; Stroke below then refuses it and records the
  // status.
  if (Check(_pen != nullptr && _pen->Native() != nullptr)) {
    heldContext.reset();
    if (RasteriseWideLine(_pen, _points)) return;
  }
  QPainterPath path;
  path.addPolygon(PolygonOf(_points));
  Stroke(_pen, path);
}

void TGIS_GdipGraphics::DrawPath(const TGIS_GdipPen* _pen, const TGIS_GdipGraphicsPath* _path) {
  if (!Check(_path != nullptr && _path->Native() != nullptr)) return;
  Stroke(_pen, *_path->Native());
}

void TGIS_GdipGraphics::DrawPie(const TGIS_GdipPen* _pen, int _x, int _y, int _width, int _height,
                                int _startAngle, int _sweepAngle) {
  Stroke(_pen, PiePath(_x, _y, _width, _height, _startAngle, _sweepAngle));
}

// Unlike DrawLines, the last point is joined to the first. Two points are enough and give a line
// drawn there and back.
void TGIS_GdipGraphics::DrawPolygon(const TGIS_GdipPen* _pen, std::span<const TPoint> _points) {
  if (!Check(_points.size() >= 2)) return;
  QPainterPath path;
  path.addPolygon(PolygonOf(_points));
  path.closeSubpath();
  Stroke(_pen, path);
}

void TGIS_GdipGraphics::DrawRectangle(const TGIS_GdipPen* _pen, const TRect& _rect) {
  QPainterPath path;
  path.addRect(GisGdipRectF(_rect));
  Stroke(_pen, path);
}

// Lays the text out by hand: it is measured, placed in the box by the alignment factors and drawn
// without wrapping, so lines break only where the text itself breaks. The font is a local copy, so
// changing its style strategy does not touch _font.
void TGIS_GdipGraphics::DrawString(const std::string& _s, const TGIS_GdipFont* _font,
                                   const TGIS_GdipBrush* _brush, const TRect& _layoutRectangle,
                                   const TGIS_GdipStringFormat* _format) {
  std::optional<QFont> font = _font ? _font->QtFont(Dpi()) : std::nullopt;
  const QBrush* brush = _brush ? _brush->Native() : nullptr;
  if (!Check(font && brush)) return;
  // The painter's hint alone leaves some font engines smoothing their glyphs.
  if (!nativeGraphics->TextAntialias()) font->setStyleStrategy(QFont::NoAntialias);
  heldContext.reset();
  TGIS_GdipStringFormat plain(0, 0);
  TGIS_GdipStringFormat format(_format ? _format : &plain);
  const QString text = QString::fromStdString(_s);
  const QRectF box = GisGdipRectF(_layoutRectangle);
  const QSizeF size = QFontMetricsF(*font).boundingRect(QRectF(), Qt::TextExpandTabs, text).size();
  // A zero or negative extent counts as 0, which aligns the text about the point: text 40 wide,
  // centred, starts 20 to the left. Text wider than its box likewise gets a negative offset and
  // overflows on both sides when centred.
  const double boxWidth = box.width() > 0 ? box.width() : 0;
  const double boxHeight = box.height() > 0 ? box.height() : 0;
  const QRectF placed(box.x() + (boxWidth - size.width()) * AlignFactor(format.Alignment()),
                      box.y() + (boxHeight - size.height()) * AlignFactor(format.LineAlignment()),
                      size.width(), size.height());
  // An empty box must not clip, or text drawn at a point would vanish.
  const bool clipped = !box.isEmpty() && (format.FormatFlags() & kNoClipFlag) == 0;
  nativeGraphics->Paint([&](QPainter& painter) {
    // Set before the alignment shift so that the clip stays on the box itself, and intersected so
    // that the surface's clip keeps its effect.
    if (clipped) painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(*font);
    // Qt draws text with the pen, so the brush is wrapped in one and its pattern or gradient
    // carries over to the glyphs.
    painter.setPen(QPen(*brush, 1));
    AlignToPixelEdges(painter);
    painter.drawText(placed, Qt::TextExpandTabs | Qt::TextDontClip, text);
  });
}

void TGIS_GdipGraphics::DrawString(const std::string& _s, const TGIS_GdipFont* _font,
                                   const TGIS_GdipBrush* _brush, float _x, float _y,
                                   const TGIS_GdipStringFormat* _format) {
  const int x = GisRoundHalfEven(_x), y = GisRoundHalfEven(_y);
  // The rounded position becomes a rectangle without extent, for which the other overload neither
  // clips nor offsets text aligned to the near side.
  DrawString(_s, _font, _brush, TRect{x, y, x, y}, _format);
}

void TGIS_GdipGraphics::FillEllipse(const TGIS_GdipBrush* _brush, int _x, int _y, int _width,
                                    int _height) {
  QPainterPath path;
  path.addEllipse(QRectF(_x, _y, _width, _height));
  Fill(_brush, path);
}

void TGIS_GdipGraphics::FillPie(const TGIS_GdipBrush* _brush, int _x, int _y, int _width,
                                int _height, int _startAngle, int _sweepAngle) {
  Fill(_brush, PiePath(_x, _y, _width, _height, _startAngle, _sweepAngle));
}

void TGIS_GdipGraphics::FillRectangle(const TGIS_GdipBrush* _brush, const TRect& _rect) {
  QPainterPath path;
  path.addRect(GisGdipRectF(_rect));
  Fill(_brush, path, true);
}

void TGIS_GdipGraphics::FillRectangle(const TGIS_GdipBrush* _brush, int _left, int _top, int _width,
                                      int _height) {
  FillRectangle(_brush, TRect{_left, _top, _left + _width, _top + _height});
}

void TGIS_GdipGraphics::FillPolygon(const TGIS_GdipBrush* _brush, std::span<const TPoint> _points,
                                    TGIS_GdipFillMode _fillMode) {
  if (!Check(_points.size() >= 3)) return;
  QPainterPath path;
  path.setFillRule(FillRuleOf(_fillMode));
  path.addPolygon(PolygonOf(_points));
  path.closeSubpath();
  Fill(_brush, path);
}

// Keeps fractional coordinates and always fills by the winding rule; this overload does not try
// the direct rasteriser.
void TGIS_GdipGraphics::FillPolygon(const TGIS_GdipBrush* _brush, const QPolygonF& _polygon) {
  if (!Check(_polygon.size() >= 3)) return;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.addPolygon(_polygon);
  path.closeSubpath();
  Fill(_brush, path);
}

// The brush needs three points and the pen two, and a part that lacks them is left out. With two
// points and both tools given, only the outline is drawn; the call is refused when neither part
// remains.
void TGIS_GdipGraphics::FillAndDrawPolygon(const TGIS_GdipBrush* _brush, const TGIS_GdipPen* _pen,
                                           std::span<const TPoint> _points,
                                           TGIS_GdipFillMode _fillMode) {
  const QBrush* brush = _brush && _points.size() >= 3 ? _brush->Native() : nullptr;
  const QPen* pen = _pen && _points.size() >= 2 ? _pen->Native() : nullptr;
  if (!Check(brush != nullptr || pen != nullptr)) return;
  heldContext.reset();
  // Part lengths are int, so a larger count could not be passed on below.
  if (_points.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
  const int parts[] = {static_cast<int>(_points.size())};
  if (RasteriseArea(brush, pen, _points, parts, _fillMode)) return;
  QPainterPath path;
  path.setFillRule(FillRuleOf(_fillMode));
  path.addPolygon(PolygonOf(_points));
  path.closeSubpath();
  // One painter for both: opening a painter costs more than filling a symbol-sized shape.
  nativeGraphics->PaintShape([&](QPainter& painter) {
    // The fill comes first so that it does not cover the inner half of the outline.
    if (brush) painter.fillPath(path, *brush);
    if (!pen) return;
    painter.setPen(*pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  });
}

// Fills several rings as one shape, so that an inner ring can cut a hole. Under the even-odd rule,
// a ring lying inside another is left empty.
void TGIS_GdipGraphics::FillPolygons(const TGIS_GdipBrush* _brush, std::span<const TPoint> _points,
                                     std::span<const int> _parts, TGIS_GdipFillMode _fillMode,
                                     int _unit) {
  std::size_t total = 0;
  // Negative lengths are left out of the sum, as they would wrap around in size_t, and are then
  // refused by the test below. With 7 points, parts of 4 and 3 pass, while 4 and 4 fail.
  for (const int part : _parts) total += part > 0 ? static_cast<std::size_t>(part) : 0;
  const bool fits = std::all_of(_parts.begin(), _parts.end(), [](int _p) { return _p >= 0; }) &&
                    total <= _points.size();
  const QBrush* brush = _brush ? _brush->Native() : nullptr;
  if (!Check(brush != nullptr && fits && _unit >= 1)) return;
  heldContext.reset();
  if (RasteriseArea(brush, nullptr, _points, _parts, _fillMode, _unit)) return;
  QPainterPath path;
  path.setFillRule(FillRuleOf(_fillMode));
  std::size_t start = 0;
  for (const int part : _parts) {
    const std::span<const TPoint> ring = _points.subspan(start, static_cast<std::size_t>(part));
    // The offset moves on before short rings are skipped, so that the following ring still starts
    // at its own points.
    start += ring.size();
    if (ring.size() < 3) continue;
    QPolygonF polygon;
    // Multiplying by 1.0 forces a floating division: 5 at a unit of 2 becomes 2.5, not 2.
    for (const TPoint& p : ring) polygon << QPointF(1.0 * p.X / _unit, 1.0 * p.Y / _unit);
    path.addPolygon(polygon);
    path.closeSubpath();
  }
  Fill(_brush, path);
}

// Batching is passed to the device context and has no effect on a surface without one. Neither
// this nor EndBatch records a status.
void TGIS_GdipGraphics::BeginBatch() {
  if (nativeGraphics && nativeGraphics->Context()) nativeGraphics->Context()->BeginBatch();
}

void TGIS_GdipGraphics::EndBatch() {
  if (nativeGraphics && nativeGraphics->Context()) nativeGraphics->Context()->EndBatch();
}

// A surface on a device context returns that context. Over an image one is made on demand and
// kept, so repeated calls give the same handle until a drawing call or ReleaseHdc drops it. A
// recording has no image to wrap and gives nullptr with NotImplemented.
HDC TGIS_GdipGraphics::GetHdc() {
  if (!Check(true)) return nullptr;
  if (nativeGraphics->Context()) return nativeGraphics->Context();
  if (!nativeGraphics->Image()) {
    Record(TGIS_GdipStatus::NotImplemented);
    return nullptr;
  }
  if (!heldContext) {
    heldContext = std::make_unique<platform::gdi::DeviceContext>(nativeGraphics->Image());
  }
  return heldContext.get();
}

void TGIS_GdipGraphics::ReleaseHdc(HDC _hdc) {
  if (!Check(_hdc != nullptr)) return;
  // Only the context made by GetHdc is freed; the surface's own context compares unequal and is
  // left alone.
  if (_hdc == heldContext.get()) heldContext.reset();
}

// Callers must have passed Check and give the shape in target coordinates. The result is stored as
// a clip even when it is empty, which differs from having no clip.
void TGIS_GdipGraphics::Combine(const QPainterPath& shape, TGIS_GdipCombineMode mode) {
  std::optional<QPainterPath> clip = nativeGraphics->Clip();
  QPainterPath whole;
  whole.addRect(QRectF(QPointF(0, 0), QSizeF(nativeGraphics->Size())));
  // No clip counts as the whole surface. On a surface 200 wide, excluding the left 100 pixels
  // therefore leaves 100 to 200, and the complement of a shape inside the surface is empty.
  const QPainterPath current = clip ? *clip : whole;
  switch (mode) {
    case gisGdipCombineModeReplace:
      clip = shape;
      break;
    case gisGdipCombineModeIntersect:
      clip = current.intersected(shape);
      break;
    case gisGdipCombineModeUnion:
      clip = current.united(shape);
      break;
    case gisGdipCombineModeXor:
      clip = current.united(shape).subtracted(current.intersected(shape));
      break;
    case gisGdipCombineModeExclude:
      clip = current.subtracted(shape);
      break;
    case gisGdipCombineModeComplement:
      clip = shape.subtracted(current);
      break;
  }
  nativeGraphics->SetClip(std::move(clip));
}

void TGIS_GdipGraphics::IntersectClip(const TRect& _rect) {
  SetClip(_rect, gisGdipCombineModeIntersect);
}

void TGIS_GdipGraphics::SetClip(const TRect& _rect, TGIS_GdipCombineMode _combineMode) {
  if (!Check(true)) return;
  QPainterPath shape;
  shape.addRect(GisGdipRectF(_rect));
  // The rectangle is mapped at once, so later changes of the transform do not move the clip. After
  // a rotation by, say, 30 degrees it is no pixel rectangle, and direct rasterising stops until
  // the clip changes.
  Combine(nativeGraphics->Transform().map(shape), _combineMode);
}

// The region is combined as it stands, without the current transform.
void TGIS_GdipGraphics::SetClip(const TGIS_GdipRegion* _region, TGIS_GdipCombineMode _combineMode) {
  if (!Check(_region != nullptr && _region->Native() != nullptr)) return;
  QPainterPath shape;
  shape.addRegion(_region->Native()->AsQRegion());
  Combine(shape, _combineMode);
}

void TGIS_GdipGraphics::ResetClip() {
  if (Check(true)) nativeGraphics->SetClip(std::nullopt);
}

void TGIS_GdipGraphics::ResetTransform() {
  if (Check(true)) nativeGraphics->Transform().reset();
}

void TGIS_GdipGraphics::RotateTransform(float _angle, TGIS_GdipMatrixOrder _order) {
  if (!Check(true)) return;
  QTransform& t = nativeGraphics->Transform();
  const QTransform rotation = QTransform().rotate(_angle);
  // Qt multiplies points from the left, so the left factor acts first. With a shift of (10, 0) in
  // place, appending a turn of 90 takes the origin to (0, 10), while prepending leaves it at (10,
  // 0).
  t = _order == gisGdipMatrixOrderAppend ? t * rotation : rotation * t;
}

void TGIS_GdipGraphics::TranslateTransform(float _dx, float _dy, TGIS_GdipMatrixOrder _order) {
  if (!Check(true)) return;
  QTransform& t = nativeGraphics->Transform();
  const QTransform move = QTransform::fromTranslate(_dx, _dy);
  // Prepended, the shift runs along the already transformed axes: under a turn of 90, a shift of
  // (10, 0) moves the drawing by (0, 10). Appended, it moves it by (10, 0) on the target.
  t = _order == gisGdipMatrixOrderAppend ? t * move : move * t;
}

// The unnamed width is not used, so text is measured unwrapped. The size is in pixels at the
// surface's resolution, rounded to whole numbers.
TGIS_GdipSizeF TGIS_GdipGraphics::MeasureString(const std::string& _text,
                                                const TGIS_GdipFont* _font, int,
                                                const TGIS_GdipStringFormat* _stringFormat) {
  const std::optional<QFont> font = _font ? _font->QtFont(Dpi()) : std::nullopt;
  if (!Check(font.has_value())) return {};
  QString text = QString::fromStdString(_text);
  TGIS_GdipStringFormat plain(0, 0);
  TGIS_GdipStringFormat format(_stringFormat ? _stringFormat : &plain);
  // Only spaces at the very end of the text are dropped, not those before an inner line break or
  // other white space.
  if ((format.FormatFlags() & gisGdipStringFormatFlagsMeasureTrailingSpaces) == 0) {
    while (text.endsWith(u' ')) text.chop(1);
  }
  const QFontMetricsF metrics(*font);
  // Text that is empty, or was nothing but dropped spaces, still reports the height of one line
  // with a width of 0.
  const QSizeF size = text.isEmpty()
                          ? QSizeF(0, metrics.height())
                          : metrics.boundingRect(QRectF(), Qt::TextExpandTabs, text).size();
  return {static_cast<float>(std::lround(size.width())),
          static_cast<float>(std::lround(size.height()))};
}
