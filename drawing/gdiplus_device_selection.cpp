/*
 * Keeps the selection in two forms: colours painted on an off-screen bitmap as large as the clip
 * box, and regions gathered in FRgnSelectionFull and FRgnSelectionInside. InitSelection makes the
 * bitmaps and SetSelectionPen sets their pen; the drawing methods then mark shapes, and
 * FinishSelection publishes the bitmap that BitmapSelection returns. FillSelection lays the bitmap
 * over the device, plainly or as a mask for a pattern. On the other route a path becomes a region,
 * joins clip_rgn and is added to the selection regions by BuildSelectionRegion. TakeSelectionFrom
 * and GiveSelectionTo carry the state between two devices.
 */
#include <memory>

#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_path.h"
#include "drawing/gdiplus_region.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/logical_objects.h"
#include "platform/gdi/region.h"

namespace gdi = platform::gdi;

namespace {

// White as a selection colour asks for the selection pattern instead of a plain colour.
constexpr TColor kPatternMode = clWhite;

// Both sides must be zero for bounds to count as empty; a rectangle with no width but some height
// does not.
bool EmptyBounds(const TRect& r) { return r.Left == r.Right && r.Top == r.Bottom; }

// Here _part is the index of the first point, not the number of a part. A range that does not fit
// gives an empty span: of 10 points, start 8 and count 3 would need 11. The sum is taken in size_t
// so that two large ints cannot overflow.
std::span<const TPoint> PartOf(std::span<const TPoint> _points, int _part, int _count) {
  if (_part < 0 || _count <= 0 ||
      static_cast<std::size_t>(_part) + static_cast<std::size_t>(_count) > _points.size()) {
    return {};
  }
  return _points.subspan(static_cast<std::size_t>(_part), static_cast<std::size_t>(_count));
}

gdi::HPEN MakePen(TColor _color, TPenStyle _style, int _width) {
  auto pen = std::make_shared<gdi::PenObject>();
  pen->style = static_cast<int>(_style);
  pen->width = _width;
  pen->color = static_cast<std::uint32_t>(_color);
  return pen;
}

gdi::BrushObject SolidBrush(TColor _color) {
  return gdi::BrushObject{gdi::LogBrush{gdi::kBrushSolid, static_cast<std::uint32_t>(_color), 0}};
}

gdi::HBRUSH MakeBrush(TColor _color) {
  return std::make_shared<gdi::BrushObject>(SolidBrush(_color));
}

// A bitmap of the given size filled with `_color`, which is also its transparent colour.
std::shared_ptr<TBitmap> KeyedSheet(int _width, int _height, TColor _color) {
  auto bmp = std::make_shared<TBitmap>(_width, _height);
  bmp->GetCanvas().Handle().FillRect(TRect{0, 0, _width, _height}, SolidBrush(_color));
  bmp->SetTransparent(true);
  bmp->SetTransparentColor(static_cast<std::int64_t>(_color));
  return bmp;
}

// The colour a transparent picture leaves out.
TColor TransparentColorOf(const TBitmap& _bitmap) {
  // A negative value means that no colour was fixed, so the bitmap's effective one is asked for. A
  // bitmap without rows has no pixel to take it from and falls back to red.
  if (_bitmap.TransparentColor() >= 0) return static_cast<TColor>(_bitmap.TransparentColor());
  if (_bitmap.Height() > 0) return static_cast<TColor>(_bitmap.EffectiveTransparentColor());
  return clRed;
}

void DrawPolygonOn(TBitmap& _bitmap, std::span<const TPoint> _polygon, TColor _color,
                   TPenStyle _style, int _width) {
  gdi::DeviceContext& dc = _bitmap.GetCanvas().Handle();
  const gdi::HPEN old_pen = dc.SelectPen(MakePen(_color, _style, _width));
  const gdi::HBRUSH old_brush = dc.SelectBrush(MakeBrush(_color));
  // Winding fill keeps the inside of a self-crossing polygon filled where alternate fill would
  // leave holes.
  const int old_mode = dc.SetPolyFillMode(gdi::kWinding);
  dc.Polygon(_polygon);
  dc.SetPolyFillMode(old_mode);
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
}

}  // namespace

// The device keeps ownership; the pointer must not be used after ResetSelection, which drops the
// device's hold on the bitmap.
TBitmap* TGIS_GDIPlus::BitmapSelection() { return FBitmapSelection.get(); }

void TGIS_GDIPlus::InitSelection(TColor _color, TBitmap* _pattern, bool _selectionOutlineOnly,
                                 TGIS_Device) {
  TRect rect{0, 0, 0, 0};
  if (FCanvas) FCanvas->Handle().ClipBox(rect);
  SelectionState& s = selectionState;
  s.something = false;
  // White is also the key colour of the selection bitmap, so shapes painted in it would be
  // invisible. The state therefore holds yellow or red in pattern mode, and white is left to mean
  // "not selected".
  if (_color == kPatternMode) {
    s.color = clYellow;
    // A yellow selection would vanish in a pattern whose transparent colour is yellow.
    if (_pattern != nullptr && _pattern->Transparent() &&
        TransparentColorOf(*_pattern) == clYellow) {
      s.color = clRed;
    }
    s.antiAlias = false;
  } else {
    s.color = _color;
    s.antiAlias = true;
  }
  s.outlineOnly = _selectionOutlineOnly;
  const int width = rect.Right - rect.Left;
  const int height = rect.Bottom - rect.Top;
  s.bmp.reset();
  s.bmpInside.reset();
  // Without a canvas or with an empty clip box there are no bitmaps, and the methods that paint on
  // them return early.
  if (width <= 0 || height <= 0) return;
  s.bmp = KeyedSheet(width, height, clWhite);
  s.bmpInside = KeyedSheet(width, height, clBlack);
  // Both sheets are dropped if either has no pixels. The marking code tests just the first one, so
  // the two must exist together.
  if (s.bmp->Pixels()->isNull() || s.bmpInside->Pixels()->isNull()) {
    s.bmp.reset();
    s.bmpInside.reset();
  }
}

void TGIS_GDIPlus::SetSelectionPen(int _width, TPenStyle _style) {
  selectionState.penWidth = _width;
  selectionState.penStyle = _style;
  selectionState.penCap = 0;
  selectionState.penJoin = 0;
}

void TGIS_GDIPlus::DrawSelectionRectangle(const TRect& _rect, TColor _color, bool) {
  // In pattern mode the frame on the device is red, but the bitmap gets the state's colour,
  // because that is the colour FillSelection looks for when it builds its mask.
  const bool pattern_mode = _color == kPatternMode;
  Pen()->SetColor(pattern_mode ? clRed : _color);
  Pen()->SetStyle(psDot);
  Pen()->SetWidth(1);
  Brush()->SetStyle(bsClear);
  // This outline goes to the device at once; the filled area below goes to the selection bitmap.
  // The device's pen and brush keep the settings made here.
  Rectangle(_rect);
  if (!selectionState.bmp) return;
  gdi::DeviceContext& dc = selectionState.bmp->GetCanvas().Handle();
  const gdi::HPEN old_pen = dc.SelectPen(gdi::NullPen());
  const gdi::HBRUSH old_brush =
      dc.SelectBrush(MakeBrush(pattern_mode ? selectionState.color : _color));
  dc.Rectangle(_rect.Left + 1, _rect.Top + 1, _rect.Right + 1, _rect.Bottom + 1);
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
  selectionState.something = true;
}

void TGIS_GDIPlus::DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                                           int) {
  const std::span<const TPoint> line = PartOf(_points, _part, _count);
  if (!selectionState.bmp || line.empty()) return;
  gdi::DeviceContext& dc = selectionState.bmp->GetCanvas().Handle();
  const gdi::HPEN old_pen =
      dc.SelectPen(MakePen(selectionState.color, selectionState.penStyle, selectionState.penWidth));
  dc.Polyline(line);
  dc.SelectPen(old_pen);
  selectionState.something = true;
}

void TGIS_GDIPlus::DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                                           int _outlinewidth, bool) {
  DrawSelectionPolylineEx(_points, _part, _count, _outlinewidth);
}

void TGIS_GDIPlus::DrawSelectionPolygonEx(std::span<const TPoint> _points, int _part, int _count,
                                          int _winding, bool _markselected) {
  const std::span<const TPoint> polygon = PartOf(_points, _part, _count);
  // Marking paints the polygon on both sheets, so it belongs between InitSelection and
  // FinishSelection, which lets go of the inner one. Without marking, the polygon becomes a path
  // and then a region, and the bitmaps are not touched.
  if (_markselected) {
    if (!selectionState.bmp || polygon.empty()) return;
    DrawPolygonOn(*selectionState.bmp, polygon, selectionState.color, selectionState.penStyle,
                  selectionState.penWidth);
    DrawPolygonOn(*selectionState.bmpInside, polygon, clWhite, selectionState.penStyle,
                  selectionState.penWidth);
    selectionState.something = true;
    return;
  }
  if (polygon.size() < 3) return;
  BeginPath();
  graphicsPath->AddPolygon(polygon);
  EndPath();
  SelectionPolygonPathToRegion(_winding);
}

// Starts a polygon with an empty region, to which SelectPolygonWithRegions adds one part at a
// time. DrawSelectionRegion then paints the result and DeleteSelectionRegion ends the sequence.
void TGIS_GDIPlus::CreateSelectionRegion() {
  sel_rgn = CreateRectRgn(0, 0, 0, 0);
}

void TGIS_GDIPlus::SelectPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                            int _winding) {
  const std::span<const TPoint> polygon = PartOf(_points, _part, _count);
  if (polygon.size() < 3 || !selectionState.bmp) return;
  gdi::DeviceContext& dc = selectionState.bmp->GetCanvas().Handle();
  // The polygon is recorded as a path of the bitmap's context rather than painted, and
  // PathToRegion turns it into an area. The fill mode matters where the outline crosses itself.
  dc.BeginPath();
  const int old_mode = dc.SetPolyFillMode(gdi::kWinding);
  dc.Polygon(polygon);
  dc.SetPolyFillMode(old_mode);
  dc.EndPath();
  std::optional<gdi::Region> region = dc.PathToRegion();
  if (!region || EmptyBounds(region->Bounds())) return;
  // With winding 1 the parts add up. Otherwise they are xored, so a ring lying inside an earlier
  // one cuts a hole, and a third ring inside the hole is filled again. The empty region from
  // CreateSelectionRegion changes neither result.
  if (!sel_rgn) {
    sel_rgn = std::make_unique<gdi::Region>(std::move(*region));
  } else if (_winding == 1) {
    *sel_rgn = sel_rgn->United(*region);
  } else {
    *sel_rgn = sel_rgn->Xored(*region);
  }
}

void TGIS_GDIPlus::DrawSelectionRegion(const TRect& _rect) {
  if (!selectionState.bmp || !sel_rgn) return;
  gdi::DeviceContext& dc = selectionState.bmp->GetCanvas().Handle();
  // The fill is a plain rectangle, and the clip gives it the shape of the region. The clip stays
  // on the context until DeleteSelectionRegion lifts it.
  dc.SelectClipRegion(sel_rgn.get());
  dc.IntersectClipRect(_rect);
  dc.FillRect(_rect, SolidBrush(selectionState.color));
  selectionState.something = true;
}

void TGIS_GDIPlus::DeleteSelectionRegion(const TRect& _rect) {
  sel_rgn.reset();
  if (!selectionState.bmp) return;
  gdi::DeviceContext& dc = selectionState.bmp->GetCanvas().Handle();
  // The region has to be taken off the context first. Intersecting alone can only narrow a clip,
  // so later shapes would still be cut to the old polygon.
  dc.SelectClipRegion(nullptr);
  dc.IntersectClipRect(_rect);
}

void TGIS_GDIPlus::SelectionPolygonOutlinePathToRegion(int _outlinewidth, bool _markselected,
                                                       int _x, int _y) {
  // The path is taken over, so graphicsPath is empty after every return from here.
  std::unique_ptr<TGIS_GdipGraphicsPath> path = std::move(graphicsPath);
  if (!path) return;
  std::unique_ptr<TGIS_GdipRegion> region = std::make_unique<TGIS_GdipRegion>(path.get());
  TRect bounds = region->GetBounds(GetGraphics());
  // With an outline of 3, a shape 5 pixels wide is too small, since 5 is less than 6; one of 6 by
  // 6 is not.
  const bool too_small = bounds.Right - bounds.Left < 2 * _outlinewidth ||
                         bounds.Bottom - bounds.Top < 2 * _outlinewidth;
  if (too_small) {
    if (!_markselected) return;
    // A shape thinner than its outline still gets a visible mark: a small square at (_x, _y).
    const TPoint square[] = {
        {_x - 1, _y - 1}, {_x - 1, _y + 1}, {_x + 1, _y + 1}, {_x + 1, _y - 1}, {_x - 1, _y - 1}};
    // WidenPath takes no argument and works on the device's own path, so the square is built
    // there. Widening gives the thin line an area that a region can hold.
    graphicsPath = std::make_unique<TGIS_GdipGraphicsPath>(gisGdipFillModeWinding);
    graphicsPath->AddLines(square);
    WidenPath();
    const TGIS_GdipRegion mark(graphicsPath.get());
    graphicsPath.reset();
    region = UnionRegion(*region, mark);
    bounds = region->GetBounds(GetGraphics());
  }
  if (EmptyBounds(bounds)) return;
  // Regions of successive shapes add up in clip_rgn, from where the BuildSelectionRegion overloads
  // without a region argument take them.
  clip_rgn = clip_rgn ? UnionRegion(*clip_rgn, *region) : std::move(region);
}

void TGIS_GDIPlus::SelectionPointPathToRegion(bool _selectionOutlineOnly) {
  if (!graphicsPath) return;
  const TGIS_GdipRegion region(graphicsPath.get());
  BuildSelectionRegion(_selectionOutlineOnly, &region);
}

void TGIS_GDIPlus::BuildSelectionRegion(bool _selectionOutlineOnly) {
  BuildSelectionRegion(_selectionOutlineOnly, clip_rgn.get(), true);
}

void TGIS_GDIPlus::BuildSelectionRegion(bool _selectionOutlineOnly, bool _full) {
  BuildSelectionRegion(_selectionOutlineOnly, clip_rgn.get(), _full);
}

void TGIS_GDIPlus::BuildSelectionRegion(bool _selectionOutlineOnly, const TGIS_GdipRegion* _region,
                                        bool _full) {
  std::unique_ptr<TGIS_GdipRegion>* target = nullptr;
  // A full region takes precedence over the outline flag. If neither flag is set, nothing is
  // recorded.
  if (_full) {
    target = &FRgnSelectionFull;
  } else if (_selectionOutlineOnly) {
    target = &FRgnSelectionInside;
  } else {
    return;
  }
  // The placeholder has no area, so the target exists even when no region was passed, and a union
  // with it adds nothing visible.
  if (!*target) *target = std::make_unique<TGIS_GdipRegion>(TRect{-1, -1, -1, -1});
  if (_region != nullptr) *target = UnionRegion(**target, *_region);
}

void TGIS_GDIPlus::FinishSelection() {
  SelectionState& s = selectionState;
  if (s.something && s.bmp) {
    if (s.outlineOnly && s.bmpInside) {
      // The white inner areas overwrite the inside of every selected polygon with the
      // selection's own transparent white, so only the outline band keeps its colour.
      s.bmp->GetCanvas().Handle().DrawGraphic(TRect{0, 0, s.bmp->Width(), s.bmp->Height()},
                                              *s.bmpInside);
    }
    // The bitmap is now shared by the state and the published member, so FillSelection can go on
    // using it.
    FBitmapSelection = s.bmp;
  } else {
    s.bmp.reset();
  }
  s.bmpInside.reset();
}

bool TGIS_GDIPlus::DrawSelection() { return false; }

bool TGIS_GDIPlus::DrawSelectionEx() { return selectionState.something; }

void TGIS_GDIPlus::StretchOverClip(const TBitmap& _bitmap) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  dc->DrawGraphic(ClipRect(), _bitmap);
}

void TGIS_GDIPlus::FillSelection(TColor) {
  if (selectionState.bmp) StretchOverClip(*selectionState.bmp);
}

void TGIS_GDIPlus::FillSelection(TBitmap* _pattern, const TRect&, bool) {
  const TBitmap* bmp = selectionState.bmp.get();
  if (bmp == nullptr || _pattern == nullptr) return;
  const int w = _pattern->Width();
  const int h = _pattern->Height();
  const TRect whole{0, 0, bmp->Width(), bmp->Height()};
  TColor key = clWhite;
  auto tile = std::make_unique<TBitmap>(bmp->Width(), bmp->Height());
  tile->SetTransparent(true);
  // The key marks the tile pixels that will not reach the device. It follows the pattern's
  // transparent colour, so that gaps in the pattern stay gaps on the device; an opaque pattern
  // uses white.
  if (_pattern->Transparent()) {
    tile->SetTransparentColor(_pattern->TransparentColor());
    key = TransparentColorOf(*tile);
    // Fixed from here on: the tile's corner pixel changes once the pattern is laid on it.
    tile->SetTransparentColor(static_cast<std::int64_t>(key));
  } else {
    tile->SetTransparentColor(static_cast<std::int64_t>(clWhite));
  }
  gdi::DeviceContext& tile_dc = tile->GetCanvas().Handle();
  tile_dc.FillRect(whole, SolidBrush(key));
  // A pattern with no width or height would keep the loops from advancing. With a pattern 32 wide
  // on a sheet 100 wide, copies start at 0, 32, 64 and 96, the last running over the edge.
  if (w > 0 && h > 0) {
    for (int y = 0; y <= tile->Height(); y += h) {
      for (int x = 0; x <= tile->Width(); x += w)
        tile_dc.DrawGraphic(TRect{x, y, x + w, y + h}, *_pattern);
    }
  }
  // Only the selection-coloured areas of the selection bitmap reach the mask; drawn over the
  // tile, the mask turns everything outside the selection into the key colour.
  auto mask = KeyedSheet(bmp->Width(), bmp->Height(), key);
  mask->GetCanvas().Handle().DrawGraphic(whole, *bmp);
  // The transparent colour is switched from the key to the selection colour between the two
  // drawings. With a red selection, red mask pixels are then skipped and the pattern stays, while
  // the others overwrite the tile with the key.
  mask->SetTransparentColor(static_cast<std::int64_t>(selectionState.color));
  tile_dc.DrawGraphic(whole, *mask);
  StretchOverClip(*tile);
}

// Both holders of the bitmap let go here; it lives on only if another device took over the state
// and still shares it.
void TGIS_GDIPlus::ResetSelection() {
  FRgnSelectionFull.reset();
  FRgnSelectionInside.reset();
  FBitmapSelection.reset();
  selectionState.bmp.reset();
}

void TGIS_GDIPlus::TakeSelectionFrom(TGIS_GDI* _device) {
  auto* owner = dynamic_cast<TGIS_GDIPlus*>(_device);
  if (owner == nullptr || owner == this) return;
  // The state is copied, so both devices share the same bitmaps, while the regions are moved and
  // leave the owner. A null device, one of another class or this device itself changes nothing.
  selectionState = owner->selectionState;
  FRgnSelectionFull = std::move(owner->FRgnSelectionFull);
  FRgnSelectionInside = std::move(owner->FRgnSelectionInside);
}

void TGIS_GDIPlus::GiveSelectionTo(TGIS_GDI* _device) {
  auto* owner = dynamic_cast<TGIS_GDIPlus*>(_device);
  if (owner == nullptr || owner == this) return;
  owner->selectionState = selectionState;
  owner->FRgnSelectionFull = std::move(FRgnSelectionFull);
  owner->FRgnSelectionInside = std::move(FRgnSelectionInside);
  // Clearing the state leaves the bitmaps to the receiver, so later marks on this device cannot
  // reach them.
  selectionState = SelectionState{};
}
