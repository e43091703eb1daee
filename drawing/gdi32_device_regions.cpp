/*
 * Builds regions from paths and uses them as clips for filling polygons and highlighting
 * selections. A shape is recorded between BeginPath and EndPath, turned into a region by
 * PathRegion and joined to out_rgn, clip_rgn or a selection region. BuildSelectionRegion gathers
 * clip_rgn, a given region or the current path into FRgnSelectionFull or FRgnSelectionInside.
 * FillSelection then clips to the result, fills and removes the clip. The regions live in the
 * device between calls, so a new drawing has to reset or recreate them first.
 */
#include <vector>

#include "drawing/gdi32_device.h"

namespace gdi = platform::gdi;

namespace {

constexpr int kUnion = 1;

bool EmptyBounds(const TRect& r) { return r.Left == r.Right && r.Top == r.Bottom; }

// `target` joined with `r`: the first region becomes the target, later ones are joined by union
// for winding 1 and by exclusive-or otherwise, so that holes stay out.
void Join(std::optional<gdi::Region>& target, gdi::Region r, int winding) {
  if (!target) {
    target = std::move(r);
    return;
  }
  // For a 10 by 10 square and a 4 by 4 one inside it, exclusive-or leaves 84 pixels with a hole,
  // while union keeps all 100.
  target = winding == kUnion ? target->United(r) : target->Xored(r);
}

}  // namespace

void TGIS_GDI32::BeginPath() {
  if (HDC dc = Handle()) dc->BeginPath();
}

void TGIS_GDI32::EndPath() {
  if (HDC dc = Handle()) dc->EndPath();
}

bool TGIS_GDI32::StrokePath() {
  HDC dc = Handle();
  if (dc == nullptr) return false;
  FPen->SelectPen(dc);
  return dc->StrokePath();
}

// Selects no pen: the width comes from the one the last drawing left in the context, so a line
// must be drawn into the path first.
void TGIS_GDI32::WidenPath() {
  if (HDC dc = Handle()) dc->WidenPath();
}

void TGIS_GDI32::ResetClip() {
  if (HDC dc = Handle()) dc->SelectClipRegion(nullptr);
}

void TGIS_GDI32::SetClip(const TRect& _rect) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // Dropping the old clip first makes _rect the whole clip; IntersectClip, in contrast, can just
  // narrow what is there.
  dc->SelectClipRegion(nullptr);
  dc->IntersectClipRect(_rect);
}

void TGIS_GDI32::SetClipEx(const TRect& _rect) { SetClip(_rect); }
void TGIS_GDI32::SetClipRect(const TRect& _clip) { SetClip(_clip); }

void TGIS_GDI32::IntersectClip(const TRect& _rect) {
  if (HDC dc = Handle()) dc->IntersectClipRect(_rect);
}

void TGIS_GDI32::IntersectClipEx(const TRect& _rect) { IntersectClip(_rect); }

// Without a context _rect is left untouched, whereas GetRgnBox sets it to zeros for a null region.
int TGIS_GDI32::GetClipBox(TRect& _rect) {
  HDC dc = Handle();
  return dc ? dc->ClipBox(_rect) : gdi::kRegionError;
}

int TGIS_GDI32::GetClipBoxEx(TRect& _rect) { return GetClipBox(_rect); }

int TGIS_GDI32::GetRgnBox(const gdi::Region* _rgn, TRect& _rect) {
  if (_rgn == nullptr) {
    _rect = {0, 0, 0, 0};
    return gdi::kRegionError;
  }
  _rect = _rgn->Bounds();
  return _rgn->Type();
}

// _box is set in every case, to zeros when there is no region, so callers can measure it before
// testing the result.
std::optional<gdi::Region> TGIS_GDI32::PathRegion(TRect& _box) {
  HDC dc = Handle();
  std::optional<gdi::Region> r = dc ? dc->PathToRegion() : std::nullopt;
  _box = r ? r->Bounds() : TRect{0, 0, 0, 0};
  return r;
}

// Starts the area outside polygons: polygons joined later with a winding other than 1 are cut out
// of this rectangle by exclusive-or.
void TGIS_GDI32::CreateRectOutRgn(int _x1, int _y1, int _x2, int _y2) {
  out_rgn = gdi::Region(TRect{_x1, _y1, _x2, _y2});
}

void TGIS_GDI32::SetOutRgn(const TRect& _rect) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // Without out_rgn the null region lifts the old clip, and _rect alone limits the drawing.
  dc->SelectClipRegion(out_rgn ? &*out_rgn : nullptr);
  dc->IntersectClipRect(_rect);
}

void TGIS_GDI32::FillOutRgn() { FillRect(ClipRect()); }
void TGIS_GDI32::DeleteOutRgn() { out_rgn.reset(); }

void TGIS_GDI32::PolygonPathToRegion(int _winding) {
  TRect box;
  std::optional<gdi::Region> r = PathRegion(box);
  if (!r || EmptyBounds(box)) return;
  Join(out_rgn, std::move(*r), _winding);
}

// Between BeginPath and EndPath the polygon is recorded instead of painted, and its region joins
// out_rgn.
void TGIS_GDI32::DrawPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                        int _winding) {
  BeginPath();
  Polygon(_points, _part, _count);
  EndPath();
  PolygonPathToRegion(_winding);
}

void TGIS_GDI32::CreateRectClipRgn(int _x1, int _y1, int _x2, int _y2) {
  clip_rgn = gdi::Region(TRect{_x1, _y1, _x2, _y2});
}

void TGIS_GDI32::SetClipRgn(const TRect& _rect) {
  HDC dc = Handle();
  if (dc == nullptr) return;
  dc->SelectClipRegion(clip_rgn ? &*clip_rgn : nullptr);
  dc->IntersectClipRect(_rect);
}

bool TGIS_GDI32::IsClipRgn() { return clip_rgn.has_value(); }
void TGIS_GDI32::ResetClipRgn() { clip_rgn.reset(); }
void TGIS_GDI32::DeleteClipRgn() { clip_rgn.reset(); }

// Sets no clip itself: SetClipRgn has to come first, or the tiles cover the whole rectangle. Tiles
// start at its top left corner and may run over its edges; with Left 0, Right 100 and a width of
// 40 they start at 0, 40 and 80.
void TGIS_GDI32::FillClipRgn(const TRect& _rect, TBitmap* _image) {
  HDC dc = Handle();
  // An empty image must stop here, since a step of zero would keep the loops below from ending.
  if (_image == nullptr || _image->Empty() || dc == nullptr) return;
  const int w = _image->Width();
  const int h = _image->Height();
  for (int y = _rect.Top; y <= _rect.Bottom; y += h) {
    for (int x = _rect.Left; x <= _rect.Right; x += w) {
      dc->DrawGraphic(TRect{x, y, x + w, y + h}, *_image);
    }
  }
}

TBitmap* TGIS_GDI32::BitmapSelection() { return nullptr; }
void TGIS_GDI32::InitSelection(TColor, TBitmap*, bool, TGIS_Device) {}
void TGIS_GDI32::FinishSelection() {}
void TGIS_GDI32::CreateSelectionRegion() {}
void TGIS_GDI32::DrawSelectionRegion(const TRect&) {}
void TGIS_GDI32::DeleteSelectionRegion(const TRect&) {}
// True as soon as FRgnSelectionFull exists, even if the region in it is empty.
bool TGIS_GDI32::DrawSelection() { return FRgnSelectionFull.has_value(); }
bool TGIS_GDI32::DrawSelectionEx() { return false; }

// The same steps as PolygonPathToRegion, but the result joins clip_rgn, from which
// BuildSelectionRegion takes it.
void TGIS_GDI32::SelectionPolygonPathToRegion(int _winding) {
  TRect box;
  std::optional<gdi::Region> r = PathRegion(box);
  if (!r || EmptyBounds(box)) return;
  Join(clip_rgn, std::move(*r), _winding);
}

// Around 10, 10 the closed line runs through 9 and 11 on both axes, and the pen's width thickens
// it. This begins a new path, so a caller must have taken its own region out before.
std::optional<gdi::Region> TGIS_GDI32::MarkSquare(int _x, int _y) {
  const std::vector<TPoint> square = {
      {_x - 1, _y - 1}, {_x - 1, _y + 1}, {_x + 1, _y + 1}, {_x + 1, _y - 1}, {_x - 1, _y - 1}};
  BeginPath();
  Polyline(square, static_cast<int>(square.size()));
  EndPath();
  WidenPath();
  TRect box;
  return PathRegion(box);
}

void TGIS_GDI32::SelectionPolygonOutlinePathToRegion(int _outlinewidth, bool _markselected,
                                                     int _x, int _y) {
  TRect box;
  std::optional<gdi::Region> r = PathRegion(box);
  // An outline width of 3 needs a box of at least 6 by 6. A missing region has a zero box and so
  // counts as too small for a positive width.
  if (box.Right - box.Left < 2 * _outlinewidth || box.Bottom - box.Top < 2 * _outlinewidth) {
    // Too small to show its outline: a small mark instead, when asked for.
    if (!_markselected) return;
    std::optional<gdi::Region> q = MarkSquare(_x, _y);
    if (r && q) {
      r = r->United(*q);
    } else if (q) {
      r = std::move(q);
    }
    // The test below judges the box, which must now include the mark.
    box = r ? r->Bounds() : TRect{0, 0, 0, 0};
  }
  if (!r || EmptyBounds(box)) return;
  // Outlines are joined by union whatever the winding, as exclusive-or would erase the places
  // where they cross.
  Join(clip_rgn, std::move(*r), kUnion);
}

// Unlike the outline variant, this adds a mark to a small shape without being asked and joins the
// selection directly, bypassing clip_rgn.
void TGIS_GDI32::SelectionArcPathToRegion(int _width, int _x, int _y) {
  TRect box;
  std::optional<gdi::Region> r = PathRegion(box);
  // The region joins the selection also when adding the mark fails.
  struct JoinAtEnd {
    TGIS_GDI32& device;
    std::optional<gdi::Region>& r;
    ~JoinAtEnd() {
      if (r) device.BuildSelectionRegion(true, &*r, true);
    }
  } join{*this, r};
  // join refers to r, so the region widened here by the mark is the one its destructor adds.
  if (box.Right - box.Left < 2 * _width || box.Bottom - box.Top < 2 * _width) {
    std::optional<gdi::Region> q = MarkSquare(_x, _y);
    if (r && q) {
      r = r->United(*q);
    } else if (q) {
      r = std::move(q);
    }
  }
}

void TGIS_GDI32::SelectionPointPathToRegion(bool _selectionOutlineOnly) {
  BuildSelectionRegion(_selectionOutlineOnly);
}

void TGIS_GDI32::BuildSelectionRegion(bool _selectionOutlineOnly) {
  BuildSelectionRegion(_selectionOutlineOnly, clip_rgn ? &*clip_rgn : nullptr, true);
}

void TGIS_GDI32::BuildSelectionRegion(bool _selectionOutlineOnly, bool _full) {
  BuildSelectionRegion(_selectionOutlineOnly, clip_rgn ? &*clip_rgn : nullptr, _full);
}

// _full decides first: it picks FRgnSelectionFull whatever the outline flag says. With _full
// false, an outline-only call picks FRgnSelectionInside and another call does nothing.
void TGIS_GDI32::BuildSelectionRegion(bool _selectionOutlineOnly, const gdi::Region* _region,
                                      bool _full) {
  std::optional<gdi::Region>* target = nullptr;
  if (_full) {
    target = &FRgnSelectionFull;
  } else if (_selectionOutlineOnly) {
    target = &FRgnSelectionInside;
  } else {
    return;
  }
  // An empty region gives the union something to start from.
  if (!*target) *target = gdi::Region();
  // A null region means that the current path is used, so the path must still be there when
  // clip_rgn is unset.
  if (_region != nullptr) {
    **target = (*target)->United(*_region);
    return;
  }
  TRect box;
  if (std::optional<gdi::Region> q = PathRegion(box)) **target = (*target)->United(*q);
}

void TGIS_GDI32::DrawSelectionRectangle(const TRect& _rect, TColor _color,
                                        bool _selectionOutlineOnly) {
  // A white frame is drawn in red instead. Pen and brush keep these settings after the call.
  FPen->SetColor(_color == clWhite ? clRed : _color);
  FPen->SetWidth(1);
  FPen->SetStyle(psDot);
  FPen->SetEndCap(0);
  FBrush->SetStyle(bsClear);
  Rectangle(_rect);
  const int old_mode = SetPolyFillMode(gdi::kWinding);
  // Puts the earlier fill mode back on leaving; winding is needed until the path has become a
  // region in the last call.
  struct RestoreFill {
    TGIS_GDI32& device;
    int mode;
    ~RestoreFill() { device.SetPolyFillMode(mode); }
  } restore{*this, old_mode};
  BeginPath();
  Rectangle(_rect.Left + 1, _rect.Top + 1, _rect.Right, _rect.Bottom);
  EndPath();
  // The path just recorded counts only while clip_rgn is unset, since an existing clip_rgn is
  // taken in its place.
  SelectionPointPathToRegion(_selectionOutlineOnly);
}

void TGIS_GDI32::DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                                         int _width) {
  // PolylineEx checks the range itself, but the first point is also read here directly for the
  // mark.
  if (_part < 0 || static_cast<std::size_t>(_part) >= _points.size()) return;
  BeginPath();
  PolylineEx(_points, _part, _count);
  EndPath();
  WidenPath();
  const TPoint first = _points[static_cast<std::size_t>(_part)];
  SelectionArcPathToRegion(_width, first.X, first.Y);
}

void TGIS_GDI32::DrawSelectionPolylineEx(std::span<const TPoint> _points, int _part, int _count,
                                         int _outlinewidth, bool _markselected) {
  if (_part < 0 || static_cast<std::size_t>(_part) >= _points.size()) return;
  BeginPath();
  PolylineEx(_points, _part, _count);
  EndPath();
  WidenPath();
  const TPoint first = _points[static_cast<std::size_t>(_part)];
  // Joins clip_rgn, so BuildSelectionRegion must follow before the line is part of the selection.
  SelectionPolygonOutlinePathToRegion(_outlinewidth, _markselected, first.X, first.Y);
}

// The last argument is ignored. The region waits in clip_rgn until BuildSelectionRegion adds it to
// the selection.
void TGIS_GDI32::DrawSelectionPolygonEx(std::span<const TPoint> _points, int _part, int _count,
                                        int _winding, bool) {
  BeginPath();
  Polygon(_points, _part, _count);
  EndPath();
  SelectionPolygonPathToRegion(_winding);
}

void TGIS_GDI32::SelectPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                          int _winding) {
  DrawSelectionPolygonEx(_points, _part, _count, _winding, false);
}

void TGIS_GDI32::SelectSelectionClip() {
  HDC dc = Handle();
  if (dc == nullptr) return;
  // An outline-only selection keeps only the marks outside the interiors.
  if (FRgnSelectionInside && FRgnSelectionFull) {
    // The result is stored back, so this should run once for a selection: a second exclusive-or
    // with the same interiors would bring them back.
    FRgnSelectionFull = FRgnSelectionFull->Xored(*FRgnSelectionInside);
  }
  // Read before the next call replaces the clip, so that the selection stays within the area
  // clipped so far.
  const TRect c = ClipRect();
  dc->SelectClipRegion(FRgnSelectionFull ? &*FRgnSelectionFull : nullptr);
  dc->IntersectClipRect(c);
}

// Removes the clip altogether; the one in force before SelectSelectionClip does not come back.
void TGIS_GDI32::ClearSelectionClip() {
  if (HDC dc = Handle()) dc->SelectClipRegion(nullptr);
}

// Without a full region the clip is just the former rectangle, and all of it is filled, so
// DrawSelection should be asked first.
void TGIS_GDI32::FillSelection(TColor _color) {
  SelectSelectionClip();
  struct Clear {
    TGIS_GDI32& device;
    ~Clear() { device.ClearSelectionClip(); }
  } clear{*this};
  FBrush->SetStyle(bsSolid);
  FBrush->SetColor(_color);
  FillRect(ClipRect());
}

void TGIS_GDI32::FillSelection(TBitmap* _pattern, const TRect&, bool) {
  HDC dc = Handle();
  if (_pattern == nullptr || _pattern->Empty() || dc == nullptr) return;
  SelectSelectionClip();
  // Unlocks and removes the clip on leaving, even if drawing a tile throws.
  struct Clear {
    TGIS_GDI32& device;
    ~Clear() {
      device.Unlock();
      device.ClearSelectionClip();
    }
  } clear{*this};
  Lock();
  const TRect c = ClipRect();
  const int w = _pattern->Width();
  const int h = _pattern->Height();
  // The pattern is anchored at the corner of the clip box, and the selection clip cuts the tiles
  // to shape.
  for (int y = c.Top; y <= c.Bottom; y += h) {
    for (int x = c.Left; x <= c.Right; x += w) {
      dc->DrawGraphic(TRect{x, y, x + w, y + h}, *_pattern);
    }
  }
}

// Both regions go together, because interiors left over would be cut out of the next selection.
void TGIS_GDI32::ResetSelection() {
  FRgnSelectionFull.reset();
  FRgnSelectionInside.reset();
}
