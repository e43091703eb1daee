#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/gdi/graphic.h"
#include "platform/gdi/logical_objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/screen_geometry.h"

namespace platform::gdi {

// Background modes and text-alignment flags.
enum BackgroundMode : int { kTransparent = 1, kOpaque = 2 };
enum TextAlignFlags : std::uint32_t {
  kTaLeft = 0,
  kTaRight = 2,
  kTaCenter = 6,
  kTaTop = 0,
  kTaBottom = 8,
  kTaBaseline = 24,
  kTaRtlReading = 0x100
};
// How pictures are stretched: by keeping whole source pixels (black-on-white, white-on-black,
// colour-on-colour), or by averaging them (halftone).
enum StretchBltMode : int {
  kBlackOnWhite = 1,
  kWhiteOnBlack = 2,
  kColorOnColor = 3,
  kHalftone = 4
};
// Kinds of context, as object-type queries report them.
enum ContextType : int { kPageContext = 3, kMemoryContext = 10, kEnhancedMetafileContext = 12 };

struct TextMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  char16_t break_char = u' ';
  bool true_type = false;
};

// A canvas state machine over an image or a recording picture. Drawing is aliased and follows
// the integer pixel rules of the platform the engine was shaped by: a filled rectangle covers
// Left..Right-1, a line leaves out its last pixel, a rectangle outlined with a one-pixel pen
// inks Left..Right-1. The pen mix applies through raster operations on image targets. The clip
// region is kept in device pixels; the world transform applies to what is drawn, not to the clip.
class DeviceContext {
 public:
  explicit DeviceContext(std::shared_ptr<QImage> image);
  DeviceContext(std::shared_ptr<QPicture> picture, QSize frame);
  // On a page whose painter the caller keeps open while the context draws: text, pictures and
  // plain copies only, since a page has no pixels to mix with.
  DeviceContext(QPainter* page, QSize frame);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  ContextType Type() const {
    if (picture_) return kEnhancedMetafileContext;
    return page_ ? kPageContext : kMemoryContext;
  }
  // The image drawn into; nullptr on a recording context.
  QImage* Image() const { return image_.get(); }
  const std::shared_ptr<QImage>& SharedImage() const { return image_; }
  const std::shared_ptr<QPicture>& SharedPicture() const { return picture_; }
  // The painter of a page context; nullptr on the other kinds.
  QPainter* Page() const { return page_; }
  QSize TargetSize() const;
  // Ends the recording of a picture context; later drawing is not recorded.
  void FinishRecording();

  // State.
  TPoint CurrentPosition() const { return position_; }
  void MoveTo(int x, int y) { position_ = {x, y}; }
  int SetRop2(int rop2);
  int Rop2() const { return rop2_; }
  int SetBkMode(int mode);
  int BkMode() const { return bk_mode_; }
  std::uint32_t SetBkColor(std::uint32_t colorref);
  std::uint32_t BkColor() const { return bk_color_; }
  std::uint32_t SetTextColor(std::uint32_t colorref);
  std::uint32_t TextColor() const { return text_color_; }
  std::uint32_t SetTextAlign(std::uint32_t flags);
  std::uint32_t TextAlign() const { return text_align_; }
  int SetPolyFillMode(int mode);
  int PolyFillMode() const { return fill_mode_; }
  TPoint SetBrushOrg(TPoint origin);
  TPoint BrushOrg() const { return brush_org_; }
  // Applies to DrawImage and DrawGraphic; a recording keeps the smoothing for its playback.
  int SetStretchBltMode(int mode);
  int StretchBltMode() const { return stretch_mode_; }

  HPEN SelectPen(HPEN pen);
  HBRUSH SelectBrush(HBRUSH brush);
  HFONT SelectFont(HFONT font);
  const HPEN& CurrentPen() const { return pen_; }
  const HBRUSH& CurrentBrush() const { return brush_; }
  const HFONT& CurrentFont() const { return font_; }

  void SetWorldTransform(const QTransform& transform) { transform_ = transform; }
  const QTransform& WorldTransform() const { return transform_; }

  // Clipping. Each answers the type of the resulting clip region.
  int SelectClipRegion(const Region* region);
  int IntersectClipRect(const TRect& rect);
  // The bounds of the clip, or of the whole target when there is none.
  int ClipBox(TRect& rect) const;
  const std::optional<Region>& ClipRegion() const { return clip_; }

  // Lines and areas with the selected pen and brush. While a path is open they are recorded
  // into the path instead.
  void LineTo(int x, int y);
  // Parts follow one another in `points`, `counts` giving their sizes; a list whose counts are
  // negative or run past the points draws nothing.
  void Polyline(std::span<const TPoint> points);
  void PolyPolyline(std::span<const TPoint> points, std::span<const int> counts);
  void Polygon(std::span<const TPoint> points);
  // Points in `unit`ths of a pixel. The aliased painter fills the pixels whose centres lie inside
  // the figure (to some hundred-thousandths of its size; a centre on an edge goes either way),
  // so corners between pixels keep the figure's shape and a figure of no area fills nothing.
  void PolyPolygon(std::span<const TPoint> points, std::span<const int> counts, int unit = 1);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void Pie(const QRectF& box, double start_degrees, double sweep_degrees);
  void FillRect(const TRect& rect, const BrushObject& brush);
  void FrameRect(const TRect& rect, const BrushObject& brush);
  void FillRegion(const Region& region, const BrushObject& brush);

  // Text in the selected font and text colour, placed by the alignment flags; with an opaque
  // background the text box is filled with the background colour first.
  void TextOut(int x, int y, const std::string& text);
  void TextOutClipped(int x, int y, const TRect& clip, const std::string& text);
  TSize TextExtent(const std::string& text) const;
  TextMetrics GetTextMetrics() const;

  // Paths.
  void BeginPath();
  void EndPath() { path_open_ = false; }
  void AbortPath();
  bool HasPath() const { return path_.has_value(); }
  const QPainterPath* Path() const { return path_ ? &*path_ : nullptr; }
  bool StrokePath();
  bool FillPath();
  bool WidenPath();
  // Turns the path into a region under the present fill mode and uses the path up.
  std::optional<Region> PathToRegion();

  // Pictures and pixels, stretched into `dest`.
  void DrawImage(const TRect& dest, const QImage& image, const QRect& source);
  void DrawGraphic(const TRect& dest, const Graphic& graphic);

  // What a caller sets up on a painter beyond this context's own state: render hints, a clip in
  // device pixels and a transform applied after the context's.
  struct PainterSetup {
    bool antialias = false;
    bool text_antialias = true;
    bool smooth_pixmaps = false;
    std::optional<QPainterPath> clip;
    QTransform transform;
    friend bool operator==(const PainterSetup&, const PainterSetup&) = default;
  };
  static void Apply(const PainterSetup& setup, QPainter& painter);

  // Runs `paint` with a painter set up with this context's clip, transform and mix; nothing
  // runs when the mix draws nothing or there is no target.
  void Paint(const std::function<void(QPainter&)>& paint, bool apply_rop = true);
  // Paint for a shape: `paint` sets nothing but pen, brush and font before it draws, on a
  // painter also set up with `extra` when given. Within a batch, shapes that need the same
  // set-up share it instead of each saving and restoring the painter's state.
  void PaintShape(const std::function<void(QPainter&)>& paint, const PainterSetup* extra = nullptr,
                  bool apply_rop = true);

  // From BeginBatch to the matching EndBatch the calls on an image target share one painter
  // instead of opening one each, which costs more than drawing a symbol-sized shape. Nothing
  // else may paint on the image meanwhile. Brackets nest; the other targets already draw
  // through one painter.
  void BeginBatch();
  void EndBatch();

  // Shapes drawn once into a picture of their own, to be put again and again moved by whole
  // pixels: a symbol drawn many times at one size and angle.
  struct Stamp {
    // Transparent where the shapes left the pixels alone.
    QImage image;
    // Where the image's top-left pixel goes on the target when the stamp is put unmoved.
    QPoint origin;
  };
  // Runs `draw` onto a transparent picture of the target's pixels within `bounds` instead of the
  // target, unclipped, and gives the picture cut to what `draw` painted; none, and nothing run,
  // where a picture would not hold the same pixels (no image target, a world transform, an open
  // path, a mix other than copying when `apply_rop`) or would be too large.
  std::optional<Stamp> CaptureStamp(const QRect& bounds, const std::function<void()>& draw,
                                    bool apply_rop);
  // Whether the stamp put now moved by `by` gives the pixels its shapes would: as CaptureStamp
  // asks, and with a pixel to spare on every side within the target, at whose edges the shapes
  // would be cut off by other rules than the picture.
  bool TakesStamp(const Stamp& stamp, QPoint by, bool apply_rop) const;
  // Puts the stamp moved by `by` on a painter of this context's PaintShape.
  static void PaintStamp(QPainter& painter, const Stamp& stamp, QPoint by);

 private:
  bool Recording() const { return path_open_ && path_.has_value(); }
  // Whether a stamp would hold the pixels of shapes drawn now.
  bool KeepsStamps(bool apply_rop) const;
  // The composition of the mix, or none when the mix draws nothing.
  std::optional<QPainter::CompositionMode> Mix(bool apply_rop) const;
  // Sets the painter up with the clip, transform and mix.
  void SetUp(QPainter& painter, QPainter::CompositionMode mode) const;
  QPainterPath Transformed(const QPainterPath& path) const { return transform_.map(path); }
  QPen CurrentQPen() const;
  QBrush CurrentQBrush() const;
  void FillShape(const QPainterPath& path, const QBrush& brush);
  // The filling of FillShape on a painter already set up.
  void FillOn(QPainter& painter, const QPainterPath& path, const QBrush& brush) const;
  // Draws lines with `draw` in `pen`, the current pen: a dashed or dotted cosmetic pen, while the
  // background is opaque, first draws them whole in the background colour, which then shows in
  // its gaps.
  void LinesOn(QPainter& painter, const QPen& pen,
               const std::function<void(QPainter&)>& draw) const;
  void StrokeShape(const QPainterPath& path);
  // The path filled with the current brush, then outlined with the current pen.
  void FillAndStrokeShape(const QPainterPath& path);
  void OutlineRectangle(const QRect& rect);

  std::shared_ptr<QImage> image_;
  std::shared_ptr<QPicture> picture_;
  QSize frame_;
  std::unique_ptr<QPainter> recorder_;
  QPainter* page_ = nullptr;

  TPoint position_{};
  int rop2_ = 13;
  int bk_mode_ = kOpaque;
  std::uint32_t bk_color_ = 0xFFFFFF;
  std::uint32_t text_color_ = 0;
  std::uint32_t text_align_ = 0;
  int fill_mode_ = kAlternate;
  int stretch_mode_ = kBlackOnWhite;
  TPoint brush_org_{};
  HPEN pen_;
  HBRUSH brush_;
  HFONT font_;
  QTransform transform_;
  std::optional<Region> clip_;
  std::optional<QPainterPath> path_;
  bool path_open_ = false;
  // Last, so that its painter ends before the image goes.
  struct Batch;
  std::unique_ptr<Batch> batch_;
};

}  // namespace platform::gdi
