/*
 * Turns drawing calls into QPainter work on an image, a recorded picture or a page, using the pen,
 * brush, font, mix, clip and transform held in the context. Shape calls build a path or polygon
 * and either append it, already transformed, to the open path or send it through PaintShape, while
 * text and pictures go through Paint. Both pick the painter for the target; during a batch on an
 * image they share one, and consecutive shapes also share its set-up. Stamp capture borrows the
 * same route by swapping the target image for a temporary one and putting the old state back
 * afterwards.
 */
#include "platform/gdi/device_context.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainterPathStroker>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/colorref.h"
#include "platform/gdi/font_catalogue.h"
#include "platform/gdi/raster_op.h"

namespace platform::gdi {
namespace {

// One shared object serves every context. The constructors and SelectPen fall back to it on null,
// so pen_ can be dereferenced without a check.
HPEN DefaultPen() {
  static const HPEN pen = std::make_shared<const PenObject>();
  return pen;
}

HBRUSH DefaultBrush() {
  static const HBRUSH brush =
      std::make_shared<const BrushObject>(BrushObject{{kBrushSolid, 0xFFFFFF, 0}});
  return brush;
}

HFONT DefaultFont() {
  static const HFONT font = [] {
    FontObject f;
    f.height = -13;
    f.face = DefaultFace();
    return std::make_shared<const FontObject>(f);
  }();
  return font;
}

QPolygon QPolygonOf(std::span<const TPoint> points) {
  QPolygon polygon(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    polygon.setPoint(static_cast<int>(i), points[i].X, points[i].Y);
  }
  return polygon;
}

// The points, given in `unit`ths of a pixel, in pixels.
QPolygonF QPolygonFOf(std::span<const TPoint> points, int unit) {
  QPolygonF polygon(static_cast<qsizetype>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The factor 1.0 forces floating-point division: with unit 16, an X of 24 becomes 1.5 rather
    // than 1.
    polygon[static_cast<qsizetype>(i)] =
        QPointF(1.0 * points[i].X / unit, 1.0 * points[i].Y / unit);
  }
  return polygon;
}

// Every count is at least 0 and together they stay within the points.
bool PartsFit(std::span<const TPoint> points, std::span<const int> counts) {
  std::size_t total = 0;
  for (const int count : counts) {
    if (count < 0) return false;
    total += static_cast<std::size_t>(count);
    // Testing after each addition stops the sum before it can wrap. Counts {2, 3} fit five points,
    // and so would {2, 2}, which leaves one point unused.
    if (total > points.size()) return false;
  }
  return true;
}

}  // namespace

// The painter a batch shares. Over its fresh state it may hold one saved level set up for
// shapes, which the shapes that need the same set-up draw on directly.
struct DeviceContext::Batch {
  QPainter painter;
  // Number of BeginBatch calls still waiting for their EndBatch.
  int depth = 0;
  bool shaped = false;
  // The state the shape level was set up with.
  QTransform transform;
  std::optional<Region> clip;
  TPoint brush_org{};
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  std::optional<PainterSetup> extra;

  // This body runs before the painter member is destroyed, so the saved level is popped while the
  // painter still exists.
  ~Batch() { Unshape(); }

  // Compares everything that SetUp and Apply take from changing state. A new setting used there
  // must be compared here and stored in Shape too, or a shape would be drawn with its
  // predecessor's value. Pen, brush and font are absent because each paint callback sets what it
  // needs.
  bool Fits(const DeviceContext& dc, QPainter::CompositionMode m, const PainterSetup* e) const {
    return shaped && m == mode && dc.brush_org_ == brush_org && dc.transform_ == transform &&
           dc.clip_ == clip && (e ? extra && *e == *extra : !extra);
  }
  // Only notes the state for later Fits calls; the caller has already saved the painter and set it
  // up.
  void Shape(const DeviceContext& dc, QPainter::CompositionMode m, const PainterSetup* e) {
    shaped = true;
    transform = dc.transform_;
    clip = dc.clip_;
    brush_org = dc.brush_org_;
    mode = m;
    extra = e ? std::optional<PainterSetup>(*e) : std::nullopt;
  }
  // Back to the fresh state.
  void Unshape() {
    if (!shaped) return;
    painter.restore();
    shaped = false;
  }
};

DeviceContext::DeviceContext(std::shared_ptr<QImage> image)
    : image_(std::move(image)), pen_(DefaultPen()), brush_(DefaultBrush()), font_(DefaultFont()) {}

DeviceContext::DeviceContext(std::shared_ptr<QPicture> picture, QSize frame)
    : picture_(std::move(picture)),
      frame_(frame),
      pen_(DefaultPen()),
      brush_(DefaultBrush()),
      font_(DefaultFont()) {
  // A picture records only through one painter session; it stays open until the recording ends.
  if (picture_) recorder_ = std::make_unique<QPainter>(picture_.get());
}

DeviceContext::DeviceContext(QPainter* page, QSize frame)
    : frame_(frame),
      page_(page),
      pen_(DefaultPen()),
      brush_(DefaultBrush()),
      font_(DefaultFont()) {}

DeviceContext::~DeviceContext() { FinishRecording(); }

// Ending the session completes the picture. Afterwards Paint finds no recorder, page or image and
// draws nothing; a second call has no effect.
void DeviceContext::FinishRecording() {
  if (recorder_) {
    recorder_->end();
    recorder_.reset();
  }
}

QSize DeviceContext::TargetSize() const {
  if (image_) return image_->size();
  return frame_;
}

// Each of these setters returns the previous value, so a caller can put it back when done.
int DeviceContext::SetRop2(int rop2) { return std::exchange(rop2_, rop2); }
int DeviceContext::SetBkMode(int mode) { return std::exchange(bk_mode_, mode); }
std::uint32_t DeviceContext::SetBkColor(std::uint32_t c) { return std::exchange(bk_color_, c); }
std::uint32_t DeviceContext::SetTextColor(std::uint32_t c) { return std::exchange(text_color_, c); }
std::uint32_t DeviceContext::SetTextAlign(std::uint32_t f) { return std::exchange(text_align_, f); }
int DeviceContext::SetPolyFillMode(int mode) { return std::exchange(fill_mode_, mode); }
TPoint DeviceContext::SetBrushOrg(TPoint origin) { return std::exchange(brush_org_, origin); }
int DeviceContext::SetStretchBltMode(int mode) { return std::exchange(stretch_mode_, mode); }

HPEN DeviceContext::SelectPen(HPEN pen) {
  return std::exchange(pen_, pen ? std::move(pen) : DefaultPen());
}
HBRUSH DeviceContext::SelectBrush(HBRUSH brush) {
  return std::exchange(brush_, brush ? std::move(brush) : DefaultBrush());
}
HFONT DeviceContext::SelectFont(HFONT font) {
  return std::exchange(font_, font ? std::move(font) : DefaultFont());
}

// The region is copied, so the caller keeps its own. A null pointer removes the clip altogether,
// which differs from an empty region, under which nothing shows.
int DeviceContext::SelectClipRegion(const Region* region) {
  if (region) {
    clip_ = *region;
    return clip_->Type();
  }
  clip_.reset();
  return kSimpleRegion;
}

// With no clip set, the whole target is the starting area, so a rectangle reaching past the edge
// is cut to it. From here on a clip exists, even if it is empty.
int DeviceContext::IntersectClipRect(const TRect& rect) {
  const Region limit(rect);
  clip_ = clip_
              ? clip_->Intersected(limit)
              : Region(TRect{0, 0, TargetSize().width(), TargetSize().height()}).Intersected(limit);
  return clip_->Type();
}

int DeviceContext::ClipBox(TRect& rect) const {
  if (clip_) {
    rect = clip_->Bounds();
    return clip_->Type();
  }
  rect = {0, 0, TargetSize().width(), TargetSize().height()};
  return kSimpleRegion;
}

// An empty result means that the mix draws nothing, and callers must then skip painting. Without
// apply_rop the current mix is ignored, and the answer is plain source-over.
std::optional<QPainter::CompositionMode> DeviceContext::Mix(bool apply_rop) const {
  if (!apply_rop) return QPainter::CompositionMode_SourceOver;
  return CompositionModeOfRop2(rop2_);
}

void DeviceContext::SetUp(QPainter& painter, QPainter::CompositionMode mode) const {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // The clip has to go in before the transform: QPainter reads a clip region in the coordinates in
  // force at that moment, and this one is in device pixels.
  if (clip_) painter.setClipRegion(clip_->AsQRegion());
  painter.setTransform(transform_);
  painter.setBrushOrigin(brush_org_.X, brush_org_.Y);
  // Recorded pictures keep plain copies: mixes only mean something on pixels.
  if (image_) painter.setCompositionMode(mode);
}

void DeviceContext::Apply(const PainterSetup& setup, QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, setup.antialias);
  painter.setRenderHint(QPainter::TextAntialiasing, setup.text_antialias);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, setup.smooth_pixmaps);
  // Intersecting narrows the clip SetUp has just installed instead of replacing it, so the
  // context's own clip still holds.
  if (setup.clip) painter.setClipPath(*setup.clip, Qt::IntersectClip);
  painter.setTransform(setup.transform, true);
}

// Uses the recorder or page painter if there is one, then the batch's painter, and otherwise opens
// a painter on the image for this call alone. On a shared painter, save and restore keep whatever
// the callback changes from reaching later drawing.
void DeviceContext::Paint(const std::function<void(QPainter&)>& paint, bool apply_rop) {
  const std::optional<QPainter::CompositionMode> mode = Mix(apply_rop);
  if (!mode) return;
  QPainter* open = recorder_ ? recorder_.get() : page_;
  if (open == nullptr && batch_ && batch_->painter.isActive()) {
    // The shape level must go first. SetUp sets a clip only when the context has one, so a clip
    // left from earlier shapes would otherwise still cut this drawing.
    batch_->Unshape();
    open = &batch_->painter;
  }
  if (open != nullptr) {
    // The caller owns the page painter and may have ended it already; drawing is then dropped.
    if (!open->isActive()) return;
    open->save();
    SetUp(*open, *mode);
    paint(*open);
    open->restore();
    return;
  }
  if (!image_ || image_->isNull()) return;
  QPainter painter(image_.get());
  SetUp(painter, *mode);
  paint(painter);
}

// Outside a batch this is Paint plus the extra set-up. Inside one, the saved level stays on the
// painter after the call, so a run of shapes with equal state pays for one save and set-up.
void DeviceContext::PaintShape(const std::function<void(QPainter&)>& paint,
                               const PainterSetup* extra, bool apply_rop) {
  if (!batch_ || !batch_->painter.isActive()) {
    Paint(
        [&](QPainter& painter) {
          if (extra) Apply(*extra, painter);
          paint(painter);
        },
        apply_rop);
    return;
  }
  const std::optional<QPainter::CompositionMode> mode = Mix(apply_rop);
  if (!mode) return;
  Batch& batch = *batch_;
  // On a mismatch the old level is popped before a new one is saved, so at most one level lies
  // above the fresh state and a single restore undoes it.
  if (!batch.Fits(*this, *mode, extra)) {
    batch.Unshape();
    batch.painter.save();
    SetUp(batch.painter, *mode);
    if (extra) Apply(*extra, batch.painter);
    batch.Shape(*this, *mode, extra);
  }
  paint(batch.painter);
}

// An inner call only raises the depth. Without a usable image no batch is made, and the matching
// EndBatch then does nothing.
void DeviceContext::BeginBatch() {
  if (batch_) {
    ++batch_->depth;
    return;
  }
  if (!image_ || image_->isNull()) return;
  batch_ = std::make_unique<Batch>();
  batch_->depth = 1;
  batch_->painter.begin(image_.get());
}

void DeviceContext::EndBatch() {
  // Two nested BeginBatch calls give depth 2: the first EndBatch lowers it to 1 and returns, the
  // second reaches 0 and closes the shared painter.
  if (!batch_ || --batch_->depth > 0) return;
  batch_.reset();
}

QPen DeviceContext::CurrentQPen() const { return QPenFromPen(*pen_); }

QBrush DeviceContext::CurrentQBrush() const { return QBrushFromLogBrush(brush_->brush); }

void DeviceContext::FillOn(QPainter& painter, const QPainterPath& path, const QBrush& brush) const {
  // Pattern styles leave gaps, which an opaque background fills with the background colour first.
  // NoBrush would also count as hatched here, so callers filter it out beforehand.
  const bool hatched = brush.style() != Qt::SolidPattern && brush.style() != Qt::TexturePattern;
  if (hatched && bk_mode_ == kOpaque) painter.fillPath(path, QColorFromColorref(bk_color_));
  painter.fillPath(path, brush);
}

// `draw` may run twice with different pens, so it must leave the pen alone and have no effect
// beyond drawing.
void DeviceContext::LinesOn(QPainter& painter, const QPen& pen,
                            const std::function<void(QPainter&)>& draw) const {
  const bool cosmetic = (pen_->style & kPenGeometric) == 0;
  if (cosmetic && pen.style() != Qt::SolidLine && bk_mode_ == kOpaque) {
    QPen ground = pen;
    ground.setStyle(Qt::SolidLine);
    ground.setColor(QColorFromColorref(bk_color_));
    painter.setPen(ground);
    draw(painter);
  }
  painter.setPen(pen);
  draw(painter);
}

// Fills through the current mix and background mode; callers wanting a plain fill change those
// members around the call, as FillRect does.
void DeviceContext::FillShape(const QPainterPath& path, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return;
  PaintShape([&](QPainter& painter) { FillOn(painter, path, brush); });
}

void DeviceContext::StrokeShape(const QPainterPath& path) {
  const QPen pen = CurrentQPen();
  if (pen.style() == Qt::NoPen) return;
  PaintShape([&](QPainter& painter) {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  });
}

void DeviceContext::FillAndStrokeShape(const QPainterPath& path) {
  const QBrush brush = CurrentQBrush();
  const QPen pen = CurrentQPen();
  const bool fills = brush.style() != Qt::NoBrush;
  const bool strokes = pen.style() != Qt::NoPen;
  if (!fills && !strokes) return;
  // One painter for both: opening a painter costs more than filling a symbol-sized shape.
  PaintShape([&](QPainter& painter) {
    // The fill comes first so that the outline lies on top of it.
    if (fills) FillOn(painter, path, brush);
    if (!strokes) return;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  });
}

void DeviceContext::LineTo(int x, int y) {
  const TPoint from = position_;
  // The position moves before any early return, so it advances even with an empty pen or while a
  // path records.
  position_ = {x, y};
  if (Recording()) {
    // A new subpath starts only when the path is empty or ends elsewhere. MoveTo(0,0),
    // LineTo(10,0), LineTo(10,5) thus gives one connected figure of two lines. Points are stored
    // already transformed, which is why the comparison maps the old position as well.
    if (path_->elementCount() == 0 ||
        path_->currentPosition() != transform_.map(QPointF(from.X, from.Y))) {
      path_->moveTo(transform_.map(QPointF(from.X, from.Y)));
    }
    path_->lineTo(transform_.map(QPointF(x, y)));
    return;
  }
  const QPen pen = CurrentQPen();
  if (pen.style() == Qt::NoPen) return;
  PaintShape([&](QPainter& painter) {
    LinesOn(painter, pen, [&](QPainter& on) { on.drawLine(from.X, from.Y, x, y); });
  });
}

// Unlike LineTo, this neither starts from the current position nor moves it.
void DeviceContext::Polyline(std::span<const TPoint> points) {
  if (points.size() < 2) return;
  const QPolygon polygon = QPolygonOf(points);
  if (Recording()) {
    QPainterPath part;
    part.addPolygon(polygon);
    path_->addPath(Transformed(part));
    return;
  }
  const QPen pen = CurrentQPen();
  if (pen.style() == Qt::NoPen) return;
  PaintShape([&](QPainter& painter) {
    LinesOn(painter, pen, [&](QPainter& on) { on.drawPolyline(polygon); });
  });
}

// The counts are checked as a whole first, so a bad list draws none of its parts. With seven
// points and counts {3, 1, 3}, points 0 to 2 and 4 to 6 are drawn; the single point is skipped but
// still advances the start.
void DeviceContext::PolyPolyline(std::span<const TPoint> points, std::span<const int> counts) {
  if (!PartsFit(points, counts)) return;
  std::size_t start = 0;
  for (const int count : counts) {
    Polyline(points.subspan(start, static_cast<std::size_t>(count)));
    start += static_cast<std::size_t>(count);
  }
}

void DeviceContext::Polygon(std::span<const TPoint> points) {
  if (points.size() < 2) return;
  // Capping the size before the cast keeps the count from turning negative, which PartsFit would
  // reject.
  const int counts[] = {static_cast<int>(std::min<std::size_t>(points.size(), INT32_MAX))};
  PolyPolygon(points, counts);
}

void DeviceContext::PolyPolygon(std::span<const TPoint> points, std::span<const int> counts,
                                int unit) {
  if (counts.empty() || unit < 1 || !PartsFit(points, counts)) return;
  QPainterPath path;
  // All rings share one path so that the fill rule sees them together: under the odd-even rule, a
  // ring inside another becomes a hole.
  path.setFillRule(fill_mode_ == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  std::size_t start = 0;
  for (const int count : counts) {
    const auto part = points.subspan(start, static_cast<std::size_t>(count));
    start += part.size();
    if (part.size() < 2) continue;
    QPolygonF ring = QPolygonFOf(part, unit);
    // Repeating the first point closes the ring. The skip above guarantees that a first point
    // exists.
    ring << ring.first();
    path.addPolygon(ring);
    path.closeSubpath();
  }
  if (Recording()) {
    path_->addPath(Transformed(path));
    return;
  }
  FillAndStrokeShape(path);
}

// Expects a non-empty, normalized rectangle, which Rectangle ensures. Wide or patterned pens go
// through StrokeShape; the rest are drawn as filled spans.
void DeviceContext::OutlineRectangle(const QRect& r) {
  const QPen pen = CurrentQPen();
  if (pen.style() == Qt::NoPen) return;
  if (pen.widthF() > 1 || pen.style() != Qt::SolidLine) {
    StrokeShape([&] {
      QPainterPath p;
      // The path is pulled in by one at the right and bottom so that it runs along the last column
      // and row: a 10 by 8 box at the origin is traced from 0,0 to 9,7.
      p.addRect(QRectF(r).adjusted(0, 0, -1, -1));
      return p;
    }());
    return;
  }
  // Four spans that never share a pixel, so that mixes such as exclusive-or cancel out exactly
  // when the same rectangle is drawn twice.
  const QColor color = pen.color();
  PaintShape([&](QPainter& painter) {
    // For a 10 by 8 box the rows take 10 pixels each and the sides 6 each, 32 in all. The size
    // tests keep a one-row or one-column box from being painted twice.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    if (r.height() > 1) painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    if (r.height() > 2) {
      painter.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), color);
      if (r.width() > 1) painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), color);
    }
  });
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom) {
  const QRect box = QRectFromTRect({left, top, right, bottom}).normalized();
  if (Recording()) {
    QPainterPath p;
    p.addRect(box);
    path_->addPath(Transformed(p));
    return;
  }
  if (box.isEmpty()) return;
  // The fill stays one pixel inside the outline, so a mix does not act twice where a thin pen
  // draws. A 10 by 8 box gets an 8 by 6 fill, and a 2 by 2 box has only its outline.
  const bool outlined = CurrentQPen().style() != Qt::NoPen;
  // Without an outline the platform leaves out the last row and column as well.
  const QRect inside = outlined ? box.adjusted(1, 1, -1, -1) : box.adjusted(0, 0, -1, -1);
  if (!inside.isEmpty()) {
    QPainterPath p;
    p.addRect(inside);
    FillShape(p, CurrentQBrush());
  }
  OutlineRectangle(box);
}

void DeviceContext::Ellipse(int left, int top, int right, int bottom) {
  QPainterPath path;
  // The right and bottom edges come in by one so that a thin outline ends on the last column and
  // row of the box, not beyond them.
  path.addEllipse(QRectFFromTRect({left, top, right, bottom}).adjusted(0, 0, -1, -1).normalized());
  if (Recording()) {
    path_->addPath(Transformed(path));
    return;
  }
  FillAndStrokeShape(path);
}

void DeviceContext::Pie(const QRectF& box, double start_degrees, double sweep_degrees) {
  QPainterPath path;
  // Starting at the centre makes arcTo add the first straight side, and closing the subpath adds
  // the second. Qt measures both angles in degrees, counter-clockwise from three o'clock for
  // positive values.
  path.moveTo(box.center());
  path.arcTo(box, start_degrees, sweep_degrees);
  path.closeSubpath();
  if (Recording()) {
    path_->addPath(Transformed(path));
    return;
  }
  FillAndStrokeShape(path);
}

void DeviceContext::FillRect(const TRect& rect, const BrushObject& brush) {
  const QBrush fill = QBrushFromLogBrush(brush.brush);
  if (fill.style() == Qt::NoBrush) return;
  QPainterPath path;
  path.addRect(QRectFromTRect(rect).normalized());
  // The given brush is laid down as it is: no background colour behind a hatch and no mix with the
  // pixels below. Both settings are put back after the fill, so the caller sees no change.
  const int saved = std::exchange(bk_mode_, kTransparent);
  const int saved_rop = std::exchange(rop2_, kRop2CopyPen);
  FillShape(path, fill);
  bk_mode_ = saved;
  rop2_ = saved_rop;
}

void DeviceContext::FrameRect(const TRect& rect, const BrushObject& brush) {
  const QBrush fill = QBrushFromLogBrush(brush.brush);
  const QRect r = QRectFromTRect(rect).normalized();
  if (fill.style() == Qt::NoBrush || r.isEmpty()) return;
  // Subtracting the rectangle shrunk by one on each side leaves a one-pixel border: 80 - 48 = 32
  // pixels for 10 by 8. When a side is 2 or less nothing is subtracted, and the whole rectangle is
  // filled.
  Region frame(r.isEmpty() ? QRegion() : QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1))));
  FillRegion(frame, brush);
}

void DeviceContext::FillRegion(const Region& region, const BrushObject& brush) {
  const QBrush fill = QBrushFromLogBrush(brush.brush);
  if (fill.style() == Qt::NoBrush || region.IsEmpty()) return;
  QPainterPath path;
  path.addRegion(region.AsQRegion());
  // A region is already in device pixels, so the world transform is set aside during the fill. Mix
  // and background mode stay in force, unlike in FillRect.
  const QTransform saved = std::exchange(transform_, QTransform());
  FillShape(path, fill);
  transform_ = saved;
}

// Measures the text unrotated; the height is the font's line height, whatever the string holds.
TSize DeviceContext::TextExtent(const std::string& text) const {
  const QFontMetrics metrics(QFontFromFont(*font_));
  return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

TextMetrics DeviceContext::GetTextMetrics() const {
  const QFont font = QFontFromFont(*font_);
  const QFontMetrics metrics(font);
  TextMetrics result;
  result.height = metrics.height();
  result.ascent = metrics.ascent();
  result.descent = metrics.descent();
  result.true_type = QFontDatabase::isSmoothlyScalable(font.family());
  return result;
}

void DeviceContext::TextOutClipped(int x, int y, const TRect& clip, const std::string& text) {
  // The optional is saved whole, so having had no clip is restored as well, not turned into a clip
  // of the target's size.
  const std::optional<Region> saved = clip_;
  IntersectClipRect(clip);
  TextOut(x, y, text);
  clip_ = saved;
}

void DeviceContext::TextOut(int x, int y, const std::string& text) {
  const QString string = QString::fromStdString(text);
  const QFont font = QFontFromFont(*font_);
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(string);
  double dx = 0;
  // The centre flag (6) contains the right flag (2), as baseline (24) contains bottom (8), so the
  // larger value must be tested first and in full. A width of 40 gives an offset of -20 when
  // centred and -40 when right-aligned.
  if ((text_align_ & kTaCenter) == kTaCenter) {
    dx = -width / 2.0;
  } else if (text_align_ & kTaRight) {
    dx = -width;
  }
  double baseline = metrics.ascent();
  if ((text_align_ & kTaBaseline) == kTaBaseline) {
    baseline = 0;
  } else if (text_align_ & kTaBottom) {
    baseline = -metrics.descent();
  }
  // The box always starts one ascent above the baseline. With ascent 12 and descent 3, its top is
  // at 0 for top alignment, -12 for baseline and -15 for bottom.
  const QRectF box(dx, baseline - metrics.ascent(), width, metrics.height());
  QTransform place = QTransform::fromTranslate(x, y);
  // The escapement is in tenths of a degree, and Qt turns clockwise for positive angles, hence the
  // minus sign: 900 makes the text run upwards. Rotating after translating turns it about the
  // point x, y.
  place.rotate(-font_->escapement / 10.0);
  if (Recording()) {
    QPainterPath glyphs;
    glyphs.addText(QPointF(dx, baseline), font, string);
    path_->addPath(Transformed(place.map(glyphs)));
    return;
  }
  // Paint is used rather than PaintShape because the callback replaces the transform, which would
  // spoil a set-up shared with later shapes.
  Paint([&](QPainter& painter) {
    painter.setTransform(place * transform_);
    if (bk_mode_ == kOpaque) painter.fillRect(box, QColorFromColorref(bk_color_));
    painter.setFont(font);
    painter.setPen(QColorFromColorref(text_color_));
    painter.drawText(QPointF(dx, baseline), string);
  });
}

// Discards any earlier path. A path is either absent, open and recording, or present but ended;
// the methods that stroke, fill, widen or convert it require the last state.
void DeviceContext::BeginPath() {
  path_ = QPainterPath();
  path_open_ = true;
}

void DeviceContext::AbortPath() {
  path_.reset();
  path_open_ = false;
}

bool DeviceContext::StrokePath() {
  if (!path_ || path_open_) return false;
  const QPainterPath path = std::move(*path_);
  // Moving out of an optional leaves it engaged, so the reset is what uses the path up. That
  // happens even when the pen then draws nothing.
  path_.reset();
  // The recorded points were transformed when added; drawing them under the world transform would
  // apply it a second time.
  const QTransform saved = std::exchange(transform_, QTransform());
  StrokeShape(path);
  transform_ = saved;
  return true;
}

bool DeviceContext::FillPath() {
  if (!path_ || path_open_) return false;
  QPainterPath path = std::move(*path_);
  path_.reset();
  // The fill rule comes from the mode in force now, not from the one set while the path was
  // recorded.
  path.setFillRule(fill_mode_ == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  const QTransform saved = std::exchange(transform_, QTransform());
  FillShape(path, CurrentQBrush());
  transform_ = saved;
  return true;
}

bool DeviceContext::WidenPath() {
  if (!path_ || path_open_) return false;
  const QPen pen = CurrentQPen();
  if (pen.style() == Qt::NoPen) return false;
  QPainterPathStroker stroker(pen);
  // Pens thinner than one pixel are widened to one, so the outline keeps an area that can be
  // filled or made into a region.
  stroker.setWidth(std::max<qreal>(1, pen.widthF()));
  // The outline replaces the path and stays available for a following FillPath or PathToRegion;
  // simplifying merges its overlapping pieces.
  path_ = stroker.createStroke(*path_).simplified();
  return true;
}

std::optional<Region> DeviceContext::PathToRegion() {
  if (!path_ || path_open_) return std::nullopt;
  const QPainterPath path = std::move(*path_);
  path_.reset();
  return Region::FromPath(path, fill_mode_);
}

void DeviceContext::DrawImage(const TRect& dest, const QImage& image, const QRect& source) {
  if (image.isNull()) return;
  Paint(
      [&](QPainter& painter) {
        if (stretch_mode_ == kHalftone) painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectFFromTRect(dest), image, QRectF(source));
      },
      false);
}

void DeviceContext::DrawGraphic(const TRect& dest, const Graphic& graphic) {
  if (graphic.Empty()) return;
  Paint(
      [&](QPainter& painter) {
        if (stretch_mode_ == kHalftone) painter.setRenderHint(QPainter::SmoothPixmapTransform);
        graphic.DrawInto(painter, QRectFFromTRect(dest));
      },
      false);
}

namespace {

// Beyond this many pixels a picture costs more to keep and put than its shapes cost to draw.
constexpr qint64 kLargestStampPixels = qint64{1} << 20;

// The smallest rectangle holding every pixel that is not wholly transparent.
QRect PaintedBounds(const QImage& image) {
  // The limits start crossed over, so the first painted row sets them all, and a bottom still at
  // -1 means that nothing was painted.
  int top = image.height();
  int bottom = -1;
  int left = image.width();
  int right = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int first = 0;
    while (first < image.width() && qAlpha(row[first]) == 0) ++first;
    if (first == image.width()) continue;
    // The row is known to hold a painted pixel, so the backward search stops at `first` at the
    // latest.
    int last = image.width() - 1;
    while (qAlpha(row[last]) == 0) --last;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

// An open batch does not prevent stamps. The mix matters only with apply_rop, since drawing
// without it is plain source-over anyway.
bool DeviceContext::KeepsStamps(bool apply_rop) const {
  return image_ && !image_->isNull() && !recorder_ && page_ == nullptr && !Recording() &&
         transform_.isIdentity() && (!apply_rop || rop2_ == kRop2CopyPen);
}

// On a 100 by 100 target, a 10 by 10 stamp may have its top-left corner from 1 to 89 on each axis.
// A stamp with no image fits at any offset.
bool DeviceContext::TakesStamp(const Stamp& stamp, QPoint by, bool apply_rop) const {
  return KeepsStamps(apply_rop) &&
         (stamp.image.isNull() ||
          image_->rect().contains(
              QRect(stamp.origin + by, stamp.image.size()).adjusted(-1, -1, 1, 1)));
}

// The callback draws with its usual coordinates; the shifted transform moves the bounds' corner to
// 0,0 of the picture. Changes it makes to pen, brush, font or position are not undone.
std::optional<DeviceContext::Stamp> DeviceContext::CaptureStamp(const QRect& bounds,
                                                                const std::function<void()>& draw,
                                                                bool apply_rop) {
  if (!KeepsStamps(apply_rop) || bounds.isEmpty() ||
      qint64{bounds.width()} * bounds.height() > kLargestStampPixels) {
    return std::nullopt;
  }
  auto picture = std::make_shared<QImage>(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  picture->fill(Qt::transparent);
  // The target's state while the shapes go to the picture instead; an open batch keeps its
  // painter on the target meanwhile.
  struct Redirect {
    DeviceContext& dc;
    std::shared_ptr<QImage> image;
    std::optional<Region> clip;
    QTransform transform;
    std::unique_ptr<Batch> batch;
    // Runs on every way out, including an exception from `draw`. The batch on the picture is
    // closed first, while its image is still in place, and then the target's own batch and state
    // return.
    ~Redirect() {
      dc.batch_.reset();
      dc.batch_ = std::move(batch);
      dc.transform_ = transform;
      dc.clip_ = std::move(clip);
      dc.image_ = std::move(image);
    }
  } redirect{*this, std::exchange(image_, picture), std::exchange(clip_, std::nullopt),
             std::exchange(transform_, QTransform::fromTranslate(-bounds.left(), -bounds.top())),
             std::move(batch_)};
  draw();
  // The painter of a batch `draw` left open ends before the picture is read.
  batch_.reset();
  const QRect painted = PaintedBounds(*picture);
  // An empty stamp differs from no stamp: the shapes ran and painted nothing, so putting it again
  // correctly does nothing.
  if (painted.isEmpty()) return Stamp{};
  // Cropping shifts the origin: with bounds at 50,40 and the first painted pixels at 3,2 in the
  // picture, the stamp belongs at 53,42.
  return Stamp{picture->copy(painted), bounds.topLeft() + painted.topLeft()};
}

void DeviceContext::PaintStamp(QPainter& painter, const Stamp& stamp, QPoint by) {
  if (stamp.image.isNull()) return;
  const QTransform kept = painter.transform();
  // The origin is in device pixels, so the picture is put unscaled. The transform is set back
  // afterwards because later shapes in the batch may rely on the same painter set-up.
  painter.resetTransform();
  painter.drawImage(stamp.origin + by, stamp.image);
  painter.setTransform(kept);
}

}  // namespace platform::gdi
