#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawing/gis_gdi.h"
#include "drawing/label_grid.h"
#include "drawing/label_viewer.h"
#include "foundation/object.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"

// One place taken by a label: its extent in map units, and the layer (by identity code) and
// shape whose label took it.
struct TGIS_ExtentUid {
  double XMin = 0;
  double YMin = 0;
  double XMax = 0;
  double YMax = 0;
  int Layer = 0;
  int Uid = 0;
};

// The places taken by labels during one paint, so that labels do not overlap, and the label
// texts drawn already, so that a style may draw each text once. Emptied by the viewer when a
// paint of the whole map begins; nothing is removed singly.
class TGIS_LabelsArea : public TGIS_Object {
 public:
  // `_viewer` may be nil: then nothing is tested for visibility and every overlap is refused.
  explicit TGIS_LabelsArea(const TGIS_LabelViewer* _viewer);

  void Reset();
  // Texts compare without regard to letter case (Unicode case mapping).
  bool IsDuplicated(const std::string& _label) const;
  void AddDuplicated(const std::string& _label);

  // Takes the place when it is free (and, on a full paint, visible); extents that only touch
  // overlap. On an incremental paint a place within half a pixel of a stored one is the same
  // label drawn again: granted, and not stored twice.
  bool Allocate(const TGIS_Extent& _rect, int _layer, int _uid);
  // Allocate of the box around the four corners of a turned label.
  bool AllocateEx(const TGIS_Point& _ptgA, const TGIS_Point& _ptgB, const TGIS_Point& _ptgC,
                  const TGIS_Point& _ptgD, int _layer, int _uid);
  // The shape of `_layer` whose label holds the point (the first stored); `_uid` -1 when none.
  bool FindShape(const TGIS_Point& _ptg, int _layer, int& _uid) const;

  // Width and height of the laid-out text in a box reaching to `_rbp`.
  TPoint TextExtent(TGIS_GDI& _canvas, const std::string& _text, TPoint _rbp,
                    TGIS_LabelAlignment _alignment) const;
  // Draws the text into `_rect` (turned by `_angle` about `_origin`); the rectangle it took.
  TRect TextOut(TGIS_GDI& _canvas, const std::string& _text, const TRect& _rect, bool _shadow,
                TGIS_LabelAlignment _alignment, double _angle, TPoint _origin) const;

  const std::vector<TGIS_ExtentUid>& Items() const { return lstItems; }

 private:
  const TGIS_LabelViewer* viewerObj;
  std::set<std::string> lstDuplicates;
  std::vector<TGIS_ExtentUid> lstItems;
  // The places of lstItems by where they lie, so that each new place meets only its neighbours.
  TGIS_LabelGrid grid;
};
