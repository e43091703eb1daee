/*
 * Replays a recorded picture through a QPainter whose paint engine writes EMF records in place of
 * pixels, and returns the finished bytes. Shapes and glyphs become path records, and pictures
 * become bitmap records. Before drawing, the engine brings the file's clip up to date and, for
 * paths, the pen, brush and fill mode. It remembers what it last wrote for each, so a record goes
 * out only when that state changes. Any new code that writes such a record must update the
 * remembered value too, or later drawing will use stale state.
 */
#include "platform/metafile/emf_recording_writer.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "platform/gdi/colorref.h"
#include "platform/gdi/hatch_styles.h"
#include "platform/metafile/emf_writer.h"
#include "platform/metafile/shape_paint_engine.h"

namespace platform::image {

namespace {

// Device coordinates go out in sixteenths of a pixel; the world transform scales them back.
constexpr double kSubPixels = 16;
// The high bit marks stock objects, which exist without being created and take no slot in the
// handle table.
constexpr std::int64_t kNullBrush = 0x80000005, kBlackPen = 0x80000007, kNullPen = 0x80000008;
// One slot for the pen and one for the brush, reused each time either changes.
constexpr std::int64_t kPenHandle = 1, kBrushHandle = 2;
// Pictures stretched by averaging their pixels, as the recording canvas stretches them.
constexpr std::int64_t kHalftone = 4;

enum Record : std::uint32_t {
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetStretchBltMode = 21,
  kMoveTo = 27,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreateBrush = 39,
  kDeleteObject = 40,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kSelectClipPath = 67,
  kExtSelectClipRgn = 75,
  kStretchDibits = 81,
  kExtCreatePen = 95,
  kAlphaBlend = 114
};

// The clamp keeps the result within a signed 32-bit word. For example, 1.5 pixels becomes 24.
std::int64_t Fixed(double v) { return std::llround(std::clamp(v * kSubPixels, -2.0e9, 2.0e9)); }

// Going through uint32_t keeps the bit pattern from being sign-extended: 1.0f gives 0x3F800000.
std::int64_t FloatWord(float v) { return std::bit_cast<std::uint32_t>(v); }

std::int64_t Colorref(const QColor& c) { return gdi::ColorrefFromQRgb(c.rgb()); }

class EmfEngine final : public ShapePaintEngine {
 public:
  explicit EmfEngine(EmfWriter& writer) : writer_(writer) {}

  bool begin(QPaintDevice*) override {
    // Logical units are sixteenths of a pixel; hatches keep a transparent ground as Qt's do.
    const float scale = static_cast<float>(1 / kSubPixels);
    writer_.Add(kModifyWorldTransform, {FloatWord(scale), 0, 0, FloatWord(scale), 0, 0, 4});
    writer_.Add(kSetBkMode, {1});
    writer_.Add(kSetStretchBltMode, {kHalftone});
    // Slot 0 belongs to the metafile itself, so the pen and brush handles 1 and 2 need a table of
    // three.
    writer_.ReserveHandles(3);
    return true;
  }

  // Writes dest without applying the painter's transform, unlike Shape, so it must already be in
  // device coordinates. Pen and brush are left as they were.
  void Picture(const QRectF& dest, const QImage& part) override {
    Prepare();
    const double opacity = painter()->opacity();
    const Dib dib = DibOf(part);
    std::vector<std::uint8_t> tail = dib.header;
    tail.insert(tail.end(), dib.bits.begin(), dib.bits.end());
    const std::int64_t x = Fixed(dest.left()), y = Fixed(dest.top());
    const std::int64_t cx = Fixed(dest.width()), cy = Fixed(dest.height());
    const std::int64_t w = part.width(), h = part.height();
    const auto header_size = static_cast<std::int64_t>(dib.header.size());
    const auto bits_size = static_cast<std::int64_t>(dib.bits.size());
    if (!part.hasAlphaChannel() || (opacity >= 1 && Opaque(part))) {
      // Bytes before the bitmap header: 8 for record type and size, plus the 18 words below at 4
      // bytes each. Adding a word means changing this too.
      constexpr std::int64_t kOffset = 80;
      writer_.Add(kStretchDibits,
                  {x, y, x + cx, y + cy, x, y, 0, 0, w, h, kOffset, header_size,
                   kOffset + header_size, bits_size, 0, 0x00CC0020, cx, cy},
                  tail);
      return;
    }
    // Blending takes its source premultiplied by alpha.
    QImage raw = part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only relabels the pixels. A real conversion would divide the alpha back out: red 255 at
    // alpha 128 must stay stored as 128.
    raw.reinterpretAsFormat(QImage::Format_ARGB32);
    const Dib blended = DibOf(raw);
    tail = blended.header;
    tail.insert(tail.end(), blended.bits.begin(), blended.bits.end());
    // 8 bytes of type and size plus 25 words of 4 bytes.
    constexpr std::int64_t kOffset = 108;
    // Painter opacity as a byte, applied on top of the per-pixel alpha: 0.5 gives 128, which makes
    // the blend word 0x01800000.
    const std::int64_t constant = std::clamp<std::int64_t>(std::llround(opacity * 255), 0, 255);
    writer_.Add(kAlphaBlend,
                {x,
                 y,
                 x + cx,
                 y + cy,
                 x,
                 y,
                 cx,
                 cy,
                 (std::int64_t{1} << 24) | (constant << 16),
                 0,
                 0,
                 FloatWord(1),
                 0,
                 0,
                 FloatWord(1),
                 0,
                 0,
                 0,
                 0,
                 kOffset,
                 header_size,
                 kOffset + header_size,
                 bits_size,
                 w,
                 h},
                tail);
  }

 protected:
  // The path is already in device coordinates, so it is not mapped again. The pen is switched off
  // so that outlines don't thicken the letters.
  void Glyphs(const QPainterPath& device_path, const QColor& color) override {
    Prepare();
    SelectPen(QPen(Qt::NoPen));
    SelectBrush(QBrush(color));
    WriteFilled(device_path, true, false);
  }

 private:
  // Reads each row as QRgb, so the image must hold 32-bit pixels with alpha in the top byte.
  static bool Opaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(row[x]) != 255) return false;
    }
    return true;
  }

  // Brings the file's clip up to the painter's.
  void Prepare() {
    std::optional<QPainterPath> clip;
    if (painter()->hasClipping()) clip = painter()->transform().map(painter()->clipPath());
    if (clip == clip_) return;
    clip_ = clip;
    if (!clip) {
      // An empty region with the copy mode drops the clip altogether.
      writer_.Add(kExtSelectClipRgn, {0, 5});
      return;
    }
    // Must precede the clip selection, which uses the current fill mode to decide what lies inside
    // the path.
    SetFillMode(clip->fillRule());
    WritePath(*clip);
    // Mode 5 replaces the previous clip instead of intersecting with it, so the old one need not
    // be reset first.
    writer_.Add(kSelectClipPath, {5});
  }

  void SetFillMode(Qt::FillRule rule) {
    const int mode = rule == Qt::WindingFill ? 2 : 1;
    if (mode == fill_mode_) return;
    fill_mode_ = mode;
    writer_.Add(kSetPolyFillMode, {mode});
  }

  // Paths are written already mapped, so the pen width has to be scaled here. The square root of
  // the determinant averages the two axes: scaling by 2 and 8 turns width 3 into 12. Cosmetic pens
  // ignore the transform but stay at least one pixel wide. The comparison uses this device pen, so
  // a changed scale also brings a new record.
  void SelectPen(const QPen& pen) {
    const QTransform& t = painter()->transform();
    QPen device = pen;
    if (pen.style() == Qt::NoPen ||
        PlainColorOf(pen.brush()).value_or(Qt::transparent).alpha() == 0)
      device = QPen(Qt::NoPen);
    else if (pen.isCosmetic())
      device.setWidthF(std::max<qreal>(1, pen.widthF()));
    else
      device.setWidthF(pen.widthF() * std::sqrt(std::abs(t.determinant())));
    if (pen_ && *pen_ == device) return;
    pen_ = device;
    // GDI won't delete an object while it is selected, so a stock pen takes its place before the
    // slot is freed.
    writer_.Add(kSelectObject, {kBlackPen});
    writer_.Add(kDeleteObject, {kPenHandle});
    if (device.style() == Qt::NoPen) {
      writer_.Add(kSelectObject, {kNullPen});
      return;
    }
    const std::int64_t width = std::max<std::int64_t>(1, Fixed(device.widthF()));
    std::int64_t style = 0x10000;  // geometric
    style |= device.capStyle() == Qt::SquareCap ? 0x100
             : device.capStyle() == Qt::FlatCap ? 0x200
                                                : 0;
    style |= device.joinStyle() == Qt::BevelJoin   ? 0x1000
             : device.joinStyle() == Qt::RoundJoin ? 0
                                                   : 0x2000;
    std::vector<std::int64_t> dashes;
    if (device.style() != Qt::SolidLine) {
      style |= 7;  // user style
      // Qt gives dashes in multiples of the pen width, while the record wants logical units. With
      // a 2-pixel pen, width is 32 and the pattern 4, 2 becomes 128, 64.
      for (qreal d : device.dashPattern())
        dashes.push_back(std::max<std::int64_t>(1, std::llround(d * width)));
      // GDI accepts at most 16 entries in a user style.
      if (dashes.size() > 16) dashes.resize(16);
    }
    // The colour has a value here, since pens without a plain colour became NoPen above and
    // returned.
    std::vector<std::int64_t> words = {kPenHandle,
                                       0,
                                       0,
                                       0,
                                       0,
                                       style,
                                       width,
                                       0,
                                       Colorref(*PlainColorOf(device.brush())),
                                       0,
                                       static_cast<std::int64_t>(dashes.size())};
    words.insert(words.end(), dashes.begin(), dashes.end());
    writer_.Add(kExtCreatePen, words);
    writer_.Add(kSelectObject, {kPenHandle});
  }

  void SelectBrush(const QBrush& brush) {
    const std::optional<QColor> color = PlainColorOf(brush);
    QBrush plain = color && color->alpha() > 0 ? QBrush(*color, brush.style()) : QBrush();
    // A visible style with no hatch counterpart falls back to a solid fill.
    if (plain.style() != Qt::NoBrush && !gdi::HatchIndexOf(plain.style())) plain.setStyle(Qt::SolidPattern);
    if (brush_ && *brush_ == plain) return;
    brush_ = plain;
    writer_.Add(kSelectObject, {kNullBrush});
    writer_.Add(kDeleteObject, {kBrushHandle});
    if (plain.style() == Qt::NoBrush) return;
    const std::optional<std::int64_t> hatch = gdi::HatchIndexOf(plain.style());
    writer_.Add(kCreateBrush,
                {kBrushHandle, hatch ? 2 : 0, Colorref(plain.color()), hatch.value_or(0)});
    writer_.Add(kSelectObject, {kBrushHandle});
  }

  void WritePath(const QPainterPath& path) {
    writer_.Add(kBeginPath, {});
    std::vector<std::int64_t> run;  // bounds, count, then points
    std::uint32_t run_type = 0;
    // Puts empty bounds and the point count ahead of the gathered x, y pairs: six numbers in run
    // make a count of 3.
    const auto flush = [&] {
      if (run.empty()) return;
      std::vector<std::int64_t> words = {0, 0, -1, -1, static_cast<std::int64_t>(run.size() / 2)};
      words.insert(words.end(), run.begin(), run.end());
      writer_.Add(run_type, words);
      run.clear();
    };
    QPointF start;
    QPointF last;
    int figure_elements = 0;
    // Closing a figure that ends where it began gives a stroke a join there instead of two caps.
    // Pending points are flushed first so that they belong to the figure being closed.
    const auto close_if_back = [&] {
      if (figure_elements > 1 && last == start) {
        flush();
        writer_.Add(kCloseFigure, {});
      }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      if (e.isMoveTo()) {
        close_if_back();
        flush();
        writer_.Add(kMoveTo, {Fixed(e.x), Fixed(e.y)});
        start = last = QPointF(e.x, e.y);
        figure_elements = 1;
        continue;
      }
      const std::uint32_t type = e.isLineTo() ? kPolylineTo : kPolyBezierTo;
      // Has to come before run_type changes, because flush writes the gathered points under the
      // old type.
      if (type != run_type) flush();
      run_type = type;
      if (e.isLineTo()) {
        run.push_back(Fixed(e.x));
        run.push_back(Fixed(e.y));
        last = QPointF(e.x, e.y);
      } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
        // Qt stores a cubic curve as three successive elements, two control points and the end
        // point. All three are taken here, and the index then skips the extra two.
        for (int k = 0; k < 3; ++k) {
          const QPainterPath::Element c = path.elementAt(i + k);
          run.push_back(Fixed(c.x));
          run.push_back(Fixed(c.y));
          last = QPointF(c.x, c.y);
        }
        i += 2;
      }
      ++figure_elements;
    }
    // The last figure has no following move to close it.
    close_if_back();
    flush();
    writer_.Add(kEndPath, {});
  }

  // Callers pass at least one of fill and stroke as true; with neither, this would stroke.
  void WriteFilled(const QPainterPath& device_path, bool fill, bool stroke) {
    SetFillMode(device_path.fillRule());
    WritePath(device_path);
    const std::uint32_t how = fill && stroke ? kStrokeAndFillPath : fill ? kFillPath : kStrokePath;
    writer_.Add(how, {0, 0, -1, -1});
  }

  void Shape(const QPainterPath& path, bool fill, bool stroke) override {
    const bool has_brush = fill && PlainColorOf(painter()->brush()).has_value();
    const bool has_pen = stroke && painter()->pen().style() != Qt::NoPen;
    if ((!has_brush && !has_pen) || path.isEmpty()) return;
    // The clip comes first because writing it may use the path and change the fill mode, which
    // WriteFilled then sets for the shape itself.
    Prepare();
    SelectPen(has_pen ? painter()->pen() : QPen(Qt::NoPen));
    SelectBrush(has_brush ? painter()->brush() : QBrush());
    WriteFilled(painter()->transform().map(path), has_brush, has_pen);
  }

  EmfWriter& writer_;
  // No value means no clip, which is also how the file starts.
  std::optional<QPainterPath> clip_;
  // Held in device units. No value means nothing has been selected yet, so the first SelectPen
  // writes its records.
  std::optional<QPen> pen_;
  std::optional<QBrush> brush_;
  // Alternate filling, the mode a new device context starts in.
  int fill_mode_ = 1;
};

}  // namespace

std::vector<std::uint8_t> EmfFromRecording(const gdi::RecordedPicture& picture) {
  const int width = std::max(1, picture.Width());
  const int height = std::max(1, picture.Height());
  EmfWriter writer(width, height);
  {
    // The inner scope ends the painter, device and engine before Finish, while the writer they
    // refer to lives on. An empty picture still yields a file of at least one by one pixel.
    EmfEngine engine(writer);
    ShapePaintDevice device(engine, QSize(width, height));
    QPainter painter(&device);
    if (!picture.Empty()) picture.DrawInto(painter, QRectF(0, 0, width, height));
  }
  return writer.Finish();
}

}  // namespace platform::image
