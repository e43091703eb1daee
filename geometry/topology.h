#pragma once

#include <memory>
#include <string>
#include <utility>

#include "foundation/object.h"
#include "foundation/shared_types.h"
#include "geometry/contour.h"

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapePolygon;

// The start value of every engine's ForceShapeFixing (nothing in the program changes it).
inline bool GisTopologyForceShapeFixingDefault = false;

// The geometry engine. One engine runs one operation at a time: the operands, their contours and
// the working values of the running operation are fields of the object. The tolerances derive
// from the operands' size (PrepareTolerance), so that coordinates far from the origin and tiny
// shapes are treated alike.
class TGIS_Topology : public TGIS_ObjectDisposable {
 public:
  TGIS_Topology();
  ~TGIS_Topology() override;
  TGIS_Topology(const TGIS_Topology&) = delete;
  TGIS_Topology& operator=(const TGIS_Topology&) = delete;

  double Tolerance() const { return FTolerance; }
  // Values of zero or below are kept as zero.
  void SetTolerance(double _value);
  bool ForceShapeFixing() const { return FForceShapeFixing; }
  void SetForceShapeFixing(bool _value) { FForceShapeFixing = _value; }
  const TGIS_BusyEvent& OnBusy() const { return FOnBusy; }
  void SetOnBusy(TGIS_BusyEvent _value) { FOnBusy = std::move(_value); }

  // Derives the tolerance of the running operation from the extents of `pshape1` and `pshape2`
  // (either may be null) and sets the grid steps from it. False, with nothing changed, when an
  // operand's extent is not finite: such an operand has no result.
  bool PrepareTolerance();

  // Appends every part of `_source` to `_target` (reversed: each part from its last point);
  // nothing for a point target or an empty source.
  void CopyParts(TGIS_Shape* _target, const TGIS_Shape* _source, bool _reversed = false) const;
  // Substitutes for degenerate operands: a small square-like polygon at the shape's first point,
  // and a short line from it; null for a shape without points.
  std::unique_ptr<TGIS_ShapePolygon> MakeTinyPolygon(const TGIS_Shape& _shape) const;
  std::unique_ptr<TGIS_ShapeArc> MakeTinyArc(const TGIS_Shape& _shape) const;
  // For an operand with an empty interior: true when the pattern asks nothing but "F" or "*" of
  // its first row (or column), whose cells then become "*".
  static bool MaskFirstRow(std::string& _pattern);
  static bool MaskFirstColumn(std::string& _pattern);

  // Makes contour1 and contour2 meet: a vertex in both wherever their edges cross or touch,
  // coincident vertices joined in rings, shared edges marked on both. Reports progress and
  // honours doBreak; a run that reaches its bound of passes (proportional to the vertex counts)
  // ends with doBreak set, as an abort does.
  void FindCrossings();
  // Joins the coincidence rings of two vertices.
  void Splice(T_Vertex* _v, T_Vertex* _w);
  // Takes a vertex out of its ring.
  static void Unsplice(T_Vertex* _v);

  // Passes of one crossing run per vertex of the two contours, beyond a fixed allowance.
  static constexpr int kPassesPerVertex = 16;
  static constexpr int kPassesAllowance = 1024;

  // State of the running operation.
  std::unique_ptr<T_Contour> contour1;
  std::unique_ptr<T_Contour> contour2;
  TGIS_Shape* pshape1 = nullptr;  // not owned
  TGIS_Shape* pshape2 = nullptr;  // not owned
  TGIS_TopologyCombineType combineType = gisTopologyCombineTypeUnion;
  double interTolerance = 0;
  double gridStep = 0;
  double gridStep09 = 0;
  int crossingsNo = 0;
  int fullProgress = 0;
  int inProgress = 0;
  int busyStep = 0;
  bool busyUsed = false;
  bool doBreak = false;
  bool lockedProjection = false;
  bool forceFix = false;
  bool checkCombine = false;

 private:
  // Results of examining one pair of segments in a crossing pass.
  enum class PairResult { kNothing, kEndScanOfPart, kModified };
  struct Pass;
  bool RunCrossingPass(Pass& _pass);
  PairResult ExaminePair(Pass& _pass, T_ContourPart* _pa, int _k, T_ContourPart* _pb, int _m);
  void ReportProgress(int _local);

  TGIS_BusyEvent FOnBusy;
  double FTolerance = 0;
  bool FForceShapeFixing = GisTopologyForceShapeFixingDefault;
};
