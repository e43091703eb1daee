#include "platform/metafile/wmf_recording_writer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "platform/gdi/colorref.h"
#include "platform/gdi/hatch_styles.h"
#include "platform/metafile/shape_paint_engine.h"

namespace platform::image {

namespace {

enum Record : std::uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetPolyFillMode = 0x0106,
  kRestoreDc = 0x0127,
  kSelectObject = 0x012D,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kCreatePenIndirect = 0x02FA,
  kCreateBrushIndirect = 0x02FC,
  kPolyline = 0x0325,
  kIntersectClipRect = 0x0416,
  kPolyPolygon = 0x0538,
  kStretchDib = 0x0F43
};

constexpr std::uint32_t kSourceCopy = 0x00CC0020, kSourceAnd = 0x008800C6, kSourceOr = 0x00EE0086;

// Records of 16-bit words: each knows its size, and the file its largest record.
class WmfRecords {
 public:
  void Add(Record function, const std::vector<std::int64_t>& words,
           const std::vector<std::uint8_t>& tail = {}) {
    const std::size_t size = 3 + words.size() + (tail.size() + 1) / 2;
    Put(static_cast<std::int64_t>(size), 4);
    Put(function, 2);
    for (std::int64_t w : words) Put(w, 2);
    bytes_.insert(bytes_.end(), tail.begin(), tail.end());
    if (tail.size() % 2) bytes_.push_back(0);
    largest_ = std::max(largest_, size);
  }
  // The placeable header, the file header and the records with the end-of-file record.
  std::vector<std::uint8_t> Finish(std::int64_t right, std::int64_t bottom, std::int64_t inch,
                                   std::int64_t objects) {
    Add(kEof, {});
    std::vector<std::uint8_t> file;
    const auto put = [&](std::int64_t v, int n) {
      for (int i = 0; i < n; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::int64_t placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, right, bottom, inch, 0, 0};
    std::uint16_t checksum = 0;
    for (std::int64_t word : placeable) {
      put(word, 2);
      checksum ^= static_cast<std::uint16_t>(word);
    }
    put(checksum, 2);
    const std::int64_t words = 9 + static_cast<std::int64_t>(bytes_.size() / 2);
    put(1, 2);  // in memory
    put(9, 2);  // header words
    put(0x0300, 2);
    put(words, 4);
    put(objects, 2);
    put(static_cast<std::int64_t>(largest_), 4);
    put(0, 2);
    file.insert(file.end(), bytes_.begin(), bytes_.end());
    return file;
  }

 private:
  void Put(std::int64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
  std::size_t largest_ = 3;
};

class WmfEngine final : public ShapePaintEngine {
 public:
  WmfEngine(WmfRecords& records, double units) : records_(records), units_(units) {}

  // How many objects the records make.
  std::int64_t Objects() const { return static_cast<std::int64_t>(objects_.size()); }

  bool begin(QPaintDevice*) override {
    // Hatches keep a transparent ground as Qt's do.
    records_.Add(kSetBkMode, {1});
    return true;
  }

  void Picture(const QRectF& dest, const QImage& part) override {
    Prepare();
    if (!cut_) {
      PlainPicture(dest, part);
      return;
    }
    // The pixels inside the cutting clip go as pictures of the rectangles they make.
    if (dest.isEmpty() || part.isNull()) return;
    const double across = dest.width() / part.width(), down = dest.height() / part.height();
    for (const QRect& inside : InsidePixels(dest, part.size()))
      PlainPicture(QRectF(dest.left() + inside.left() * across, dest.top() + inside.top() * down,
                          inside.width() * across, inside.height() * down),
                   part.copy(inside));
  }

 protected:
  void Shape(const QPainterPath& path, bool fill, bool stroke) override {
    const bool has_brush = fill && PlainColorOf(painter()->brush()).has_value();
    const bool has_pen = stroke && painter()->pen().style() != Qt::NoPen;
    if ((!has_brush && !has_pen) || path.isEmpty()) return;
    Prepare();
    const QPainterPath device = painter()->transform().map(path);
    const QList<QPolygonF> figures = device.toSubpathPolygons();
    if (has_brush) {
      SelectPen(QPen(Qt::NoPen));
      SelectBrush(painter()->brush());
      const QPainterPath area = cut_ ? device.intersected(*cut_) : device;
      SetFillMode(area.fillRule());
      Polygons(cut_ ? area.toSubpathPolygons() : figures);
    }
    if (!has_pen) return;
    const QPen& pen = painter()->pen();
    if (cut_ || (pen.style() != Qt::SolidLine && !pen.isCosmetic())) {
      // The format's pens dash only in their own fixed patterns, and a line cut by a clip the
      // file cannot hold keeps only its part inside: such lines go as areas.
      FillArea(StrokeArea(path, pen), *PlainColorOf(pen.brush()));
      return;
    }
    SelectPen(pen);
    // Closed figures go as polygons, which join their lines at every corner.
    QList<QPolygonF> closed;
    for (const QPolygonF& figure : figures) {
      if (figure.size() > 2 && figure.first() == figure.last())
        closed.push_back(figure);
      else
        Points(kPolyline, figure);
    }
    if (closed.isEmpty()) return;
    SelectBrush(QBrush());
    Polygons(closed);
  }

  void Glyphs(const QPainterPath& device_path, const QColor& color) override {
    Prepare();
    FillArea(device_path, color);
  }

 private:
  // `device_path` filled in plain `color`, without an outline.
  void FillArea(const QPainterPath& device_path, const QColor& color) {
    const QPainterPath area = cut_ ? device_path.intersected(*cut_) : device_path;
    SelectPen(QPen(Qt::NoPen));
    SelectBrush(QBrush(color));
    SetFillMode(area.fillRule());
    Polygons(area.toSubpathPolygons());
  }

  // The area `pen` covers along `path` (logical), in device coordinates.
  QPainterPath StrokeArea(const QPainterPath& path, const QPen& pen) const {
    QPainterPath area;
    if (pen.isCosmetic()) {
      // A cosmetic pen's width and dashes are in pixels, whatever the transform.
      QPen device_pen = pen;
      device_pen.setWidthF(std::max<qreal>(1, pen.widthF()));
      area = QPainterPathStroker(device_pen).createStroke(painter()->transform().map(path));
    } else {
      area = painter()->transform().map(QPainterPathStroker(pen).createStroke(path));
    }
    area.setFillRule(Qt::WindingFill);
    return area;
  }

  // `part` drawn into `dest` as the format's pictures, which have no alpha.
  void PlainPicture(const QRectF& dest, const QImage& part) {
    if (!part.hasAlphaChannel() || Opaque(part)) {
      Blit(dest, part, kSourceCopy);
      return;
    }
    // Kept where at least half opaque: the mask clears those pixels to black, then the picture,
    // black elsewhere, is laid over them.
    QImage mask(part.size(), QImage::Format_ARGB32);
    QImage shown = part;
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) {
        const bool kept = qAlpha(part.pixel(x, y)) >= 128;
        mask.setPixel(x, y, kept ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        shown.setPixel(x, y, kept ? (part.pixel(x, y) | 0xFF000000u) : qRgb(0, 0, 0));
      }
    Blit(dest, mask, kSourceAnd);
    Blit(dest, shown, kSourceOr);
  }

  // The pixels of a picture of `size` drawn into `dest` whose centres lie inside the cutting
  // clip, as rectangles: runs of each row, rows of the same runs joined.
  std::vector<QRect> InsidePixels(const QRectF& dest, QSize size) const {
    QImage inside(size, QImage::Format_ARGB32_Premultiplied);
    inside.fill(Qt::transparent);
    {
      QPainter mask(&inside);
      mask.scale(size.width() / dest.width(), size.height() / dest.height());
      mask.translate(-dest.left(), -dest.top());
      mask.fillPath(*cut_, Qt::black);
    }
    std::vector<QRect> rects, band;
    for (int y = 0; y <= size.height(); ++y) {
      std::vector<QRect> runs;
      for (int x = 0; y < size.height() && x < size.width();) {
        if (qAlpha(inside.pixel(x, y)) == 0) {
          ++x;
          continue;
        }
        int end = x;
        while (end < size.width() && qAlpha(inside.pixel(end, y)) != 0) ++end;
        runs.push_back(QRect(x, y, end - x, 1));
        x = end;
      }
      const bool same = runs.size() == band.size() &&
                        std::equal(runs.begin(), runs.end(), band.begin(), [](QRect a, QRect b) {
                          return a.left() == b.left() && a.width() == b.width();
                        });
      if (same) {
        for (QRect& r : band) r.setHeight(r.height() + 1);
        continue;
      }
      rects.insert(rects.end(), band.begin(), band.end());
      band = std::move(runs);
    }
    return rects;
  }

  static bool Opaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 255) return false;
    return true;
  }

  std::int64_t Logical(double v) const {
    return std::clamp<std::int64_t>(std::llround(v * units_), -32768, 32767);
  }

  void Blit(const QRectF& dest, const QImage& image, std::uint32_t rop) {
    const Dib dib = DibOf(image);
    std::vector<std::uint8_t> tail = dib.header;
    tail.insert(tail.end(), dib.bits.begin(), dib.bits.end());
    const std::int64_t x = Logical(dest.left()), y = Logical(dest.top());
    records_.Add(kStretchDib,
                 {rop & 0xFFFF, rop >> 16, 0, image.height(), image.width(), 0, 0,
                  Logical(dest.bottom()) - y, Logical(dest.right()) - x, y, x},
                 tail);
  }

  // Brings the file's clip up to the painter's. A rectangle is written as the clip rectangle
  // within a saved state, so that the next change can go back to no clip. Any other clip (a
  // region of pixels, a path) cuts the shapes drawn under it instead: the format's regions, and
  // rectangles taken out of a clip one by one, are lost or misdrawn by other readers.
  void Prepare() {
    std::optional<QPainterPath> clip;
    if (painter()->hasClipping()) clip = painter()->transform().map(painter()->clipPath());
    if (clip == clip_) return;
    if (saved_) {
      records_.Add(kRestoreDc, {-1});
      saved_ = false;
      // The state saved before the clip comes back: objects and mode must be set again.
      pen_.reset();
      brush_.reset();
      fill_mode_ = 1;
    }
    clip_ = clip;
    cut_.reset();
    if (!clip) return;
    if (!IsRectangle(*clip)) {
      cut_ = clip;
      return;
    }
    const QRectF rect = clip->boundingRect();
    records_.Add(kSaveDc, {});
    saved_ = true;
    records_.Add(kIntersectClipRect, {Logical(rect.bottom()), Logical(rect.right()),
                                      Logical(rect.top()), Logical(rect.left())});
  }

  // Whether `path` is one upright rectangle: a figure whose corners are its bounds' corners.
  static bool IsRectangle(const QPainterPath& path) {
    const QList<QPolygonF> figures = path.toSubpathPolygons();
    if (figures.size() != 1) return false;
    const QPolygonF& figure = figures.front();
    const QRectF bounds = figure.boundingRect();
    if (figure.size() < 4 || figure.size() > 5 || bounds.isEmpty()) return false;
    for (qsizetype i = 0; i < figure.size(); ++i) {
      const QPointF p = figure[i], next = figure[(i + 1) % figure.size()];
      if (p.x() != bounds.left() && p.x() != bounds.right()) return false;
      if (p.y() != bounds.top() && p.y() != bounds.bottom()) return false;
      if (p.x() != next.x() && p.y() != next.y()) return false;
    }
    return true;
  }

  void SetFillMode(Qt::FillRule rule) {
    const int mode = rule == Qt::WindingFill ? 2 : 1;
    if (mode == fill_mode_) return;
    fill_mode_ = mode;
    records_.Add(kSetPolyFillMode, {mode});
  }

  // The slot of an object with these parameters, made the first time it is asked for. Objects
  // are never deleted, so saved and restored states never hold a deleted one.
  std::int64_t Object(Record create, const std::vector<std::int64_t>& words) {
    const auto key = std::make_pair(create, words);
    const auto found = objects_.find(key);
    if (found != objects_.end()) return found->second;
    const auto slot = static_cast<std::int64_t>(objects_.size());
    objects_.emplace(key, slot);
    records_.Add(create, words);
    return slot;
  }

  void SelectPen(const QPen& pen) {
    const double scale = std::sqrt(std::abs(painter()->transform().determinant()));
    std::vector<std::int64_t> words = {5, 0, 0, 0, 0};  // the null pen
    const std::optional<QColor> color = PlainColorOf(pen.brush());
    if (pen.style() != Qt::NoPen && color && color->alpha() > 0) {
      const double width =
          pen.isCosmetic() ? std::max<qreal>(1, pen.widthF()) : pen.widthF() * scale;
      std::int64_t style = 0;
      switch (pen.style()) {
        case Qt::SolidLine:
          break;
        case Qt::DotLine:
          style = 2;
          break;
        case Qt::DashDotLine:
          style = 3;
          break;
        case Qt::DashDotDotLine:
          style = 4;
          break;
        default:
          style = 1;
          break;
      }
      style |= pen.capStyle() == Qt::SquareCap ? 0x100 : pen.capStyle() == Qt::FlatCap ? 0x200 : 0;
      style |= pen.joinStyle() == Qt::BevelJoin   ? 0x1000
               : pen.joinStyle() == Qt::RoundJoin ? 0
                                                  : 0x2000;
      const std::int64_t colorref = gdi::ColorrefFromQRgb(color->rgb());
      words = {style, std::max<std::int64_t>(1, Logical(width)), 0, colorref & 0xFFFF,
               colorref >> 16};
    }
    Select(Object(kCreatePenIndirect, words), pen_);
  }

  void SelectBrush(const QBrush& brush) {
    std::vector<std::int64_t> words = {1, 0, 0, 0};  // the null brush
    const std::optional<QColor> color = PlainColorOf(brush);
    if (color && color->alpha() > 0) {
      const std::optional<std::int64_t> hatch = gdi::HatchIndexOf(brush.style());
      const std::int64_t colorref = gdi::ColorrefFromQRgb(color->rgb());
      words = {hatch ? 2 : 0, colorref & 0xFFFF, colorref >> 16, hatch.value_or(0)};
    }
    Select(Object(kCreateBrushIndirect, words), brush_);
  }

  void Select(std::int64_t slot, std::optional<std::int64_t>& selected) {
    if (selected == slot) return;
    selected = slot;
    records_.Add(kSelectObject, {slot});
  }

  void Points(Record function, const QPolygonF& points) {
    if (points.size() < 2) return;
    std::vector<std::int64_t> words = {points.size()};
    for (const QPointF& p : points) {
      words.push_back(Logical(p.x()));
      words.push_back(Logical(p.y()));
    }
    records_.Add(function, words);
  }

  void Polygons(const QList<QPolygonF>& figures) {
    std::vector<std::int64_t> counts;
    std::vector<std::int64_t> points;
    for (const QPolygonF& figure : figures) {
      if (figure.size() < 3) continue;
      counts.push_back(figure.size());
      for (const QPointF& p : figure) {
        points.push_back(Logical(p.x()));
        points.push_back(Logical(p.y()));
      }
    }
    if (counts.empty()) return;
    std::vector<std::int64_t> words = {static_cast<std::int64_t>(counts.size())};
    words.insert(words.end(), counts.begin(), counts.end());
    words.insert(words.end(), points.begin(), points.end());
    records_.Add(kPolyPolygon, words);
  }

  WmfRecords& records_;
  double units_;
  std::map<std::pair<Record, std::vector<std::int64_t>>, std::int64_t> objects_;
  // The painter's clip (device) the records were last brought up to; the clip that cuts the
  // shapes, when it is no rectangle; whether a state is saved around the file's clip.
  std::optional<QPainterPath> clip_;
  std::optional<QPainterPath> cut_;
  bool saved_ = false;
  std::optional<std::int64_t> pen_;
  std::optional<std::int64_t> brush_;
  int fill_mode_ = 1;
};

}  // namespace

std::vector<std::uint8_t> WmfFromRecording(const gdi::RecordedPicture& picture) {
  const int width = std::max(1, picture.Width());
  const int height = std::max(1, picture.Height());
  // Sixteen logical units a pixel where 16-bit coordinates reach that far, and always a whole
  // number of units an inch.
  const double units =
      std::max(1.0, std::floor(96 * std::min(16.0, 32767.0 / std::max(width, height)))) / 96;
  WmfRecords records;
  records.Add(kSetWindowOrg, {0, 0});
  const std::int64_t right = std::llround(width * units);
  const std::int64_t bottom = std::llround(height * units);
  records.Add(kSetWindowExt, {bottom, right});
  WmfEngine engine(records, units);
  {
    ShapePaintDevice device(engine, QSize(width, height));
    QPainter painter(&device);
    if (!picture.Empty()) picture.DrawInto(painter, QRectF(0, 0, width, height));
  }
  return records.Finish(right, bottom, std::llround(96 * units), engine.Objects());
}

}  // namespace platform::image
