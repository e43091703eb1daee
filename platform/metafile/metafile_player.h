#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/gdi/logical_objects.h"

namespace platform::image {

// Mapping modes of a metafile's page.
enum MetafileMapMode : int {
  kMmText = 1,
  kMmLoMetric = 2,
  kMmHiMetric = 3,
  kMmLoEnglish = 4,
  kMmHiEnglish = 5,
  kMmTwips = 6,
  kMmIsotropic = 7,
  kMmAnisotropic = 8
};

// Ways a new clip combines with the present one.
enum ClipCombine : int { kClipAnd = 1, kClipOr = 2, kClipXor = 3, kClipDiff = 4, kClipCopy = 5 };

// The style a plain pen (of a pen record, not an extended one) of `width` draws with. One wider
// than a pixel draws like a geometric pen, its end and join from the style, and solid whatever
// its dash style: only one-pixel plain pens are dashed.
int PlainPenStyle(int style, int width);

struct MetafileBrush {
  QBrush brush;  // Qt::NoBrush for the null brush
  bool hatched = false;
};

// A region of the 16-bit format: rectangles in logical units. Selected, it becomes the clip.
struct MetafileRegion {
  std::vector<QRectF> rects;
};

// An object the player keeps no use for (a palette): it only holds its slot.
struct HeldObject {};

// Objects a metafile creates and selects; monostate marks a free slot.
using MetafileObject = std::variant<std::monostate, gdi::PenObject, MetafileBrush,
                                    gdi::FontObject, MetafileRegion, HeldObject>;

// Plays the drawing calls of a metafile, in the file's logical units, onto a painter that records
// the picture in its own pixels. The device state (objects, colours, modes, page and world
// mapping, clip, current position, path) is kept here; the record readers only decode records.
// Geometry that cannot be mapped (an unmappable transform, a coordinate that is not finite) is
// left out instead of drawn.
class MetafilePlayer {
 public:
  // `device_to_picture` maps the file's device units onto the picture's pixels, of which there
  // are `picture_size`; `device_per_mm` is the reference device's resolution, which the metric
  // mapping modes use.
  MetafilePlayer(QPainter& painter, const QTransform& device_to_picture, QSizeF device_per_mm,
                 QSizeF picture_size);
  ~MetafilePlayer();
  MetafilePlayer(const MetafilePlayer&) = delete;
  MetafilePlayer& operator=(const MetafilePlayer&) = delete;

  // Whether the recording holds as many drawing calls, or as much painted area, as one picture
  // may: the readers then stop playing, so that a file of millions of tiny shapes, or of large
  // ones, cannot take unbounded memory or time. Recording and replaying a shape costs some
  // twenty microseconds, so 50,000 shapes take about a second. Shapes gathered into a path
  // count as shapes. Each cap below bounds one kind of work to about half a second; a picture
  // asking for several kinds is full once it has spent one and a half caps' worth together.
  bool Full() const {
    return painted_ >= kMaxPaintedShapes || painted_area_ >= kMaxPaintedArea ||
           outline_ >= kMaxOutline || Spent() >= kMaxSpent;
  }
  static constexpr double kMaxSpent = 1.5;
  static constexpr std::uint64_t kMaxPaintedShapes = 50000;
  // Picture pixels that the boxes of the areas and pictures drawn may cover together (each box
  // within the picture), with the lines drawn: filling costs time by area, about 300 million
  // pixels a second, and 50,000 shapes each as large as the picture would take minutes. Eight
  // pictures of the largest size. A line costs more a pixel than an area: a pixel of a thin
  // line's length counts as kThinLinePixel pixels of area, one of a wider line's as
  // kWideLinePixel and its width; a shape filled and outlined counts the larger of the two. An
  // area that alone costs more than the cap is not drawn; a line is drawn as far as the cap goes.
  static constexpr double kMaxPaintedArea = 8.0 * 16 * 1024 * 1024;
  static constexpr double kThinLinePixel = 4;
  static constexpr double kWideLinePixel = 30;
  // A pattern brush is recorded and replayed with all its pixels whenever a shape's brush
  // changes to it (some 7 ns a pixel), each pixel counting as this many pixels of area.
  static constexpr double kPatternPixel = 4;
  // Picture pixels of outline (areas' edges, lines' length, curves by their control points)
  // that the shapes drawn may have together: every pixel an edge crosses costs the rasterizer,
  // some 50 ns where edges crowd, whatever the area. An area whose outline alone passes this is
  // not drawn; a line is drawn as far as it goes.
  static constexpr double kMaxOutline = 8.0 * 1024 * 1024;
  // Smoothing an edge costs up to a few microseconds a pixel of outline where edges crowd,
  // against a hundredth of that for a plain edge: the outlines of a picture (areas' edges, lines'
  // length times two) are smoothed up to this many picture pixels together, and the shapes past
  // them are drawn with plain edges, which cost little beside the other caps' work. A picture of
  // thousands of crossing lines then draws in a tenth of a second, not a minute.
  static constexpr double kMaxSmoothOutline = 128.0 * 1024;
  // Dashes a picture's lines may be cut into: each becomes a little area of its own when the
  // picture is drawn. Lines past them are drawn solid; dashes shorter than a pixel, which no eye
  // tells from a lighter line, are drawn solid too.
  static constexpr double kMaxDashes = 100000;
  // Work the clip may take, in pairs of path elements: a boolean operation on paths of n
  // elements together costs about n squared nanoseconds (a clip of 5,000 elements takes 25 ms
  // a rectangle cut out of it), and every setting of the clip is recorded and replayed whole,
  // which counts a thousand pairs an element. Clip records past this are skipped; shapes whose
  // clip could not be set are skipped too.
  static constexpr double kMaxClipWork = 256.0 * 1024 * 1024;
  // Elements one path may gather: filling a path costs memory by its elements, and a path of
  // 40,000 ellipses (520,000 elements) takes some 200 MB to fill. Shapes past them are left
  // out of the path.
  static constexpr int kMaxPathElements = 200000;
  // Bitmap pixels the records' bitmaps may decode to together, one picture of the largest size:
  // a run-length coded bitmap of a few bytes may stand for 64 million pixels. Bitmaps past them
  // are skipped.
  static constexpr double kMaxBitmapPixels = 64.0 * 1024 * 1024;

  // Caps a picture reaches: it is then drawn only in part or simplified.
  enum Cap : unsigned {
    kCapShapes = 1,
    kCapPaintedArea = 2,
    kCapText = 4,
    kCapDashes = 8,
    kCapClip = 16,
    kCapBitmapPixels = 32,
    kCapSpent = 64,
    kCapOutline = 128,
  };
  // The caps reached so far (Cap bits), Full()'s included.
  unsigned CapsReached() const;
  // Their names, for a message: "shapes", "painted area", "outlines", "text", "dashes", "clip",
  // "bitmap pixels", "all costs together", comma-separated.
  static std::string CapNames(unsigned caps);
  // Whether a cap cut short or simplified the records played since the last call.
  bool TakeCapped() {
    const bool capped = capped_;
    capped_ = false;
    return capped;
  }
  // Counts a bitmap of `width` x `height` pixels about to be decoded; false, and the cap marked
  // reached, when it would pass the bitmap pixels a picture may decode.
  bool AdmitBitmap(std::int64_t width, std::int64_t height);
  // A record's DIB (its header with masks and colour table, and its rows) decoded within the
  // bitmap cap: a null image when the cap leaves it out or it cannot be read; `damaged` is set
  // when its header and rows do not make the picture it declares.
  QImage DecodeAdmittedDib(std::span<const std::uint8_t> header,
                           std::span<const std::uint8_t> bits, bool& damaged);

  // Page mapping.
  void SetMapMode(int mode);
  void SetWindowOrg(QPointF org);
  void SetWindowExt(QSizeF ext);
  void SetViewportOrg(QPointF org);
  void SetViewportExt(QSizeF ext);
  void OffsetWindowOrg(QPointF by);
  void OffsetViewportOrg(QPointF by);
  void ScaleWindowExt(double x_num, double x_den, double y_num, double y_den);
  void ScaleViewportExt(double x_num, double x_den, double y_num, double y_den);
  // 1 identity, 2 left multiply, 3 right multiply, 4 set; false for another mode.
  bool ModifyWorldTransform(const QTransform& xform, int mode);
  const QTransform& WorldTransform() const { return state_.world; }

  // Attributes.
  void SetBkMode(int mode) { state_.bk_mode = mode; }
  void SetBkColor(std::uint32_t colorref) { state_.bk_color = colorref & 0xFFFFFF; }
  void SetTextColor(std::uint32_t colorref) { state_.text_color = colorref & 0xFFFFFF; }
  void SetTextAlign(std::uint32_t flags) { state_.text_align = flags; }
  void SetPolyFillMode(int mode) { state_.fill_mode = mode; }
  void SetRop2(int rop2) { state_.rop2 = rop2; }
  void SetArcDirection(int direction) { state_.arc_clockwise = direction == 2; }
  void SetMiterLimit(double limit) { state_.miter_limit = limit; }

  // Objects. The table holds the slots the file's header declares (up to a cap); an index past
  // them is refused (false), as damage the readers count.
  bool SetObjectTableSize(std::size_t size);
  std::size_t ObjectTableSize() const { return objects_.size(); }
  // Whether the slot holds no object (none created there, or the one there deleted).
  bool ObjectSlotFree(std::size_t index) const {
    return index >= objects_.size() || std::holds_alternative<std::monostate>(objects_[index]);
  }
  bool CreateObject(std::size_t index, MetafileObject object);
  // The lowest free slot, as the 16-bit format fills its table; none when full. Found in
  // logarithmic time, so that a file creating objects in a large full table costs no more than
  // one creating them in a small one.
  std::optional<std::size_t> FreeSlot();
  bool SelectObject(std::size_t index);
  // Stock objects by their number (white brush 0 .. default GUI font 17).
  bool SelectStockObject(std::uint32_t number);
  void DeleteObject(std::size_t index);

  // State stack: a negative `which` counts back from the top. A save past the stack's depth cap
  // is only counted, so that restores stay balanced, and answers false: no drawing nests so
  // deep, and a file of thousands of saves never restored is damaged.
  bool SaveDC();
  bool RestoreDC(int which);

  // Lines and areas.
  void MoveTo(QPointF point);
  void LineTo(QPointF point);
  void Polyline(std::span<const QPointF> points);
  void PolylineTo(std::span<const QPointF> points);
  void PolyPolyline(std::span<const QPointF> points, std::span<const std::uint32_t> counts);
  void Polygon(std::span<const QPointF> points);
  void PolyPolygon(std::span<const QPointF> points, std::span<const std::uint32_t> counts);
  // Points after the first in threes: two control points and an end point.
  void PolyBezier(std::span<const QPointF> points);
  void PolyBezierTo(std::span<const QPointF> points);
  // Types per point: 6 move, 2 line, 4 Bézier, each possibly with 1 (close figure).
  void PolyDraw(std::span<const QPointF> points, std::span<const std::uint8_t> types);
  void Rectangle(const QRectF& box);
  void RoundRect(const QRectF& box, QSizeF corner);
  void Ellipse(const QRectF& box);
  enum class ArcKind { Arc, ArcTo, Chord, Pie };
  void Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
  void AngleArc(QPointF center, double radius, double start_degrees, double sweep_degrees);
  void SetPixel(QPointF point, std::uint32_t colorref);

  // Paths.
  void BeginPath();
  void EndPath() { path_open_ = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath(int combine);

  // Clipping. Regions come in device units as rectangles.
  void IntersectClipRect(const QRectF& rect);
  void ExcludeClipRect(const QRectF& rect);
  void OffsetClip(QPointF by);
  void SelectClipRegion(std::span<const QRectF> device_rects, int combine);
  // The region object of the table as the clip; false when the slot holds no region.
  bool SelectClipRegionObject(std::size_t index);
  void ClearClip();
  // Fills device rectangles with a brush of the table (FILLRGN).
  bool FillDeviceRegion(std::span<const QRectF> device_rects, std::size_t brush_index);

  // Text placed at `reference` by the alignment; `advances` (logical units, may be empty) space
  // the characters. Options: 2 opaque box, 4 clipped to `box`. False, and nothing drawn, once
  // the picture holds as much text as one may.
  bool Text(QPointF reference, const std::u16string& text, std::uint32_t options,
            const std::optional<QRectF>& box, std::span<const double> advances);

  // Pixels stretched into `dest` (logical units) under a ternary raster operation. False when the
  // operation is not one that is drawn.
  bool Blit(const QRectF& dest, const QImage* image, const QRectF& source, std::uint32_t rop);
  // Pixels with their alpha blended into `dest`, scaled by `constant_alpha` (0..255).
  void AlphaBlend(const QRectF& dest, const QImage& image, const QRectF& source, int constant_alpha,
                  bool source_alpha);

 private:
  struct State {
    gdi::PenObject pen;
    MetafileBrush brush;
    gdi::FontObject font;
    std::uint32_t text_color = 0;
    std::uint32_t bk_color = 0xFFFFFF;
    int bk_mode = 2;
    std::uint32_t text_align = 0;
    int fill_mode = 1;
    int rop2 = 13;
    int map_mode = kMmText;
    QPointF window_org;
    QSizeF window_ext{1, 1};
    QPointF viewport_org;
    QSizeF viewport_ext{1, 1};
    QTransform world;
    QPointF position;
    bool arc_clockwise = false;
    double miter_limit = 10;
    std::optional<QPainterPath> clip;  // picture pixels; none: not clipped
  };

  QTransform PageTransform() const;
  // Logical units to picture pixels.
  QTransform ToPicture() const { return state_.world * PageTransform() * device_to_picture_; }
  // The painter readied for drawing with this state (clip, transform, mix); false when the
  // mix draws nothing or the mapping is unusable.
  bool Ready();
  // False, and nothing applied, when the clip cap does not admit the clip.
  bool ApplyClip();
  void SetClip(std::optional<QPainterPath> clip);
  void CombineClip(const QPainterPath& area, int combine);
  QPen Pen() const;
  // Fills and outlines a closed shape, or records it while a path is open.
  void Shape(const QPainterPath& logical, bool fill, bool stroke);
  void AppendToPath(const QPainterPath& logical, bool continues);
  QPainterPath ArcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end) const;
  // `brush` as it paints with the painter's present transform (a pattern in device pixels).
  QBrush PictureBrush(const QBrush& brush) const;
  void FillPicturePath(const QPainterPath& picture_path, const QBrush& brush, bool hatched);
  // The painted area that recording `brush` once counts for its pattern's pixels.
  static double PatternCost(const QBrush& brush);
  // The picture pixels that `logical_box` covers, and counting them.
  double PictureArea(const QRectF& logical_box) const;
  void CountArea(const QRectF& logical_box);
  // Marks `cap` reached and the present record cut short or simplified by it.
  void Capped(Cap cap);
  // The shares of their caps that the kinds of work done so far have spent, summed.
  double Spent() const;
  // Whether `more` of the cap `most` fits beside `spent` of it and the picture's other work;
  // otherwise `cap`, or the cap on all costs together, is marked reached.
  bool Admit(double spent, double more, double most, Cap cap);
  // Counts `pairs` of path elements of clip work; false, and the clip cap marked, when they
  // would pass the cap.
  bool AdmitClipWork(double pairs);
  // Fills (with the brush) and outlines (with the pen) `path` in the painter's present units.
  void FillAndStroke(const QPainterPath& path, bool fill, bool stroke);
  void PaintPath(bool fill, bool stroke);

  QPainter& painter_;
  QTransform device_to_picture_;
  QSizeF device_per_mm_;
  State state_;
  std::vector<State> saved_;
  // Saves past the stack's cap: restores undo these first, so a deep file stays balanced.
  std::size_t overflow_saves_ = 0;
  std::vector<MetafileObject> objects_;
  // Slots freed below `never_used_`, lowest first (some may have been taken again since); the
  // slots from `never_used_` on were never taken.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> freed_;
  std::size_t never_used_ = 0;
  QPainterPath path_;  // picture pixels
  bool has_path_ = false;
  bool path_open_ = false;
  bool clip_applied_ = false;
  QRectF picture_rect_;
  std::uint64_t painted_ = 0;
  double painted_area_ = 0;
  std::uint64_t text_units_ = 0;
  double outline_ = 0;
  double smooth_outline_ = 0;
  double dashes_ = 0;
  double clip_work_ = 0;
  double bitmap_pixels_ = 0;
  unsigned caps_ = 0;
  bool capped_ = false;
  bool smooth_ = true;  // what the painter was last told
  // What the painter was last given, so that unchanged state is not recorded again.
  std::optional<QTransform> painter_transform_;
  QPainter::CompositionMode painter_mode_ = QPainter::CompositionMode_SourceOver;
};

}  // namespace platform::image
