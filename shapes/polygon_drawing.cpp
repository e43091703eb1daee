/*
 * Paints a polygon: its fill, its outline and, when selected, its highlight. Draw of the shape
 * picks the geometry to draw and borrows the buffers, then PolygonPainter prepares the rings in
 * pixels, chooses one of four fills and adds the outline. The picture, hatch and symbol fills turn
 * the rings into a clip region, cover a rectangle with tiles and then draw the outline apart; the
 * plain fill paints rings and outline through RingRoutine. The passes share the buffered rings and
 * the canvas state, so each one puts back the clip or modes that the next relies on.
 */
#include <cmath>
#include <cstdint>
#include <memory>

#include "drawing/gdiplus_device.h"
#include "drawing/gis_bitmap.h"
#include "drawing/gis_brush.h"
#include "drawing/gis_pen.h"
#include "foundation/silent_abort.h"
#include "shapes/draw_context.h"
#include "shapes/line_symbol_drawing.h"
#include "shapes/shape_polygon.h"
#include "styling/params_area.h"
#include "styling/symbol_abstract.h"
#include "viewer/viewer.h"

namespace {

// The antialiased device builds its fill region from at most this many rings (the count is
// checked after each ring is added).
constexpr int kMaxRegionRingIndex = 5000;

int Round(double _value) { return shapes::SaturatedPixel(std::nearbyint(_value)); }
int Trunc(double _value) { return shapes::SaturatedPixel(std::trunc(_value)); }
// Where `_position` falls within its cell of `_cell` pixels.
double CellOffset(double _position, int _cell) {
  // Truncation goes toward zero, so a negative position gives an offset of zero or below: with
  // cells of 8, 13 gives 5 and -13 gives -5.
  return _position - std::trunc(_position / _cell) * _cell;
}

// The pen values an outline is drawn with.
struct OutlineValues {
  TColor color = 0;
  TPenStyle style = psSolid;
  const TGIS_Bitmap* bitmap = nullptr;
  TBrushStyle pattern = bsSolid;
};

// One polygon's drawing: the buffered rings of its drawing copy and the style of the shape.
class PolygonPainter {
 public:
  // The painter keeps references to everything passed in, so the shape, its copy, the canvas and
  // the buffers must all outlive it.
  PolygonPainter(const TGIS_ShapePolygon& _shape, const TGIS_Shape& _copy, TGIS_Viewer& _viewer,
                 TGIS_GDI& _canvas, shapes::DrawBuffers& _buffers)
      : shape(_shape),
        copy(_copy),
        viewer(_viewer),
        canvas(_canvas),
        buffers(_buffers),
        area(const_cast<TGIS_ShapePolygon&>(_shape).Params().Area()),
        mapping(shapes::ScreenMappingOf(_viewer)) {}

  void Draw() {
    // Taken before anything changes the clipping, because the fills return to this rectangle after
    // using a clip region.
    clip = canvas.ClipRect();
    if (viewer.Zoom() <= 0) throw EAbort();
    buffers.points.resize(static_cast<std::size_t>(copy.GetNumPoints()));
    buffers.parts.resize(static_cast<std::size_t>(copy.GetNumParts()));
    buffers.holes.resize(static_cast<std::size_t>(copy.GetNumParts()));
    prepared = copy.PrepareDrawBuf(mapping, buffers, 0, parts);
    const TGIS_Extent projected = shape.ProjectedExtent();
    // The top left corner pairs XMin with YMax, since map Y grows upward and screen Y downward.
    topLeft = shapes::ScreenPosition(mapping, {projected.XMin, projected.YMax});
    bottomRight = shapes::ScreenPosition(mapping, {projected.XMax, projected.YMin});

    const styling::StyleBitmap& picture = area.HeldBitmap();
    // The order of the tests sets the precedence: a symbol beats a picture, but a hatch pattern
    // beats a symbol. An area with both a hatch and a symbol is therefore hatched.
    if (!area.Symbol() && picture.HasPixels()) {
      PictureFill(picture);
    } else if (area.Pattern() != bsSolid && area.Pattern() != bsClear) {
      HatchFill();
    } else if (area.Symbol()) {
      SymbolFill(*area.Symbol());
    } else {
      PlainFill();
    }
    // The highlight comes last so that it lies over both the fill and the outline.
    if (area.OutlineSymbol()) OutlineSymbol(*area.OutlineSymbol());
    if (shape.IsSelected()) Selection();
  }

 private:
  OutlineValues OwnOutline() const {
    return {area.OutlineColor(), area.OutlineStyle(), area.OutlineBitmap(), area.OutlinePattern()};
  }
  // A dashed outline with a back colour is first drawn solid in that colour; the ring routine's
  // second pass then draws the dashes over it.
  OutlineValues BackColourOutline() const {
    if (area.OutlineStyle() != psSolid && area.OutlineBackcolor() != kGisNoColor)
      return {area.OutlineBackcolor(), psSolid, nullptr, bsSolid};
    return OwnOutline();
  }
  int OutlineWidth() const { return viewer.TwipsToPixels(area.OutlineWidth()); }
  void SetOutlinePen(const OutlineValues& _values, int _width) {
    canvas.SetOutlinePen(_values.color, _values.style, shapes::DeviceBitmap(_values.bitmap),
                         _values.pattern, _width);
  }
  // The outline pen of a filled draw; with an outline symbol the outline is the symbol's job.
  OutlineValues SetFillOutlinePen() {
    // Returning the shape's own outline makes the colour test at the end of RingRoutine match, so
    // no second pass is drawn there.
    if (area.OutlineSymbol()) {
      SetOutlinePen(OwnOutline(), 0);
      return OwnOutline();
    }
    const OutlineValues used = BackColourOutline();
    SetOutlinePen(used, OutlineWidth());
    return used;
  }
  void SetOutlineOrigin() {
    shapes::SetPatternOrigin(canvas, area.OutlinePattern(), area.HeldOutlineBitmap(), topLeft);
  }

  template <typename Action>
  void ForEachRing(Action _action) const {
    // The offset moves on for skipped rings too, since their points still lie in the buffer. With
    // counts 5, 4, 6 and a zero in holes for ring 1, the action sees offsets 0 and 9. An action
    // returning false ends the walk.
    int offset = 0;
    for (int r = 0; r < parts; ++r) {
      const int count = buffers.parts[static_cast<std::size_t>(r)];
      if (buffers.holes[static_cast<std::size_t>(r)] != 0) {
        if (!_action(r, offset, count)) return;
      }
      offset += count;
    }
  }
  void PolygonRings() {
    ForEachRing([&](int, int offset, int count) {
      canvas.Polygon(buffers.points, offset, count);
      return true;
    });
  }

  // Fills and outlines the buffered rings. Several filled rings go through one region combined
  // by exclusive or, so that holes stay open.
  void RingRoutine(const OutlineValues& _used) {
    // One ring, or a clear brush, needs no region, as there is nothing to combine by exclusive or.
    if (prepared && parts > 1 && canvas.Brush()->Style() != bsClear) {
      // The region is filled without a pen; the outline is drawn afterwards, over the finished
      // fill.
      canvas.Pen()->SetWidth(0);
      canvas.Pen()->SetStyle(psClear);
      canvas.CreateRectOutRgn(0, 0, 0, 0);
      const bool limited = dynamic_cast<TGIS_GDIPlus*>(&canvas) != nullptr;
      // Used on the normal way out and on an exception, so the region never outlives the fill and
      // the clip comes back in both cases.
      auto restore = [&] {
        canvas.DeleteOutRgn();
        canvas.SetClip(clip);
        canvas.ResetBrushAndPen();
      };
      try {
        ForEachRing([&](int r, int offset, int count) {
          canvas.DrawPolygonWithRegions(buffers.points, offset, count, 0);
          // The test runs after the ring is added, so ring 5001 is still part of the region when
          // the walk stops.
          return !(limited && r > kMaxRegionRingIndex);
        });
        canvas.SetOutRgn(clip);
        canvas.FillOutRgn();
      } catch (...) {
        restore();
        throw;
      }
      restore();
      // The restore above reset the brush and the pen, so both are set again. The brush is then
      // made clear, because this pass should only outline the rings and leave the holes open.
      canvas.SetFillBrush(area.Color(), shapes::DeviceBitmap(area.Bitmap()), area.Pattern());
      SetFillOutlinePen();
      SetOutlineOrigin();
      canvas.Brush()->SetStyle(bsClear);
      PolygonRings();
    } else {
      // Here one call per ring both fills and outlines; the brush is cleared afterwards so that a
      // second outline pass cannot paint over the first.
      PolygonRings();
      canvas.Brush()->SetStyle(bsClear);
    }
    // The colours differ when the first pass used the back colour. When they are equal, dashes
    // drawn over a solid line of the same colour would not show, so the pass is left out.
    if (_used.color == area.OutlineColor()) return;
    SetOutlinePen(OwnOutline(), OutlineWidth());
    PolygonRings();
  }

  // Turns the buffered rings into the device's clip region (`_selection` false, `_width` 0:
  // the canvas stays clipped to the inside, holes excluded) or into the selection picture.
  void RegionOfRings(int _width, bool _selection) {
    // Any earlier clip region is dropped first, and the new one starts from an empty rectangle so
    // that it holds nothing but these rings.
    canvas.DeleteClipRgn();
    canvas.CreateRectClipRgn(0, 0, 0, 0);
    canvas.SetSelectionPen(0, psClear);
    const bool outlineOnly = viewer.SelectionOutlineOnly();
    // A selection shown as an outline only skips the interior and relies on the wide polylines
    // below.
    if (!(_selection && outlineOnly)) {
      if (_selection && prepared && parts >= 2) {
        canvas.CreateSelectionRegion();
        try {
          ForEachRing([&](int, int offset, int count) {
            canvas.SelectPolygonWithRegions(buffers.points, offset, count, 0);
            return true;
          });
          canvas.DrawSelectionRegion(clip);
        } catch (...) {
          // The selection region is deleted on failure as well as after drawing, so a throwing
          // ring does not leave it behind.
          canvas.DeleteSelectionRegion(clip);
          throw;
        }
        canvas.DeleteSelectionRegion(clip);
      } else {
        ForEachRing([&](int, int offset, int count) {
          canvas.DrawSelectionPolygonEx(buffers.points, offset, count, 0, _selection);
          return true;
        });
      }
    }
    if (_selection) canvas.BuildSelectionRegion(outlineOnly, false);
    if (_width != 0) {
      canvas.SetSelectionPen(_width, psSolid);
      ForEachRing([&](int, int offset, int count) {
        canvas.DrawSelectionPolylineEx(buffers.points, offset, count, _width, _selection);
        return true;
      });
    }
    if (_selection) {
      canvas.BuildSelectionRegion(outlineOnly, true);
      canvas.DeleteClipRgn();
    } else {
      // For a fill the canvas stays clipped on return; the caller has to set the old clip again
      // before it draws the outline.
      canvas.SetClipRgn(clip);
    }
  }

  // The screen rectangle a tiled fill covers: from the tile-aligned corner left of or above the
  // device, else from the shape's own corner, to the shape's far corner or the clip's.
  TRect TileRectangle(const TGIS_Point& _from, const TGIS_Point& _to, int _w, int _h,
                      bool _roundTop, int _extra) const {
    // With tiles 8 wide, a left edge at -13 starts the rectangle at -5, one tile further right and
    // still on the tile grid, while an edge at 20.4 starts it at 20. A right edge at 900 on a clip
    // ending at 800 with `_extra` 1 ends at 801, so nothing far outside the device is tiled.
    const TRect c = canvas.ClipRect();
    const int ox = Trunc(CellOffset(_from.X, _w));
    const double oyRaw = CellOffset(_from.Y, _h);
    const int oy = _roundTop ? Round(oyRaw) : Trunc(oyRaw);
    TRect rect;
    rect.Left = _from.X < 0 ? ox : Round(_from.X);
    rect.Top = _from.Y < 0 ? oy : Round(_from.Y);
    rect.Right = _to.X > c.Right ? c.Right + _extra : Round(_to.X) + _extra;
    rect.Bottom = _to.Y > c.Bottom ? c.Bottom + _extra : Round(_to.Y) + _extra;
    return rect;
  }

  void OutlinePass() {
    // With an outline symbol, Draw draws the outline itself after the fill.
    if (area.OutlineSymbol()) return;
    const OutlineValues used = BackColourOutline();
    // The clear brush also keeps RingRoutine out of its region branch, so the fill underneath
    // stays untouched.
    canvas.Brush()->SetStyle(bsClear);
    SetOutlinePen(used, OutlineWidth());
    SetOutlineOrigin();
    RingRoutine(used);
  }

  void PictureFill(const styling::StyleBitmap& _picture) {
    RegionOfRings(0, false);
    const TRect rect =
        TileRectangle(topLeft, bottomRight, _picture.Width(), _picture.Height(), true, 1);
    // The lock is released on both ways out, before the clip is put back.
    canvas.Lock();
    try {
      canvas.FillClipRgn(rect, shapes::DeviceBitmap(_picture.get()));
    } catch (...) {
      canvas.Unlock();
      throw;
    }
    canvas.Unlock();
    // The outline straddles the ring, so its outer half would be cut off if the clip region were
    // still in force.
    canvas.SetClip(clip);
    OutlinePass();
  }

  void HatchFill() {
    canvas.SetFillBrush(area.Color(), shapes::DeviceBitmap(area.Bitmap()), area.Pattern());
    RegionOfRings(0, false);
    if (canvas.IsClipRgn()) {
      // The hatch is aligned to the whole shape's box rather than to the clipped copy, so the
      // pattern does not shift as different parts of the shape come into view.
      const TGIS_Extent box = LayerBox();
      const TGIS_Point from = shapes::ScreenPosition(mapping, {box.XMin, box.YMax});
      const TGIS_Point to = shapes::ScreenPosition(mapping, {box.XMax, box.YMin});
      // The brush origin falls on the same 8-pixel grid as the box corner: 20.4 gives 4, and -13
      // gives -5 and then -13.
      int ox = Round(CellOffset(from.X, 8));
      int oy = Trunc(CellOffset(from.Y, 8));
      if (from.X < 0) ox -= 8;
      if (from.Y < 0) oy -= 8;
      canvas.SetBrushOrgEx(ox, oy);
      const TRect r = TileRectangle(from, to, 8, 8, true, 1);
      canvas.Pen()->SetStyle(psClear);
      canvas.Pen()->SetWidth(0);
      const int oldMode = canvas.SetBkMode(1);
      const TPoint corners[] = {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top},
                                {r.Right, r.Bottom}};
      // The rectangle covers the whole box; the clip region is what gives the hatch the polygon's
      // form.
      canvas.Polygon(corners);
      canvas.SetBkMode(oldMode);
      canvas.SetClip(clip);
    }
    OutlinePass();
  }

  void SymbolFill(TGIS_SymbolAbstract& _symbol) {
    const shapes::ViewerSymbolContext context(viewer);
    _symbol.Prepare(context, area.SymbolSize(), area.Color(), area.Color(), area.SymbolRotate(), 0,
                    gisLabelPositionMiddleCenter, false);
    // The context lives on this stack frame, so the symbol must not keep it.
    struct Unprepare {
      TGIS_SymbolAbstract& symbol;
      ~Unprepare() { symbol.Unprepare(); }
    } unprepare{_symbol};
    RegionOfRings(0, false);
    if (canvas.IsClipRgn()) {
      const int gap = viewer.TwipsToPixels(area.SymbolGap());
      const int w = gap + _symbol.Width();
      const int h = gap + _symbol.Height();
      // A step of zero or less would keep the loops below from ever ending, as a negative gap can
      // make w or h do.
      if (area.SymbolSize() != 0 && w > 0 && h > 0) {
        const TRect r = TileRectangle(topLeft, bottomRight, w, h, false, 0);
        // The 64-bit counters can step past the int range without overflow. The half step of
        // margin reaches symbols centred just beyond the edge: from 0 to 100 with h = 40 the rows
        // are 0, 40, 80 and 120.
        for (std::int64_t y = r.Top; y <= std::int64_t{r.Bottom} + h / 2; y += h)
          for (std::int64_t x = r.Left; x <= std::int64_t{r.Right} + w / 2; x += w)
            _symbol.Draw(static_cast<int32_t>(x), static_cast<int32_t>(y));
      }
      canvas.SetClip(clip);
    }
    OutlinePass();
  }

  void PlainFill() {
    canvas.SetFillBrush(area.Color(), shapes::DeviceBitmap(area.Bitmap()), area.Pattern());
    const OutlineValues used = SetFillOutlinePen();
    SetOutlineOrigin();
    // The previous modes are kept because the canvas is shared with whatever is drawn next.
    const int oldFill = canvas.SetPolyFillMode(2);
    const int oldMode = canvas.SetBkMode(1);
    RingRoutine(used);
    canvas.SetBkMode(oldMode);
    canvas.SetPolyFillMode(oldFill);
  }

  void OutlineSymbol(TGIS_SymbolAbstract& _symbol) {
    const shapes::LineSymbolStyle style{area.OutlineWidth(),        area.OutlineColor(),
                                        area.OutlineColor(),        area.OutlineSymbolRotate(),
                                        area.OutlineSymbolGap(),    gisLabelPositionMiddleRight};
    for (int ring = 0; ring < copy.GetNumParts(); ++ring) {
      int count = 0;
      // This reuses the shared point buffer ring by ring, so the rings prepared in Draw are gone
      // afterwards and any later pass has to prepare its own.
      copy.PrepareDrawBufPart(mapping, buffers, 1, ring, count);
      if (count > 0) shapes::DrawLineSymbol(viewer, _symbol, style, buffers.points, count);
    }
  }

  void Selection() {
    const int s = viewer.TwipsToPixels(viewer.SelectionWidth());
    // The rings are prepared again with the selection's own tolerance, which replaces `prepared`
    // and `parts` as well as the buffers.
    prepared = copy.PrepareDrawBuf(
        mapping, buffers, shapes::SelectionTolerance(viewer, copy.Extent()), parts);
    const int oldFill = canvas.SetPolyFillMode(2);
    // The highlight pen is wider than the outline it surrounds: an outline of 3 pixels and a
    // selection width of 2 give 5.
    RegionOfRings(OutlineWidth() + s, true);
    canvas.ResetBrushAndPen();
    canvas.SetPolyFillMode(oldFill);
  }

  // The shape's stored box taken corner by corner into the viewer's coordinates, so that a
  // hatch stays anchored to the whole shape.
  TGIS_Extent LayerBox() const {
    const TGIS_Extent e = shape.Extent();
    TGIS_Extent box = GisMakeEmptyExtent();
    for (TGIS_Point corner : {TGIS_Point{e.XMin, e.YMin}, TGIS_Point{e.XMin, e.YMax},
                              TGIS_Point{e.XMax, e.YMax}, TGIS_Point{e.XMax, e.YMin}}) {
      // Each corner is projected separately because a projection may turn the box; the union then
      // takes in all four results.
      if (shape.Layer()) corner = shape.Layer()->Project(corner);
      const TGIS_Extent point{corner.X, corner.Y, corner.X, corner.Y};
      box = GisExtentUnion(box, point);
    }
    return box;
  }

  const TGIS_ShapePolygon& shape;
  const TGIS_Shape& copy;
  TGIS_Viewer& viewer;
  TGIS_GDI& canvas;
  shapes::DrawBuffers& buffers;
  const TGIS_ParamsArea& area;
  shapes::ScreenMapping mapping;
  TRect clip{};
  // What the last PrepareDrawBuf returned; it goes with `parts` and the buffers, and the three
  // must be renewed together.
  bool prepared = false;
  int parts = 0;
  TGIS_Point topLeft{};
  TGIS_Point bottomRight{};
};

}  // namespace

void TGIS_ShapePolygon::Draw() {
  if (IsHidden() || IsDeleted() || IsEmpty()) return;
  TGIS_Viewer* viewer = Viewer();
  if (!viewer || !viewer->Canvas()) return;
  TGIS_GDI& canvas = *viewer->Canvas();
  // Both this and `cut` must outlive the painter, since the copy being drawn may belong to either.
  std::unique_ptr<TGIS_Shape> clipped;
  // Rings across the chart's cut fill each side alone, not the whole chart between them.
  const std::unique_ptr<TGIS_Shape> cut = CutAtChartEdges();
  const TGIS_Shape* copy =
      (cut ? *cut : static_cast<const TGIS_Shape&>(*this)).GetDrawShape(1, clipped);
  if (!copy) return;
  canvas.ResetClipRgn();
  const shapes::OnScopeExit release([&] {
    canvas.DeleteClipRgn();
    canvas.ReleaseHandles();
  });
  shapes::BorrowedDrawBuffers buffers(*viewer);
  PolygonPainter(*this, *copy, *viewer, canvas, *buffers).Draw();
}
