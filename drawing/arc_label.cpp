/*
 * Places a text along a nearly straight stretch of a line part and draws it there. GisArcLabelDraw
 * sets the font first, because the measured text size drives the search. FindPlacement then walks
 * the part vertex by vertex with the arc_label helpers and returns a W by H box as two long edges,
 * p1-p2 and q1-q2. The drawing steps turn that box into a corner and an angle for the canvas.
 */
#include "drawing/arc_label.h"

#include <array>
#include <utility>

#include "drawing/arc_label_geometry.h"
#include "drawing/gis_brush.h"
#include "drawing/gis_pen.h"
#include "foundation/color_non_zero.h"
#include "foundation/colour.h"

namespace {

using namespace arc_label;

// Drawn as a single line.
constexpr int kSingleLineCode = 4;
constexpr TPoint kMeasuringBox{1000, 1000};

// Both edges run in reading direction. With `flip` set that is against the part's own direction,
// and p1-p2 is the top edge of the text instead of the bottom one.
struct Placement {
  TPoint p1;
  TPoint p2;
  TPoint q1;
  TPoint q2;
  bool flip = false;
};

// The search along the part for a free, nearly straight stretch; false when there is none.
bool FindPlacement(const TGIS_ArcLabelSource& src, int W, int H, Placement& out) {
  const std::span<const TPoint> points = src.Points;
  const long long len = PartLength(points);
  // Starts a quarter of the spare length in: len 500 and W 100 give 200 * 2 / 4 = 100.
  long long s = ((len - W) / 2) * 2 / 4;
  if (s < 0) s = 0;
  const long long maxLen = len - s;
  int i = SegmentAt(points, s);
  if (i < 0) return false;
  int w = W;
  const bool flow = (src.Position & kArcLabelPositionFlow) != 0;
  for (;;) {
    TPoint p1;
    TPoint p2;
    const int f = FindChord(points, i, w, maxLen, p1, p2);
    if (f < 0) {
      if (!flow) return false;
      // Flow retries the same vertex with a chord one pixel shorter. The shorter w stays for later
      // vertices, and its countdown also ends the search once i has passed the last vertex.
      --w;
      if (w <= 1) return false;
      continue;
    }
    ++i;
    if (f > H / 3) continue;
    if ((src.Position & kArcLabelPositionMiddleCenter) != 0) {
      ShiftPair(p1, p2, (-H) / 2);
    } else {
      // The largest deviation plus half the line's width keeps the text clear of any bulge towards
      // it.
      ShiftPair(p1, p2, f + src.LineGap);
    }
    const bool flip = p1.X > p2.X || (p1.X == p2.X && p1.Y >= p2.Y);
    if (flip) std::swap(p1, p2);
    const int d = PointDistance(p1, p2);
    // After flow has shortened the chord this offset can be negative: d 80 and W 100 give -10, so
    // the text overhangs both ends equally.
    p1 = PointAlong(p1, p2, (d - W) / 2);
    p2 = PointAlong(p1, p2, W);
    TPoint q1 = p1;
    TPoint q2 = p2;
    ShiftPair(q1, q2, flip ? -H : H);
    if (src.Allocator) {
      if (src.Labels == nullptr || !src.ScreenToMap ||
          !src.Labels->AllocateEx(src.ScreenToMap(p1), src.ScreenToMap(p2), src.ScreenToMap(q1),
                                  src.ScreenToMap(q2), src.LayerCode, src.Uid)) {
        continue;
      }
    }
    out = Placement{p1, p2, q1, q2, flip};
    return true;
  }
}

}  // namespace

bool GisArcLabelDraw(const TGIS_ArcLabelSource& _source, const std::string& _label) {
  if (_label.empty() || _source.Points.empty() || _source.Canvas == nullptr ||
      _source.Labels == nullptr) {
    return false;
  }
  TGIS_GDI& canvas = *_source.Canvas;
  if (_source.Font != nullptr) canvas.Font()->Assign(*_source.Font);
  canvas.Font()->SetCharset(_source.Charset);
  canvas.Font()->SetColor(GisColorNonZero(canvas.Font()->Color()));
  const TColor font_color = canvas.Font()->Color();
  const TColor c = _source.Color;
  canvas.SetFillBrush(c, _source.Bitmap, _source.Pattern);
  canvas.SetOutlinePen(_source.OutlineColor, _source.OutlineStyle, _source.OutlineBitmap,
                       _source.OutlinePattern, _source.OutlineWidth);

  const TPoint size =
      _source.Labels->TextExtent(canvas, _label, kMeasuringBox, gisLabelAlignmentSingle);
  const int W = size.X;
  const int H = size.Y;
  if (W <= 0 || H <= 0) return false;

  Placement place;
  if (!FindPlacement(_source, W, H, place)) return false;

  const TPoint origin = place.flip ? place.p1 : place.q1;
  TRect r{origin.X, origin.Y, origin.X + W, origin.Y + H};
  const double a = TextAngle(place.p1, place.p2);
  TRect b = r;
  if (a != 0) {
    canvas.SetTransformation(a, r.Left, r.Top);
    const TPoint turned =
        _source.Labels->TextExtent(canvas, _label, kMeasuringBox, gisLabelAlignmentSingle);
    r = TRect{r.Left, r.Top, r.Left + turned.X, r.Top + turned.Y};
    // A turned box is measured from its own corner, as the transformation already carries the
    // origin; a level one keeps screen coordinates.
    b = TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top};
  }
  if (_source.Pattern == bsSolid) {
    // An outline 4 wide gives h = 2, so the box reaches 5 pixels past the text sideways and 3
    // above and below.
    const int h = _source.OutlineWidth / 2;
    const std::array<TPoint, 4> box = {
        TPoint{b.Left - h - 3, b.Top - h - 1}, TPoint{b.Right + h + 3, b.Top - h - 1},
        TPoint{b.Right + h + 3, b.Bottom + h + 1}, TPoint{b.Left - h - 3, b.Bottom + h + 1}};
    canvas.Polygon(box);
  }
  if (a != 0) canvas.ResetTransformation();
  canvas.Brush()->SetStyle(bsClear);
  canvas.Pen()->SetColor(c);
  const bool halo = _source.Pattern == bsClear && _source.Bitmap == nullptr &&
                    GisColorToRGB(c) != GisColorToRGB(font_color);
  canvas.DrawText(_label, b, kSingleLineCode, a, TPoint{r.Left, r.Top}, halo, true);
  return true;
}
