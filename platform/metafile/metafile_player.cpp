#include "platform/metafile/metafile_player.h"

#include <QFontMetricsF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdi/colorref.h"
#include "platform/metafile/dib_image.h"

namespace platform::image {

namespace {

// Deeper saves are counted, not kept: a file cannot make the stack take more memory than this.
constexpr std::size_t kMaxSavedStates = 1024;
constexpr std::size_t kMaxObjects = 65536;
// A clip grown past this many path elements is not combined further: boolean operations on
// paths cost more than linear time, and a file could otherwise ask for millions of them.
constexpr int kMaxClipElements = 20000;
// Coordinates and scale factors beyond these are no drawing anyone made; they are left out.
constexpr double kMaxCoordinate = 1e9;
// Text larger than this many picture pixels is not drawn: glyphs that size only cost time.
constexpr double kMaxTextPixels = 8192;
// Laying out text costs far more than a shape: a record holds at most a line of a label, and a
// picture at most as much text as a dense sheet of labels. Text beyond is skipped.
constexpr std::size_t kMaxTextUnits = 1024;
constexpr std::uint64_t kMaxPictureTextUnits = 20000;

bool Finite(const QTransform& t) {
  const double values[] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(),
                           t.m23(), t.m31(), t.m32(), t.m33()};
  return std::all_of(std::begin(values), std::end(values),
                     [](double v) { return std::isfinite(v) && std::abs(v) < kMaxCoordinate; });
}

bool Finite(QPointF p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < kMaxCoordinate &&
         std::abs(p.y()) < kMaxCoordinate;
}

bool Finite(std::span<const QPointF> points) {
  return std::all_of(points.begin(), points.end(), [](QPointF p) { return Finite(p); });
}

QPainterPath Everything() {
  QPainterPath path;
  path.addRect(QRectF(-kMaxCoordinate, -kMaxCoordinate, 2 * kMaxCoordinate, 2 * kMaxCoordinate));
  return path;
}

QPainter::CompositionMode MixOf(int rop2) {
  switch (rop2) {
    case 4:
      return QPainter::RasterOp_NotSource;
    case 6:
      return QPainter::RasterOp_NotDestination;
    case 7:
      return QPainter::RasterOp_SourceXorDestination;
    case 9:
      return QPainter::RasterOp_SourceAndDestination;
    case 15:
      return QPainter::RasterOp_SourceOrDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// Qt's angle (degrees, counter-clockwise as drawn with y down) of the radial through `p`.
double QtAngleOf(const QRectF& box, QPointF p) {
  const QPointF c = box.center();
  const double rx = box.width() / 2;
  const double ry = box.height() / 2;
  return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
}

// Clip work of a boolean operation on paths of `elements` elements together, and of a setting
// of a clip of so many.
double OperationPairs(double elements) { return elements * elements; }
double SettingPairs(double elements) { return 1000 * elements; }

// The length of the segment from `a` to `b` inside `box`.
double LengthInside(QPointF a, QPointF b, const QRectF& box) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double towards[] = {-dx, dx, -dy, dy};
  const double room[] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
  double from = 0, to = 1;
  for (int i = 0; i < 4; ++i) {
    if (towards[i] == 0) {
      if (room[i] < 0) return 0;
      continue;
    }
    const double at = room[i] / towards[i];
    if (towards[i] < 0)
      from = std::max(from, at);
    else
      to = std::min(to, at);
  }
  return to > from ? (to - from) * std::hypot(dx, dy) : 0;
}

// The length inside `box` of `path`'s outline mapped by `t`, curves by their control polygons.
double OutlineInside(const QPainterPath& path, const QTransform& t, const QRectF& box) {
  double length = 0;
  QPointF last;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = t.map(QPointF(e.x, e.y));
    if (!e.isMoveTo()) length += LengthInside(last, p, box);
    last = p;
  }
  return length;
}

// The part `from` of `pixels`, reduced to at most the size `dest` covers on a picture of
// `picture` pixels, `from` then the whole of it or its place in it: a bitmap drawn smaller than
// it is, or only in part, costs its recording, every conversion and every replay its whole size
// otherwise. Pictures are drawn without smoothing, so a reduction by sampling loses nothing.
QImage Reduced(const QImage& pixels, QRectF& from, const QRectF& dest, const QSizeF& picture) {
  const auto side = [](double covered, double most) {
    return static_cast<int>(std::clamp(std::ceil(std::min(covered, most)), 1.0, 65536.0));
  };
  const QSize most(side(dest.width(), picture.width()), side(dest.height(), picture.height()));
  const QRect part = from.toAlignedRect();
  if (from.width() <= most.width() && from.height() <= most.height()) {
    if (part == pixels.rect() || !pixels.rect().contains(part)) return pixels;
    from.translate(-part.topLeft());
    return pixels.copy(part);
  }
  // Sampled, as drawing it stretched would: a smoothed reduction costs a copy of the whole.
  const QImage whole_part = part == pixels.rect() ? pixels : pixels.copy(part);
  const QImage reduced = whole_part.scaled(std::min(most.width(), whole_part.width()),
                                           std::min(most.height(), whole_part.height()),
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
  from = QRectF(QPointF(0, 0), reduced.size());
  return reduced;
}

// The part of `from` inside `bounds`, and the part of `dest` it is drawn to (mirrored when the
// drawing flips it): a source reaching past its bitmap draws nothing there, as drawing the image
// would, and a copy of it whole could cost gigabytes for a bitmap of a few pixels. False when
// nothing of the source lies in the bitmap.
bool ClippedToBitmap(const QRect& bounds, QRectF& from, QRectF& dest, bool flip_x, bool flip_y) {
  const QRectF inside = from & QRectF(bounds);
  if (inside.isEmpty()) return false;
  const double sx = dest.width() / from.width(), sy = dest.height() / from.height();
  double left = (inside.left() - from.left()) * sx, right = (from.right() - inside.right()) * sx;
  double top = (inside.top() - from.top()) * sy, bottom = (from.bottom() - inside.bottom()) * sy;
  if (flip_x) std::swap(left, right);
  if (flip_y) std::swap(top, bottom);
  dest.adjust(left, top, -right, -bottom);
  from = inside;
  return true;
}

// The start of `path` whose outline, mapped by `t`, runs at most `length` inside `box`; its
// outline there is added to `outline`.
QPainterPath OutlineUpTo(const QPainterPath& path, const QTransform& t, const QRectF& box,
                         double length, double& outline) {
  QPainterPath start;
  QPointF last;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.isMoveTo()) {
      start.moveTo(p);
      last = p;
      continue;
    }
    const bool curve = e.isCurveTo() && i + 2 < path.elementCount();
    const QPointF end = curve ? QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y) : p;
    double step = 0;
    for (const QPointF& q :
         curve ? std::vector<QPointF>{p, path.elementAt(i + 1), end} : std::vector<QPointF>{p}) {
      step += LengthInside(t.map(last), t.map(q), box);
      last = q;
    }
    if (outline + step > length) break;
    outline += step;
    if (curve) {
      start.cubicTo(p, path.elementAt(i + 1), end);
      i += 2;
    } else {
      start.lineTo(p);
    }
  }
  return start;
}

QPainterPath Open(std::span<const QPointF> points) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  return path;
}

}  // namespace

int PlainPenStyle(int style, int width) {
  if (width <= 1) return style;
  const int dashes = style & gdi::kPenStyleMask;
  const bool dashed =
      dashes != gdi::kPenSolid && dashes != gdi::kPenNull && dashes != gdi::kPenInsideFrame;
  return (dashed ? (style & ~gdi::kPenStyleMask) | gdi::kPenSolid : style) | gdi::kPenGeometric;
}

MetafilePlayer::MetafilePlayer(QPainter& painter, const QTransform& device_to_picture,
                               QSizeF device_per_mm, QSizeF picture_size)
    : painter_(painter),
      device_to_picture_(device_to_picture),
      device_per_mm_(device_per_mm),
      picture_rect_(QPointF(0, 0), picture_size) {
  state_.brush.brush = QBrush(Qt::white);
  state_.font.height = 0;
  // Pictures are drawn smoothly: a symbol is usually shown far from its recorded size.
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.save();
}

MetafilePlayer::~MetafilePlayer() { painter_.restore(); }

// ---- caps ----

unsigned MetafilePlayer::CapsReached() const {
  unsigned caps = caps_;
  if (painted_ >= kMaxPaintedShapes) caps |= kCapShapes;
  if (painted_area_ >= kMaxPaintedArea) caps |= kCapPaintedArea;
  if (outline_ >= kMaxOutline) caps |= kCapOutline;
  if (Spent() >= kMaxSpent) caps |= kCapSpent;
  return caps;
}

double MetafilePlayer::Spent() const {
  return static_cast<double>(painted_) / kMaxPaintedShapes + painted_area_ / kMaxPaintedArea +
         outline_ / kMaxOutline + static_cast<double>(text_units_) / kMaxPictureTextUnits +
         dashes_ / kMaxDashes + clip_work_ / kMaxClipWork + bitmap_pixels_ / kMaxBitmapPixels;
}

bool MetafilePlayer::Admit(double spent, double more, double most, Cap cap) {
  if (spent + more > most) {
    Capped(cap);
    return false;
  }
  if (Spent() + more / most > kMaxSpent) {
    Capped(kCapSpent);
    return false;
  }
  return true;
}

std::string MetafilePlayer::CapNames(unsigned caps) {
  static constexpr std::pair<Cap, const char*> kNames[] = {
      {kCapShapes, "shapes"},   {kCapPaintedArea, "painted area"},
      {kCapOutline, "outlines"}, {kCapText, "text"},
      {kCapDashes, "dashes"},   {kCapClip, "clip"},
      {kCapBitmapPixels, "bitmap pixels"}, {kCapSpent, "all costs together"}};
  std::string names;
  for (const auto& [cap, name] : kNames) {
    if ((caps & cap) == 0) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

void MetafilePlayer::Capped(Cap cap) {
  caps_ |= cap;
  capped_ = true;
}

bool MetafilePlayer::AdmitBitmap(std::int64_t width, std::int64_t height) {
  const double pixels =
      std::abs(static_cast<double>(width)) * std::abs(static_cast<double>(height));
  if (!Admit(bitmap_pixels_, pixels, kMaxBitmapPixels, kCapBitmapPixels)) return false;
  bitmap_pixels_ += pixels;
  return true;
}

QImage MetafilePlayer::DecodeAdmittedDib(std::span<const std::uint8_t> header,
                                         std::span<const std::uint8_t> bits, bool& damaged) {
  const std::optional<QSize> size = DibSize(header);
  if (!size || !DibSound(header, bits)) {
    damaged = true;
    return {};
  }
  // An embedded picture costs four times the pixels of a bitmap of few colours.
  const int weight = DibEmbedsPicture(header) ? 4 : 1;
  if (!AdmitBitmap(size->width(), std::int64_t{size->height()} * weight)) return {};
  QImage pixels = DecodeDib(header, bits);
  damaged = pixels.isNull();
  return pixels;
}

bool MetafilePlayer::AdmitClipWork(double pairs) {
  if (!Admit(clip_work_, pairs, kMaxClipWork, kCapClip)) return false;
  clip_work_ += pairs;
  return true;
}

// ---- page mapping ----

void MetafilePlayer::SetMapMode(int mode) {
  if (mode >= kMmText && mode <= kMmAnisotropic) state_.map_mode = mode;
}

void MetafilePlayer::SetWindowOrg(QPointF org) {
  if (Finite(org)) state_.window_org = org;
}

void MetafilePlayer::SetWindowExt(QSizeF ext) {
  if (ext.width() != 0 && ext.height() != 0 && Finite(QPointF(ext.width(), ext.height())))
    state_.window_ext = ext;
}

void MetafilePlayer::SetViewportOrg(QPointF org) {
  if (Finite(org)) state_.viewport_org = org;
}

void MetafilePlayer::SetViewportExt(QSizeF ext) {
  if (ext.width() != 0 && ext.height() != 0 && Finite(QPointF(ext.width(), ext.height())))
    state_.viewport_ext = ext;
}

void MetafilePlayer::OffsetWindowOrg(QPointF by) { SetWindowOrg(state_.window_org + by); }
void MetafilePlayer::OffsetViewportOrg(QPointF by) { SetViewportOrg(state_.viewport_org + by); }

void MetafilePlayer::ScaleWindowExt(double x_num, double x_den, double y_num, double y_den) {
  if (x_den == 0 || y_den == 0) return;
  SetWindowExt(QSizeF(state_.window_ext.width() * x_num / x_den,
                      state_.window_ext.height() * y_num / y_den));
}

void MetafilePlayer::ScaleViewportExt(double x_num, double x_den, double y_num, double y_den) {
  if (x_den == 0 || y_den == 0) return;
  SetViewportExt(QSizeF(state_.viewport_ext.width() * x_num / x_den,
                        state_.viewport_ext.height() * y_num / y_den));
}

bool MetafilePlayer::ModifyWorldTransform(const QTransform& xform, int mode) {
  QTransform result;
  switch (mode) {
    case 1:
      break;
    case 2:
      result = xform * state_.world;  // the new transform applies first
      break;
    case 3:
      result = state_.world * xform;
      break;
    case 4:
      result = xform;
      break;
    default:
      return false;
  }
  if (!Finite(result)) return false;
  state_.world = result;
  return true;
}

QTransform MetafilePlayer::PageTransform() const {
  double sx = 1;
  double sy = 1;
  const auto metric = [&](double mm_per_unit) {
    sx = mm_per_unit * device_per_mm_.width();
    sy = -mm_per_unit * device_per_mm_.height();
  };
  switch (state_.map_mode) {
    case kMmLoMetric:
      metric(0.1);
      break;
    case kMmHiMetric:
      metric(0.01);
      break;
    case kMmLoEnglish:
      metric(0.254);
      break;
    case kMmHiEnglish:
      metric(0.0254);
      break;
    case kMmTwips:
      metric(25.4 / 1440);
      break;
    case kMmIsotropic:
    case kMmAnisotropic:
      sx = state_.viewport_ext.width() / state_.window_ext.width();
      sy = state_.viewport_ext.height() / state_.window_ext.height();
      if (state_.map_mode == kMmIsotropic) {
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    default:
      break;
  }
  return QTransform(sx, 0, 0, sy, state_.viewport_org.x() - state_.window_org.x() * sx,
                    state_.viewport_org.y() - state_.window_org.y() * sy);
}

// ---- objects and state ----

bool MetafilePlayer::SetObjectTableSize(std::size_t size) {
  objects_.assign(std::min(size, kMaxObjects), std::monostate{});
  freed_ = {};
  never_used_ = 0;
  return size <= kMaxObjects;
}

bool MetafilePlayer::CreateObject(std::size_t index, MetafileObject object) {
  if (index >= objects_.size()) return false;
  // Slots skipped over by an index given outright are free below the never-used ones.
  for (; never_used_ < index; ++never_used_) freed_.push(never_used_);
  never_used_ = std::max(never_used_, index + 1);
  objects_[index] = std::move(object);
  return true;
}

std::optional<std::size_t> MetafilePlayer::FreeSlot() {
  while (!freed_.empty() && !std::holds_alternative<std::monostate>(objects_[freed_.top()]))
    freed_.pop();
  if (!freed_.empty()) return freed_.top();
  if (never_used_ < objects_.size()) return never_used_;
  return std::nullopt;
}

bool MetafilePlayer::SelectObject(std::size_t index) {
  if (index >= objects_.size()) return false;
  const MetafileObject& object = objects_[index];
  if (const auto* pen = std::get_if<gdi::PenObject>(&object)) {
    state_.pen = *pen;
  } else if (const auto* brush = std::get_if<MetafileBrush>(&object)) {
    state_.brush = *brush;
  } else if (const auto* font = std::get_if<gdi::FontObject>(&object)) {
    state_.font = *font;
  } else if (std::holds_alternative<MetafileRegion>(object)) {
    return SelectClipRegionObject(index);
  } else {
    return std::holds_alternative<HeldObject>(object);
  }
  return true;
}

bool MetafilePlayer::SelectStockObject(std::uint32_t number) {
  static constexpr std::uint32_t kBrushColors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
  if (number < 5) {
    state_.brush = {QBrush(gdi::QColorFromColorref(kBrushColors[number])), false};
  } else if (number == 5) {
    state_.brush = {QBrush(Qt::NoBrush), false};
  } else if (number == 6 || number == 7) {
    state_.pen = gdi::PenObject{gdi::kPenSolid, 1, number == 6 ? 0xFFFFFFu : 0u, {}, {}};
  } else if (number == 8) {
    state_.pen = *gdi::NullPen();
  } else if (number >= 10 && number <= 17) {
    state_.font = gdi::FontObject{};
  } else {
    return number == 15 || number == 18 || number == 19;  // palette, DC brush and pen: kept
  }
  return true;
}

void MetafilePlayer::DeleteObject(std::size_t index) {
  if (index >= objects_.size() || std::holds_alternative<std::monostate>(objects_[index])) return;
  objects_[index] = std::monostate{};
  if (index < never_used_) freed_.push(index);
}

bool MetafilePlayer::SaveDC() {
  if (saved_.size() >= kMaxSavedStates) {
    ++overflow_saves_;
    return false;
  }
  saved_.push_back(state_);
  return true;
}

bool MetafilePlayer::RestoreDC(int which) {
  std::size_t keep = 0;
  if (which < 0) {
    std::size_t levels = static_cast<std::size_t>(-static_cast<long long>(which));
    const std::size_t from_overflow = std::min(levels, overflow_saves_);
    overflow_saves_ -= from_overflow;
    levels -= from_overflow;
    if (levels == 0) return true;
    if (levels > saved_.size()) return false;
    keep = saved_.size() - levels;
  } else {
    if (which == 0 || static_cast<std::size_t>(which) > saved_.size()) return false;
    keep = static_cast<std::size_t>(which) - 1;
    overflow_saves_ = 0;
  }
  const bool same_clip = saved_[keep].clip == state_.clip;
  state_ = std::move(saved_[keep]);
  saved_.resize(keep);
  if (!same_clip) clip_applied_ = false;
  return true;
}

// ---- drawing set-up ----

bool MetafilePlayer::ApplyClip() {
  // Every setting of the clip is recorded whole and replayed whole.
  if (state_.clip && !AdmitClipWork(SettingPairs(state_.clip->elementCount()))) return false;
  // The player's own save level is the base of every clip, so a clip can widen again, and a
  // recording replayed under a caller's clip stays within it.
  painter_.restore();
  painter_.save();
  smooth_ = true;
  if (state_.clip) {
    painter_.resetTransform();
    painter_.setClipPath(*state_.clip, Qt::IntersectClip);
  }
  clip_applied_ = true;
  painter_transform_.reset();
  painter_mode_ = QPainter::CompositionMode_SourceOver;
  return true;
}

bool MetafilePlayer::Ready() {
  if (state_.rop2 == 11) return false;  // the mix that leaves the target alone
  const QTransform t = ToPicture();
  if (!Finite(t) || !t.isInvertible()) return false;
  if (!clip_applied_ && !ApplyClip()) return false;
  if (painter_transform_ != t) {
    painter_.setTransform(t);
    painter_transform_ = t;
  }
  const QPainter::CompositionMode mode = MixOf(state_.rop2);
  if (mode != painter_mode_) {
    painter_.setCompositionMode(mode);
    painter_mode_ = mode;
  }
  ++painted_;
  return true;
}

QPen MetafilePlayer::Pen() const {
  QPen pen = gdi::QPenFromPen(state_.pen);
  if (pen.style() != Qt::NoPen) pen.setMiterLimit(state_.miter_limit);
  if (state_.rop2 == 1) pen.setColor(Qt::black);
  if (state_.rop2 == 16) pen.setColor(Qt::white);
  return pen;
}

QBrush MetafilePlayer::PictureBrush(const QBrush& brush) const {
  if (brush.style() != Qt::TexturePattern) return brush;
  // Pattern pixels stay device pixels whatever the page and world mapping.
  QBrush paint = brush;
  const QTransform to_logical = painter_.transform().inverted();
  paint.setTransform(
      QTransform::fromScale(device_to_picture_.m11(), device_to_picture_.m22()) * to_logical);
  return paint;
}

void MetafilePlayer::FillPicturePath(const QPainterPath& path, const QBrush& brush,
                                     bool hatched) {
  if (brush.style() == Qt::NoBrush) return;
  if (hatched && state_.bk_mode == 2)
    painter_.fillPath(path, gdi::QColorFromColorref(state_.bk_color));
  painter_.fillPath(path, PictureBrush(brush));
  // A fill under its own brush records the brush, its pattern included, every time.
  painted_area_ += PictureArea(path.controlPointRect()) + PatternCost(brush);
}

double MetafilePlayer::PatternCost(const QBrush& brush) {
  if (brush.style() != Qt::TexturePattern) return 0;
  const QImage pattern = brush.textureImage();
  return kPatternPixel * pattern.width() * pattern.height();
}

void MetafilePlayer::FillAndStroke(const QPainterPath& path, bool fill, bool stroke) {
  const MetafileBrush& brush = state_.brush;
  const bool filled = fill && brush.brush.style() != Qt::NoBrush;
  QPen pen = stroke ? Pen() : QPen(Qt::NoPen);
  const bool stroked = pen.style() != Qt::NoPen;
  if (!filled && !stroked) return;
  const QTransform& t = painter_.transform();
  const QRectF inside = picture_rect_.adjusted(-1, -1, 1, 1);
  double outline = OutlineInside(path, t, inside);
  const double pen_pixels =
      std::max(1.0, QLineF(t.map(QPointF(0, 0)), t.map(QPointF(pen.widthF(), 0))).length());
  const double line_pixel = pen_pixels > 1.5 ? kWideLinePixel + pen_pixels : kThinLinePixel;
  // The painter records a brush whenever it changes, a pattern with all its pixels.
  const QBrush paint = filled ? PictureBrush(brush.brush) : QBrush(Qt::NoBrush);
  const bool new_brush = !(painter_.brush() == paint);
  // Filling and outlining cost about the larger of the two.
  double cost = std::max(filled ? PictureArea(path.controlPointRect()) : 0,
                         stroked ? outline * line_pixel : 0) +
                (new_brush ? PatternCost(paint) : 0);
  const QPainterPath* drawn = &path;
  QPainterPath start;
  if (cost > kMaxPaintedArea || outline > kMaxOutline) {
    Capped(cost > kMaxPaintedArea ? kCapPaintedArea : kCapOutline);
    if (filled) return;
    // A line that alone costs more than a picture may is drawn as far as that goes.
    outline = 0;
    start = OutlineUpTo(path, t, inside, std::min(kMaxPaintedArea / line_pixel, kMaxOutline),
                        outline);
    drawn = &start;
    cost = outline * line_pixel;
  }
  if (stroked && pen.style() != Qt::SolidLine) {
    double period = 0;
    for (qreal d : pen.dashPattern()) period += d;
    period *= pen_pixels;
    const double dashes = period > 0 ? outline / period : 0;
    // Dashes shorter than a pixel or two are a lighter line to the eye: drawn solid.
    if (period < 2 || !Admit(dashes_, dashes, kMaxDashes, kCapDashes))
      pen.setStyle(Qt::SolidLine);
    else
      dashes_ += dashes;
  }
  const double smoothing = (filled ? outline : 0) + (stroked ? 2 * outline : 0);
  const bool smooth = smooth_outline_ + smoothing <= kMaxSmoothOutline;
  if (smooth) smooth_outline_ += smoothing;
  if (smooth != smooth_) {
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
    smooth_ = smooth;
  }
  if (filled && brush.hatched && state_.bk_mode == 2)
    painter_.fillPath(*drawn, gdi::QColorFromColorref(state_.bk_color));
  // One call under the painter's own pen and brush: the recording then holds them only when
  // they change. Filling and stroking apart recorded both twice a shape, and the path twice,
  // which made a file of many small shapes a recording of a hundred megabytes.
  painter_.setPen(pen);
  if (new_brush) painter_.setBrush(paint);
  painter_.drawPath(*drawn);
  painted_area_ += cost;
  outline_ += outline;
}

double MetafilePlayer::PictureArea(const QRectF& logical_box) const {
  const QRectF box = painter_.transform().mapRect(logical_box).intersected(picture_rect_);
  return box.width() * box.height();
}

void MetafilePlayer::CountArea(const QRectF& logical_box) {
  painted_area_ += PictureArea(logical_box);
}

void MetafilePlayer::Shape(const QPainterPath& logical, bool fill, bool stroke) {
  if (path_open_) {
    AppendToPath(logical, false);
    return;
  }
  if (!Ready()) return;
  QPainterPath path = logical;
  path.setFillRule(state_.fill_mode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  FillAndStroke(path, fill, stroke);
}

void MetafilePlayer::AppendToPath(const QPainterPath& logical, bool continues) {
  if (path_.elementCount() + logical.elementCount() > kMaxPathElements) {
    Capped(kCapShapes);
    return;
  }
  ++painted_;
  const QPainterPath mapped = ToPicture().map(logical);
  // A figure continues from its last point; after a move it starts afresh (joining it would
  // draw a line from the figure before).
  const int count = path_.elementCount();
  if (continues && has_path_ && count > 0 &&
      path_.elementAt(count - 1).type != QPainterPath::MoveToElement)
    path_.connectPath(mapped);
  else
    path_.addPath(mapped);
  has_path_ = true;
}

// ---- lines and areas ----

void MetafilePlayer::MoveTo(QPointF point) {
  if (!Finite(point)) return;
  state_.position = point;
  if (path_open_) {
    path_.moveTo(ToPicture().map(point));
    has_path_ = true;
  }
}

void MetafilePlayer::LineTo(QPointF point) { PolylineTo(std::span<const QPointF>(&point, 1)); }

void MetafilePlayer::Polyline(std::span<const QPointF> points) {
  if (points.size() < 2 || !Finite(points)) return;
  Shape(Open(points), false, true);
}

void MetafilePlayer::PolylineTo(std::span<const QPointF> points) {
  if (points.empty() || !Finite(points)) return;
  QPainterPath path;
  path.moveTo(state_.position);
  for (QPointF p : points) path.lineTo(p);
  state_.position = points.back();
  if (path_open_) {
    AppendToPath(path, true);
    return;
  }
  Shape(path, false, true);
}

void MetafilePlayer::PolyPolyline(std::span<const QPointF> points,
                                  std::span<const std::uint32_t> counts) {
  std::size_t at = 0;
  for (std::uint32_t count : counts) {
    if (count > points.size() - at) return;
    Polyline(points.subspan(at, count));
    at += count;
  }
}

void MetafilePlayer::Polygon(std::span<const QPointF> points) {
  if (points.size() < 2 || !Finite(points)) return;
  QPainterPath path = Open(points);
  path.closeSubpath();
  Shape(path, true, true);
}

void MetafilePlayer::PolyPolygon(std::span<const QPointF> points,
                                 std::span<const std::uint32_t> counts) {
  if (!Finite(points)) return;
  QPainterPath path;
  std::size_t at = 0;
  for (std::uint32_t count : counts) {
    if (count > points.size() - at) return;
    if (count >= 2) {
      path.addPath(Open(points.subspan(at, count)));
      path.closeSubpath();
    }
    at += count;
  }
  Shape(path, true, true);
}

void MetafilePlayer::PolyBezier(std::span<const QPointF> points) {
  if (points.size() < 4 || !Finite(points)) return;
  QPainterPath path;
  path.moveTo(points[0]);
  for (std::size_t i = 1; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
  Shape(path, false, true);
}

void MetafilePlayer::PolyBezierTo(std::span<const QPointF> points) {
  if (points.size() < 3 || !Finite(points)) return;
  QPainterPath path;
  path.moveTo(state_.position);
  for (std::size_t i = 0; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
  state_.position = path.currentPosition();
  if (path_open_) {
    AppendToPath(path, true);
    return;
  }
  Shape(path, false, true);
}

void MetafilePlayer::PolyDraw(std::span<const QPointF> points,
                              std::span<const std::uint8_t> types) {
  if (points.size() != types.size() || !Finite(points)) return;
  QPainterPath path;
  path.moveTo(state_.position);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int type = types[i] & ~1;
    if (type == 6) {
      path.moveTo(points[i]);
    } else if (type == 2) {
      path.lineTo(points[i]);
    } else if (type == 4 && i + 2 < points.size()) {
      path.cubicTo(points[i], points[i + 1], points[i + 2]);
      i += 2;
    } else {
      return;
    }
    if (types[i] & 1) path.closeSubpath();
  }
  state_.position = path.currentPosition();
  if (path_open_) {
    AppendToPath(path, true);
    return;
  }
  Shape(path, false, true);
}

void MetafilePlayer::Rectangle(const QRectF& box) {
  if (!Finite(box.topLeft()) || !Finite(box.bottomRight())) return;
  QPainterPath path;
  path.addRect(box.normalized());
  Shape(path, true, true);
}

void MetafilePlayer::RoundRect(const QRectF& box, QSizeF corner) {
  if (!Finite(box.topLeft()) || !Finite(box.bottomRight())) return;
  QPainterPath path;
  path.addRoundedRect(box.normalized(), std::abs(corner.width()) / 2,
                      std::abs(corner.height()) / 2);
  Shape(path, true, true);
}

void MetafilePlayer::Ellipse(const QRectF& box) {
  if (!Finite(box.topLeft()) || !Finite(box.bottomRight())) return;
  QPainterPath path;
  path.addEllipse(box.normalized());
  Shape(path, true, true);
}

QPainterPath MetafilePlayer::ArcPath(ArcKind kind, const QRectF& raw, QPointF start,
                                     QPointF end) const {
  const QRectF box = raw.normalized();
  QPainterPath path;
  if (box.width() <= 0 || box.height() <= 0) return path;
  const double from = QtAngleOf(box, start);
  const double to = QtAngleOf(box, end);
  // Arcs run counter-clockwise on the device unless the direction says otherwise; a mapping that
  // mirrors the picture turns the logical sense round.
  const bool mirrored = ToPicture().determinant() < 0;
  const bool clockwise = state_.arc_clockwise != mirrored;
  double sweep = clockwise ? from - to : to - from;
  sweep = std::fmod(sweep, 360.0);
  if (sweep <= 0) sweep += 360;
  if (clockwise) sweep = -sweep;
  if (kind == ArcKind::Pie) {
    path.moveTo(box.center());
    path.arcTo(box, from, sweep);
    path.closeSubpath();
    return path;
  }
  if (kind == ArcKind::ArcTo) {
    path.moveTo(state_.position);
    QPainterPath start_point;
    start_point.arcMoveTo(box, from);
    path.lineTo(start_point.currentPosition());
  } else {
    path.arcMoveTo(box, from);
  }
  path.arcTo(box, from, sweep);
  if (kind == ArcKind::Chord) path.closeSubpath();
  return path;
}

void MetafilePlayer::Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
  if (!Finite(box.topLeft()) || !Finite(box.bottomRight()) || !Finite(start) || !Finite(end))
    return;
  const QPainterPath path = ArcPath(kind, box, start, end);
  if (path.isEmpty()) return;
  if (kind == ArcKind::ArcTo) {
    state_.position = path.currentPosition();
    if (path_open_) {
      AppendToPath(path, true);
      return;
    }
  }
  const bool closed = kind == ArcKind::Chord || kind == ArcKind::Pie;
  Shape(path, closed, true);
}

void MetafilePlayer::AngleArc(QPointF center, double radius, double start_degrees,
                              double sweep_degrees) {
  if (!Finite(center) || !std::isfinite(radius) || std::abs(radius) > kMaxCoordinate ||
      !std::isfinite(start_degrees) || !std::isfinite(sweep_degrees))
    return;
  const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
  QPainterPath path;
  path.moveTo(state_.position);
  QPainterPath start_point;
  start_point.arcMoveTo(box, start_degrees);
  path.lineTo(start_point.currentPosition());
  path.arcTo(box, start_degrees, std::clamp(sweep_degrees, -3600.0, 3600.0));
  state_.position = path.currentPosition();
  if (path_open_) {
    AppendToPath(path, true);
    return;
  }
  Shape(path, false, true);
}

void MetafilePlayer::SetPixel(QPointF point, std::uint32_t colorref) {
  if (!Finite(point) || path_open_ || !Ready()) return;
  const QPointF at = painter_.transform().map(point);
  painter_.resetTransform();
  painter_transform_ = QTransform();
  painter_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1),
                    gdi::QColorFromColorref(colorref));
}

// ---- paths ----

void MetafilePlayer::BeginPath() {
  path_ = QPainterPath();
  has_path_ = true;
  path_open_ = true;
}

void MetafilePlayer::AbortPath() {
  path_ = QPainterPath();
  has_path_ = false;
  path_open_ = false;
}

void MetafilePlayer::CloseFigure() {
  if (path_open_) path_.closeSubpath();
}

void MetafilePlayer::PaintPath(bool fill, bool stroke) {
  if (!has_path_ || path_open_) return;
  QPainterPath path = path_;
  AbortPath();
  if (!Ready()) return;
  // The path is kept in picture pixels; it goes back into logical units so that the pen's
  // width and the brush follow the mapping as they do for any other shape.
  path = painter_.transform().inverted().map(path);
  path.setFillRule(state_.fill_mode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  FillAndStroke(path, fill, stroke);
}

void MetafilePlayer::FillPath() { PaintPath(true, false); }
void MetafilePlayer::StrokePath() { PaintPath(false, true); }
void MetafilePlayer::StrokeAndFillPath() { PaintPath(true, true); }

void MetafilePlayer::SelectClipPath(int combine) {
  if (!has_path_ || path_open_) return;
  QPainterPath area = path_;
  AbortPath();
  if (!AdmitClipWork(OperationPairs(area.elementCount()))) return;
  area.setFillRule(state_.fill_mode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  CombineClip(area.simplified(), combine);
}

// ---- clipping ----

void MetafilePlayer::SetClip(std::optional<QPainterPath> clip) {
  state_.clip = std::move(clip);
  clip_applied_ = false;
}

void MetafilePlayer::ClearClip() { SetClip(std::nullopt); }

void MetafilePlayer::CombineClip(const QPainterPath& area, int combine) {
  const QPainterPath current = state_.clip ? *state_.clip : Everything();
  if (!AdmitClipWork(OperationPairs(current.elementCount() + area.elementCount()))) return;
  QPainterPath result;
  switch (combine) {
    case kClipAnd:
      result = current.intersected(area);
      break;
    case kClipOr:
      if (!state_.clip) return;
      result = current.united(area);
      break;
    case kClipXor:
      result = current.subtracted(area).united(area.subtracted(current));
      break;
    case kClipDiff:
      result = current.subtracted(area);
      break;
    case kClipCopy:
      result = area;
      break;
    default:
      return;
  }
  if (result.elementCount() > kMaxClipElements) {
    Capped(kCapClip);
    return;
  }
  SetClip(std::move(result));
}

void MetafilePlayer::IntersectClipRect(const QRectF& rect) {
  if (!Finite(rect.topLeft()) || !Finite(rect.bottomRight())) return;
  QPainterPath area;
  area.addRect(rect.normalized());
  CombineClip(ToPicture().map(area), kClipAnd);
}

void MetafilePlayer::ExcludeClipRect(const QRectF& rect) {
  if (!Finite(rect.topLeft()) || !Finite(rect.bottomRight())) return;
  QPainterPath area;
  area.addRect(rect.normalized());
  CombineClip(ToPicture().map(area), kClipDiff);
}

void MetafilePlayer::OffsetClip(QPointF by) {
  if (!state_.clip || !Finite(by)) return;
  const QTransform to_device = state_.world * PageTransform() * device_to_picture_;
  const QPointF shift = to_device.map(by) - to_device.map(QPointF(0, 0));
  if (!Finite(shift)) return;
  SetClip(state_.clip->translated(shift));
}

void MetafilePlayer::SelectClipRegion(std::span<const QRectF> device_rects, int combine) {
  if (combine == kClipCopy && device_rects.empty()) {
    ClearClip();
    return;
  }
  // Each rectangle is five path elements.
  if (!AdmitClipWork(OperationPairs(5.0 * static_cast<double>(device_rects.size())))) return;
  QPainterPath area;
  for (const QRectF& rect : device_rects) {
    if (!Finite(rect.topLeft()) || !Finite(rect.bottomRight())) return;
    area.addRect(device_to_picture_.mapRect(rect.normalized()));
  }
  area.setFillRule(Qt::WindingFill);
  CombineClip(area.simplified(), combine);
}

bool MetafilePlayer::SelectClipRegionObject(std::size_t index) {
  const auto* region =
      index < objects_.size() ? std::get_if<MetafileRegion>(&objects_[index]) : nullptr;
  if (!region) return false;
  // Each rectangle is five path elements.
  if (!AdmitClipWork(OperationPairs(5.0 * static_cast<double>(region->rects.size())))) return true;
  QPainterPath area;
  area.setFillRule(Qt::WindingFill);
  for (const QRectF& rect : region->rects) area.addRect(rect.normalized());
  // An empty region leaves nothing to draw in.
  CombineClip(ToPicture().map(area).simplified(), kClipCopy);
  return true;
}

bool MetafilePlayer::FillDeviceRegion(std::span<const QRectF> device_rects,
                                      std::size_t brush_index) {
  if (brush_index >= objects_.size()) return false;
  const auto* brush = std::get_if<MetafileBrush>(&objects_[brush_index]);
  if (!brush) return false;
  if (path_open_ || !Ready()) return true;
  painter_.setTransform(device_to_picture_);
  painter_transform_ = device_to_picture_;
  QPainterPath area;
  area.setFillRule(Qt::WindingFill);
  for (const QRectF& rect : device_rects) {
    if (!Finite(rect.topLeft()) || !Finite(rect.bottomRight())) return false;
    area.addRect(rect.normalized());
  }
  FillPicturePath(area, brush->brush, brush->hatched);
  return true;
}

// ---- text ----

bool MetafilePlayer::Text(QPointF reference, const std::u16string& text, std::uint32_t options,
                          const std::optional<QRectF>& box, std::span<const double> advances) {
  if (text_units_ >= kMaxPictureTextUnits) {
    Capped(kCapText);
    return false;
  }
  text_units_ += std::min(text.size(), kMaxTextUnits);
  if (text.size() > kMaxTextUnits) Capped(kCapText);
  if (!Finite(reference)) return true;
  const bool update_position = (state_.text_align & 1) != 0;
  if (update_position) reference = state_.position;
  const QTransform t = ToPicture();
  if (!Finite(t) || !t.isInvertible()) return true;
  const QPointF origin = t.map(reference);
  const QPointF x_unit = t.map(QPointF(1, 0)) - t.map(QPointF(0, 0));
  const QPointF y_unit = t.map(QPointF(0, 1)) - t.map(QPointF(0, 0));
  const double x_scale = std::hypot(x_unit.x(), x_unit.y());
  const double y_scale = std::hypot(y_unit.x(), y_unit.y());

  // The face at a large size gives exact proportions; the drawing is scaled down to the size.
  QFont font = gdi::QFontFromFont(state_.font);
  constexpr int kProbe = 256;
  font.setPixelSize(kProbe);
  const QFontMetricsF probe(font);
  double em = state_.font.height == 0 ? 16 : std::abs(static_cast<double>(state_.font.height)) * y_scale;
  if (state_.font.height > 0) em = em * kProbe / std::max(1.0, probe.ascent() + probe.descent());
  if (!(em > 0.05) || em > kMaxTextPixels) return true;
  const double k = em / kProbe;

  // A text record holds at most a line of a symbol: longer ones are cut rather than laid out.
  const auto units = static_cast<qsizetype>(std::min<std::size_t>(text.size(), kMaxTextUnits));
  const QString string = QString::fromUtf16(text.data(), units);
  const double natural = probe.horizontalAdvance(string);
  double width = natural;
  if (!advances.empty() && string.size() > 1) {
    // The file's spacing is kept as an even spacing over the same width: one laid-out line
    // instead of a drawing call per character.
    const auto count = std::min(advances.size(), static_cast<std::size_t>(string.size()));
    double to_last = 0;  // from the reference to the last character's origin
    for (std::size_t i = 0; i + 1 < count; ++i) to_last += advances[i] * x_scale / k;
    const double last = probe.horizontalAdvance(string.back());
    const double gap = (to_last - (natural - last)) / static_cast<double>(string.size() - 1);
    if (count == static_cast<std::size_t>(string.size()) && std::isfinite(gap) &&
        std::abs(gap) < kProbe * 4) {
      font.setLetterSpacing(QFont::AbsoluteSpacing, gap);
      width = to_last + advances[count - 1] * x_scale / k;
    }
  }
  double dx = 0;
  const std::uint32_t horizontal = state_.text_align & 6;
  if (horizontal == 6)
    dx = -width / 2;
  else if (horizontal == 2)
    dx = -width;
  double dy = 0;
  const std::uint32_t vertical = state_.text_align & 24;
  if (vertical == 0) dy = probe.ascent();
  if (vertical == 8) dy = -probe.descent();

  if (update_position) {
    const QPointF advance = t.inverted().map(origin + x_unit / x_scale * width * k) -
                            t.inverted().map(origin);
    state_.position = reference + advance;
  }
  if (path_open_) {
    QPainterPath glyphs;
    glyphs.addText(dx, dy, font, string);
    QTransform place;
    place.translate(origin.x(), origin.y());
    place.rotate(std::atan2(x_unit.y(), x_unit.x()) * 180 / std::numbers::pi -
                 state_.font.escapement / 10.0);
    place.scale(k, k);
    if (path_.elementCount() + glyphs.elementCount() > kMaxPathElements) {
      Capped(kCapShapes);
      return true;
    }
    path_.addPath(place.map(glyphs));
    return true;
  }
  if (!Ready()) return true;
  if (box && Finite(box->topLeft()) && Finite(box->bottomRight())) {
    if (options & 2) painter_.fillRect(box->normalized(), gdi::QColorFromColorref(state_.bk_color));
    if (options & 4) painter_.setClipRect(box->normalized(), Qt::IntersectClip);
  }
  painter_.resetTransform();
  painter_.translate(origin);
  painter_transform_.reset();
  painter_.rotate(std::atan2(x_unit.y(), x_unit.x()) * 180 / std::numbers::pi -
                  state_.font.escapement / 10.0);
  painter_.scale(k, k);
  if (state_.bk_mode == 2 && !(options & 2)) {
    painter_.fillRect(QRectF(dx, dy - probe.ascent(), width, probe.ascent() + probe.descent()),
                      gdi::QColorFromColorref(state_.bk_color));
  }
  painter_.setFont(font);
  painter_.setPen(gdi::QColorFromColorref(state_.text_color));
  painter_.drawText(QPointF(dx, dy), string);
  // A clip to the text box lasts for this text only.
  if (options & 4) clip_applied_ = false;
  return true;
}

// ---- pixels ----

bool MetafilePlayer::Blit(const QRectF& dest, const QImage* image, const QRectF& source,
                          std::uint32_t rop) {
  std::optional<QPainter::CompositionMode> mode;
  std::optional<QColor> fill;
  bool invert = false;
  switch (rop) {
    case 0x00CC0020:  // source copy
      mode = QPainter::CompositionMode_SourceOver;
      break;
    case 0x008800C6:  // source and
      mode = QPainter::RasterOp_SourceAndDestination;
      break;
    case 0x00EE0086:  // source or
      mode = QPainter::RasterOp_SourceOrDestination;
      break;
    case 0x00660046:  // source xor
      mode = QPainter::RasterOp_SourceXorDestination;
      break;
    case 0x00330008:  // inverted source
      mode = QPainter::CompositionMode_SourceOver;
      invert = true;
      break;
    case 0x00F00021:  // pattern copy
      break;
    case 0x00000042:
      fill = Qt::black;
      break;
    case 0x00FF0062:
      fill = Qt::white;
      break;
    case 0x00550009:  // destination inverted
      fill = Qt::white;
      break;
    default:
      return false;
  }
  if (mode && (!image || image->isNull())) return false;
  if (!Finite(dest.topLeft()) || !Finite(dest.bottomRight())) return true;
  if (path_open_ || !Ready()) return true;
  painter_mode_ = mode.value_or(rop == 0x00550009 ? QPainter::RasterOp_NotDestination
                                                   : QPainter::CompositionMode_SourceOver);
  painter_.setCompositionMode(painter_mode_);
  if (!mode) {
    if (fill)
      painter_.fillRect(dest.normalized(), *fill);
    else
      FillPicturePath([&] {
        QPainterPath p;
        p.addRect(dest.normalized());
        return p;
      }(), state_.brush.brush, state_.brush.hatched);
    return true;
  }
  // A negative width or height mirrors the picture, as stretching to such a rectangle does.
  const bool flip_x = (dest.width() < 0) != (source.width() < 0);
  const bool flip_y = (dest.height() < 0) != (source.height() < 0);
  QRectF from = source.normalized();
  QRectF to = dest.normalized();
  if (!ClippedToBitmap(image->rect(), from, to, flip_x, flip_y)) return true;
  // Reduced first, so that a large bitmap is neither copied nor turned whole.
  QImage pixels = Reduced(*image, from, painter_.transform().mapRect(to), picture_rect_.size());
  if (invert) pixels.invertPixels();
  if (flip_x || flip_y) pixels = pixels.mirrored(flip_x, flip_y);
  if (flip_x) from.moveLeft(pixels.width() - from.right());
  if (flip_y) from.moveTop(pixels.height() - from.bottom());
  painter_.drawImage(to, pixels, from);
  CountArea(to);
  return true;
}

void MetafilePlayer::AlphaBlend(const QRectF& dest, const QImage& image, const QRectF& source,
                                int constant_alpha, bool source_alpha) {
  if (image.isNull() || !Finite(dest.topLeft()) || !Finite(dest.bottomRight())) return;
  if (path_open_ || !Ready()) return;
  QRectF from = source.normalized();
  QRectF to = dest.normalized();
  if (!ClippedToBitmap(image.rect(), from, to, false, false)) return;
  // Reduced first, so that a large bitmap is not converted whole.
  QImage pixels = Reduced(image, from, painter_.transform().mapRect(to), picture_rect_.size());
  if (pixels.colorCount() > 0) {
    // Palette pixels carry no alpha of their own: they stay indexed, with an opaque table, and
    // cost a quarter of the bytes to record.
    QList<QRgb> table = pixels.colorTable();
    for (QRgb& colour : table) colour |= 0xFF000000u;
    pixels.setColorTable(table);
  } else {
    // Blended pixels come premultiplied by their alpha.
    pixels = pixels.convertToFormat(source_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (source_alpha) pixels.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  }
  painter_.setOpacity(std::clamp(constant_alpha, 0, 255) / 255.0);
  painter_.drawImage(to, pixels, from);
  painter_.setOpacity(1);
  CountArea(to);
}

}  // namespace platform::image
