/*
 * Sets and reads the clip of the device's graphics and builds clip regions from drawn polygons. A
 * polygon goes into graphicsPath, PathToRegion converts that path and merges it into out_rgn or
 * clip_rgn, and SetOutRgn or SetClipRgn then makes the stored region the active clip. Both regions
 * persist between calls, so rings are collected first, the region is applied next, and
 * DeleteOutRgn or DeleteClipRgn drops it before an unrelated shape is started.
 */
#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_path.h"
#include "drawing/gdiplus_region.h"
#include "platform/gdi/region.h"

namespace {

constexpr int kSimpleRegion = 2;

bool EmptyBounds(const TRect& r) { return r.Left == r.Right && r.Top == r.Bottom; }

}  // namespace

void TGIS_GDIPlus::ResetClip() {
  if (TGIS_GdipGraphics* g = GetGraphics()) g->ResetClip();
}

void TGIS_GDIPlus::SetClip(const TRect& _rect) {
  if (TGIS_GdipGraphics* g = GetGraphics()) g->SetClip(_rect, gisGdipCombineModeReplace);
}

void TGIS_GDIPlus::SetClipEx(const TRect& _rect) { SetClip(_rect); }

void TGIS_GDIPlus::IntersectClip(const TRect& _rect) {
  if (TGIS_GdipGraphics* g = GetGraphics()) g->IntersectClip(_rect);
}

void TGIS_GDIPlus::IntersectClipEx(const TRect& _rect) { IntersectClip(_rect); }

// Asks the graphics first and falls back to the device context; with neither, the caller gets a
// zero rectangle and 0. With a graphics the result is kSimpleRegion whatever the shape of the
// clip.
int TGIS_GDIPlus::GetClipBox(TRect& _rect) {
  if (TGIS_GdipGraphics* g = GetGraphics()) {
    _rect = g->ClipBounds();
    return kSimpleRegion;
  }
  HDC dc = Handle();
  if (dc == nullptr) {
    _rect = TRect{0, 0, 0, 0};
    return 0;
  }
  return dc->ClipBox(_rect);
}

int TGIS_GDIPlus::GetClipBoxEx(TRect& _rect) { return GetClipBox(_rect); }

void TGIS_GDIPlus::SetClipRect(const TRect&) {}

HRGN TGIS_GDIPlus::CreateRectRgn(int _x1, int _y1, int _x2, int _y2) {
  return std::make_unique<platform::gdi::Region>(TRect{_x1, _y1, _x2, _y2});
}

// A region without a native part acts as the empty operand, so the result is a clone of the other
// one.
std::unique_ptr<TGIS_GdipRegion> TGIS_GDIPlus::UnionRegion(const TGIS_GdipRegion& _a,
                                                           const TGIS_GdipRegion& _b) {
  if (_a.Native() == nullptr) return _b.Clone();
  if (_b.Native() == nullptr) return _a.Clone();
  HRGN united = std::make_unique<platform::gdi::Region>(_a.Native()->United(*_b.Native()));
  return std::make_unique<TGIS_GdipRegion>(std::move(united));
}

void TGIS_GDIPlus::PathToRegion(std::unique_ptr<TGIS_GdipRegion>& _target, int _winding) {
  // Moving the path out leaves graphicsPath null on every exit, so the next BeginPath starts a new
  // figure instead of adding to this one.
  std::unique_ptr<TGIS_GdipGraphicsPath> path = std::move(graphicsPath);
  if (!path) return;
  auto region = std::make_unique<TGIS_GdipRegion>(path.get());
  // An empty ring leaves the target as it was, even if that is still null.
  if (EmptyBounds(region->GetBounds(GetGraphics()))) return;
  if (!_target) {
    _target = std::move(region);
  } else if (_winding == 1) {
    _target = UnionRegion(*_target, *region);
  } else {
    // Overlapping parts cancel: inner rings become holes.
    _target->XorEx(region.get());
  }
}

void TGIS_GDIPlus::PolygonPathToRegion(int _winding) { PathToRegion(out_rgn, _winding); }

void TGIS_GDIPlus::SelectionPolygonPathToRegion(int _winding) { PathToRegion(clip_rgn, _winding); }

void TGIS_GDIPlus::SelectionArcPathToRegion(int, int, int) {}

void TGIS_GDIPlus::DrawPolygonWithRegions(std::span<const TPoint> _points, int _part, int _count,
                                          int _winding) {
  // The sum is done in size_t so that two large ints cannot overflow. With 10 points, part 6 and
  // count 4 pass, while count 5 gives 11 and nothing is added.
  if (_count < 3 || _part < 0 ||
      static_cast<std::size_t>(_part) + static_cast<std::size_t>(_count) > _points.size()) {
    return;
  }
  BeginPath();
  graphicsPath->AddPolygon(
      _points.subspan(static_cast<std::size_t>(_part), static_cast<std::size_t>(_count)));
  EndPath();
  PolygonPathToRegion(_winding);
}

void TGIS_GDIPlus::CreateRectOutRgn(int _x1, int _y1, int _x2, int _y2) {
  out_rgn = std::make_unique<TGIS_GdipRegion>(TRect{_x1, _y1, _x2, _y2});
}

void TGIS_GDIPlus::CreateRectClipRgn(int _x1, int _y1, int _x2, int _y2) {
  clip_rgn = std::make_unique<TGIS_GdipRegion>(TRect{_x1, _y1, _x2, _y2});
}

void TGIS_GDIPlus::ClipToRegion(const TGIS_GdipRegion* _region, const TRect& _rect) {
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr || _region == nullptr) return;
  // The replace has to come first, since it would discard an earlier intersection. The rectangle
  // is grown by one on each side, so {10,10,20,20} trims the region to {9,9,21,21}.
  g->SetClip(_region, gisGdipCombineModeReplace);
  g->IntersectClip(TRect{_rect.Left - 1, _rect.Top - 1, _rect.Right + 1, _rect.Bottom + 1});
}

void TGIS_GDIPlus::SetOutRgn(const TRect& _rect) { ClipToRegion(out_rgn.get(), _rect); }
void TGIS_GDIPlus::SetClipRgn(const TRect& _rect) { ClipToRegion(clip_rgn.get(), _rect); }

void TGIS_GDIPlus::FillOutRgn() {
  if (TGIS_GdipGraphics* g = GetGraphics()) FillRect(g->VisibleClipBounds());
}

void TGIS_GDIPlus::DeleteOutRgn() { out_rgn.reset(); }
void TGIS_GDIPlus::DeleteClipRgn() { clip_rgn.reset(); }
bool TGIS_GDIPlus::IsClipRgn() { return clip_rgn != nullptr; }
void TGIS_GDIPlus::ResetClipRgn() {}

void TGIS_GDIPlus::FillClipRgn(const TRect& _rect, TBitmap* _image) {
  if (_image == nullptr || _image->Width() <= 0 || _image->Height() <= 0) return;
  const int w = _image->Width();
  const int h = _image->Height();
  // Tiles step by the image size, which the check above keeps positive so that the loops advance.
  // From Left 0 to Right 100 with a width of 40, x takes 0, 40 and 80, and the last tile reaches
  // 120; clip_rgn, when set, cuts the overhang.
  for (int y = _rect.Top; y <= _rect.Bottom; y += h) {
    for (int x = _rect.Left; x <= _rect.Right; x += w) {
      TGIS_GdipGraphics* g = GetGraphics();
      if (g == nullptr) return;
      if (clip_rgn) g->SetClip(clip_rgn.get());
      DrawPicture(TRect{x, y, x + w, y + h}, *_image, true, false, 0, 0, 0);
      if (clip_rgn) g->ResetClip();
    }
  }
}
