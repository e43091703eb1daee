/*
 * Reserves map space for labels and remembers their texts during a paint, and measures or draws
 * text through the device. Allocate asks the grid for a conflict, then stores the extent and files
 * its index; AllocateEx ends in the same path, while FindShape scans the stored extents directly.
 * The grid holds indices into lstItems, so the two must grow and be cleared together.
 */
#include "drawing/labels_area.h"

#include <algorithm>
#include <cmath>

#include "foundation/text_case.h"

namespace {

// The layout code of the label mark-up; other alignments lay out the first line only.
int LayoutCode(TGIS_LabelAlignment alignment) {
  switch (alignment) {
    case gisLabelAlignmentLeftJustify:
      return 1;
    case gisLabelAlignmentCenter:
      return 2;
    case gisLabelAlignmentRightJustify:
      return 3;
    default:
      return 0;
  }
}

bool Inside(const TGIS_Extent& rect, const TGIS_Extent& visible) {
  return rect.XMin >= visible.XMin && rect.XMax <= visible.XMax && rect.YMin >= visible.YMin &&
         rect.YMax <= visible.YMax;
}

}  // namespace

TGIS_LabelsArea::TGIS_LabelsArea(const TGIS_LabelViewer* _viewer) : viewerObj(_viewer) {}

void TGIS_LabelsArea::Reset() {
  lstDuplicates.clear();
  lstItems.clear();
  grid.Clear();
}

bool TGIS_LabelsArea::IsDuplicated(const std::string& _label) const {
  return lstDuplicates.contains(foundation::UnicodeLowerCase(_label));
}

void TGIS_LabelsArea::AddDuplicated(const std::string& _label) {
  lstDuplicates.insert(foundation::UnicodeLowerCase(_label));
}

bool TGIS_LabelsArea::Allocate(const TGIS_Extent& _rect, int _layer, int _uid) {
  // The whole extent has to lie inside the visible one, shared edges allowed; a label cut by the
  // border is refused.
  if (viewerObj != nullptr && viewerObj->FullPaint() && !viewerObj->InIncrementalPaint() &&
      !Inside(_rect, viewerObj->VisibleExtent())) {
    return false;
  }
  if (const auto found = grid.FirstOverlapping(lstItems, _rect)) {
    const TGIS_ExtentUid* overlapping = &lstItems[*found];
    if (viewerObj == nullptr || viewerObj->FullPaint()) return false;
    // Zoom is pixels per map unit, so at zoom 2 half a pixel is 0.25 units. Only the first stored
    // overlap is compared, and all four edges must agree.
    const double tolerance = 0.5 / viewerObj->Zoom();
    return std::abs(_rect.XMin - overlapping->XMin) <= tolerance &&
           std::abs(_rect.XMax - overlapping->XMax) <= tolerance &&
           std::abs(_rect.YMin - overlapping->YMin) <= tolerance &&
           std::abs(_rect.YMax - overlapping->YMax) <= tolerance;
  }
  lstItems.push_back({_rect.XMin, _rect.YMin, _rect.XMax, _rect.YMax, _layer, _uid});
  // Insert reads the extent back from lstItems, so the item has to be stored first.
  grid.Insert(lstItems, lstItems.size() - 1);
  return true;
}

bool TGIS_LabelsArea::AllocateEx(const TGIS_Point& _ptgA, const TGIS_Point& _ptgB,
                                 const TGIS_Point& _ptgC, const TGIS_Point& _ptgD, int _layer,
                                 int _uid) {
  // The upright box can be larger than the turned label: corners (1,0), (2,1), (1,2), (0,1)
  // reserve 2 by 2 units, twice the label's area.
  const TGIS_Extent box{std::min({_ptgA.X, _ptgB.X, _ptgC.X, _ptgD.X}),
                        std::min({_ptgA.Y, _ptgB.Y, _ptgC.Y, _ptgD.Y}),
                        std::max({_ptgA.X, _ptgB.X, _ptgC.X, _ptgD.X}),
                        std::max({_ptgA.Y, _ptgB.Y, _ptgC.Y, _ptgD.Y})};
  return Allocate(box, _layer, _uid);
}

bool TGIS_LabelsArea::FindShape(const TGIS_Point& _ptg, int _layer, int& _uid) const {
  // Set before the search so that a miss leaves no stale uid with the caller.
  _uid = -1;
  for (const TGIS_ExtentUid& item : lstItems) {
    if (item.Layer == _layer && item.XMin <= _ptg.X && _ptg.X <= item.XMax && item.YMin <= _ptg.Y &&
        _ptg.Y <= item.YMax) {
      _uid = item.Uid;
      return true;
    }
  }
  return false;
}

TPoint TGIS_LabelsArea::TextExtent(TGIS_GDI& _canvas, const std::string& _text, TPoint _rbp,
                                   TGIS_LabelAlignment _alignment) const {
  TRect r{0, 0, _rbp.X, _rbp.Y};
  _canvas.DrawText(_text, r, LayoutCode(_alignment), 0.0, TPoint{0, 0}, false, false);
  // The edges are inclusive, hence the added 1: Left 0 and Right 49 make a width of 50.
  return TPoint{r.Right - r.Left + 1, r.Bottom - r.Top + 1};
}

TRect TGIS_LabelsArea::TextOut(TGIS_GDI& _canvas, const std::string& _text, const TRect& _rect,
                               bool _shadow, TGIS_LabelAlignment _alignment, double _angle,
                               TPoint _origin) const {
  TRect r = _rect;
  _canvas.DrawText(_text, r, LayoutCode(_alignment), _angle, _origin, _shadow, true);
  return r;
}
