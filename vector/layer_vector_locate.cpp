/*
 * Finds the shape nearest to a point by walking the shapes around it and keeping the best part
 * measured so far. Candidates come from the layer's own FindFirst and FindNext search, so one
 * already under way there is replaced. Hidden shapes and shapes that no style section draws are
 * passed over on request, and the rest are measured into one running best, which also fills the
 * caller's distance, part and projected point. When nothing lies within the precision, the
 * viewer's labels may still supply a shape.
 */
#include <cmath>
#include <limits>

#include "drawing/labels_area.h"
#include "shapes/draw_context.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_section.h"
#include "vector/layer_style_queries.h"
#include "vector/layer_vector.h"
#include "vector/section_choice.h"
#include "viewer/viewer.h"

namespace {

bool IsPointLike(const TGIS_Shape& _shape) {
  return dynamic_cast<const TGIS_ShapePoint*>(&_shape) ||
         dynamic_cast<const TGIS_ShapeMultiPoint*>(&_shape);
}

// The best part of the shapes measured so far, ranked by score (the distance, less the bonus
// for points); later shapes win ties.
struct Nearest {
  double score = shapes::kNoDistance;
  // The lowest possible number means that no shape has been taken; LocateEx tests for it before
  // fetching the winner, so negative uids stay usable.
  std::int32_t uid = std::numeric_limits<std::int32_t>::min();

  // Measures every part of the shape; the caller's distance, part and point follow the best.
  void Measure(TGIS_Shape& _shape, const TGIS_Point& _ptg, double _precision, double _bonus,
               bool _takeUid, double& _dist, std::int32_t& _part, TGIS_Point& _proj) {
    const bool pointLike = IsPointLike(_shape);
    for (int part = 0; part < _shape.GetNumParts(); ++part) {
      TGIS_Point projected{};
      const double d = _shape.Distance2Part(_ptg, _precision, part, projected);
      double s = d;
      // Points are favoured over lines and edges: with a bonus of 3, a point at distance 5 scores
      // 2 and beats a line at 4. Without a bonus, a point at 4 scores 3.6.
      if (pointLike) s = _bonus != 0 ? d - _bonus : d * 0.9;
      if (s > score) continue;
      score = s;
      // The caller gets the true distance, not the score, because LocateEx compares it with the
      // precision.
      _dist = d;
      _part = part;
      _proj = projected;
      if (_takeUid) uid = _shape.Uid();
    }
  }
};

}  // namespace

bool TGIS_LayerVector::ShapeVisibleByStyle(TGIS_Shape& _shape) {
  return vector::ChooseSection(*this, [&](const styling::CompiledQuery& _query) {
           return vector::StyleQueryAccepts(*this, _query, _shape, 0);
         }, vector::HiddenSection::TryLower) == vector::SectionChoice::Drawn;
}

TGIS_Shape* TGIS_LayerVector::Locate(const TGIS_Point& _ptg, double _prec, bool _visible) {
  double dist = 0;
  std::int32_t part = 0;
  TGIS_Point proj{};
  // The -1 is the uid to leave out of the search.
  return LocateEx(_ptg, _prec, -1, dist, part, proj, _visible);
}

TGIS_Shape* TGIS_LayerVector::LocateEx(const TGIS_Point& _ptg, double _prec, std::int64_t _uid,
                                       double& _dist, std::int32_t& _part, TGIS_Point& _proj,
                                       bool _visible) {
  _dist = shapes::kNoDistance;
  _proj = _ptg;
  if (!IsOpened()) Open();
  // Which sections show depends on the viewer's scale: without a viewer every shape shows.
  const bool styled = _visible && FViewer;
  if (styled) {
    PrepareParamsCache("");
    bool anyVisible = false;
    for (const auto& entry : ParamsCache()) anyVisible = anyVisible || entry.first->Visible();
    // This returns before the labels are asked, with _dist at kNoDistance and _proj at the given
    // point.
    if (!anyVisible) return nullptr;
  }
  // The bonus shrinks as the zoom grows: 6 at zoom 0.5, 1.5 at zoom 2.
  const double bonus = FViewer && FViewer->Zoom() != 0 ? 3 / FViewer->Zoom() : 0;
  Nearest nearest;
  TGIS_Point projected = _ptg;
  const TGIS_Extent box{_ptg.X - _prec, _ptg.Y - _prec, _ptg.X + _prec, _ptg.Y + _prec};
  for (TGIS_Shape* shape = FindFirst(box); shape; shape = FindNext()) {
    if (auto* complex = dynamic_cast<TGIS_ShapeComplex*>(shape)) {
      // A complex shape measures into a local copy, so a miss leaves the best distance alone; a
      // hit ends the search at once.
      double distance = _dist;
      if (complex->Locate(_ptg, _prec, _visible, distance)) {
        _dist = distance;
        return complex;
      }
      continue;
    }
    if (_visible && shape->IsHidden()) continue;
    if (styled && !ShapeVisibleByStyle(*shape)) continue;
    // A polygon that holds the point counts as near as the precision; one that does not, only
    // by its edges.
    const double precision =
        dynamic_cast<const TGIS_ShapePolygon*>(shape) && !GisIsPointInsidePolygon(_ptg, shape)
            ? shapes::kNoDistance
            : _prec;
    if (shape->Uid() == _uid) continue;
    nearest.Measure(*shape, _ptg, precision, bonus, true, _dist, _part, projected);
  }
  TGIS_Shape* result = nullptr;
  if (_dist <= std::fabs(_prec) && nearest.uid != std::numeric_limits<std::int32_t>::min()) {
    // The cursor has moved on by now, so the winner is fetched by its uid.
    result = GetShape(nearest.uid);
  } else if (_visible && FViewer) {
    int uid = 0;
    if (FViewer->LabelsReg().FindShape(_ptg, shapes::LayerIdentity(
                                                 static_cast<const shapes::ShapeLayer*>(this)),
                                       uid)) {
      result = GetShape(uid);
      if (result) {
        const double precision =
            dynamic_cast<const TGIS_ShapePolygon*>(result) && !GisIsPointInsidePolygon(_ptg, result)
                ? shapes::kNoDistance
                : _prec;
        // The result is already known here, so its uid is not taken.
        nearest.Measure(*result, _ptg, precision, bonus, false, _dist, _part, projected);
      }
    }
  }
  _proj = projected;
  return result;
}
