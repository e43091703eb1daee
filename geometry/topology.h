#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/object.h"
#include "foundation/shared_types.h"
#include "foundation/value_lists.h"
#include "geometry/contour.h"

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapePolygon;

// The descriptors of the vertices that stand at one crossing position.
using DescriptorList = std::vector<T_CrossVertexDescriptor*>;

// Orders descriptors by increasing EdgeAngle.
bool CompareDescriptorAngles(const T_CrossVertexDescriptor* _a, const T_CrossVertexDescriptor* _b);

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

  // Polygon overlay.

  // The union, intersection, difference or symmetrical difference of two polygons: outer rings
  // clockwise, each followed by its holes, with the Z and M of the vertices they come from. An
  // operand without a usable ring is the empty set. Null when the result is empty or the run
  // was aborted.
  std::unique_ptr<TGIS_Shape> CombinePolygons(TGIS_Shape* _a, TGIS_Shape* _b,
                                              TGIS_TopologyCombineType _op);
  // The overlay of two closed contours (crossed and classified on the way, still the caller's);
  // null when empty or aborted. contour1 and contour2 are the same before and after.
  std::unique_ptr<T_Contour> CombineContours(T_Contour& _c1, T_Contour& _c2,
                                             TGIS_TopologyCombineType _op);
  // Makes the edges of `_c` (appended to listOfEdges) and classifies them against `_other`.
  void BuildEdges(T_Contour& _c, T_Contour& _other);
  // Whether the running overlay keeps the edge, and the direction (0 forward, 1 backward) in
  // which its ring runs along it.
  bool IsEdgeTaken(const T_Edge* _edge, int& _dir) const;
  // The two descriptors of every crossing vertex of `_c`, in the list of its position.
  void MakeDescriptors(T_Contour& _c);
  DescriptorList* FindDescriptorList(T_Vertex* _v);
  static void SetEdgeAngles(DescriptorList& _list);
  // Walks taken edges from `_v` in direction `_dir` and appends the ring met to `_part`.
  void TracePart(T_Vertex* _v, int _dir, T_ContourPart& _part);
  // At a crossing reached along an edge: the taken, unused edge that leaves it next
  // counter-clockwise from the arriving one (the one that keeps the result on the walk's right).
  bool NextEdgeAtCrossing(T_Vertex*& _v, int& _dir) const;

  // Line overlays.

  // The parts of line `_a` inside (intersection) or outside (difference) polygon `_b`; null for
  // the union and the symmetrical difference, and when nothing is left.
  std::unique_ptr<TGIS_Shape> CombineArcPolygon(TGIS_Shape* _a, TGIS_Shape* _b,
                                                TGIS_TopologyCombineType _op);
  // Two lines merged into maximal polylines: all of both (union), their shared stretches
  // (intersection), or the stretches of one (or either) not shared with the other.
  std::unique_ptr<TGIS_Shape> CombineArcs(TGIS_Shape* _a, TGIS_Shape* _b,
                                          TGIS_TopologyCombineType _op);
  // The line overlay of two open contours, which it consumes; null when nothing is left.
  std::unique_ptr<T_Contour> CombineArcContours(std::unique_ptr<T_Contour> _c1,
                                                std::unique_ptr<T_Contour> _c2,
                                                TGIS_TopologyCombineType _op);

  // Point overlays. The points of `_a` (a point or multipoint) are matched against `_b` by the
  // engine's present Tolerance (these builders do not prepare it): a point counts as on a line or
  // a boundary within it, and is then taken at its snapped position. Results are points or
  // multipoints of `_a`'s layer and dimension, keeping the Z and M of the points they come from;
  // null when nothing is left or the operation gives nothing for the pair.

  // Intersection and difference only: the points inside or on polygon `_b`, or those off it.
  std::unique_ptr<TGIS_Shape> CombinePointsPolygon(TGIS_Shape* _a, TGIS_Shape* _b,
                                                   TGIS_TopologyCombineType _op);
  // Intersection and difference only: the points on line `_b`, or those off it.
  std::unique_ptr<TGIS_Shape> CombinePointsArc(TGIS_Shape* _a, TGIS_Shape* _b,
                                               TGIS_TopologyCombineType _op);
  // Two multipoints; the intersection takes `_b`'s matching points.
  std::unique_ptr<TGIS_Shape> CombineMultiPoints(TGIS_Shape* _a, TGIS_Shape* _b,
                                                 TGIS_TopologyCombineType _op);
  // A point `_a` against a multipoint `_b`; a result of one point is a point shape.
  std::unique_ptr<TGIS_Shape> CombinePointMultiPoint(TGIS_Shape* _a, TGIS_Shape* _b,
                                                     TGIS_TopologyCombineType _op);
  // The multipoint `_a` without the points near point `_b`; one point left is a point shape.
  std::unique_ptr<TGIS_Shape> SubtractPoint(TGIS_Shape* _a, TGIS_Shape* _b);
  // Two points: one point when they are near each other, else both (or none, or `_a`).
  std::unique_ptr<TGIS_Shape> CombinePoints(TGIS_Shape* _a, TGIS_Shape* _b,
                                            TGIS_TopologyCombineType _op);

  // Overlay operations of points, multipoints, lines and polygons in any pair; other kinds give
  // null. A null `_shpA` gives a copy of `_shpB` for the union and the symmetrical difference; a
  // null `_shpB` a copy of `_shpA` except for the intersection. Shapes of one layer, or of layers
  // with one EPSG code, are compared as stored; their lock levels come back on every path. With
  // `_fixshape` polygon operands are repaired in place first. A line or polygon minus points is
  // a copy of it. The result is new and the caller's, or null when empty.
  std::unique_ptr<TGIS_Shape> Combine(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                      TGIS_TopologyCombineType _operation, bool _fixshape = false);
  std::unique_ptr<TGIS_Shape> Union(TGIS_Shape* _shpA, TGIS_Shape* _shpB, bool _fixshape = false);
  std::unique_ptr<TGIS_Shape> Intersection(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                           bool _fixshape = false);
  std::unique_ptr<TGIS_Shape> Difference(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                         bool _fixshape = false);
  std::unique_ptr<TGIS_Shape> SymmetricalDifference(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                                    bool _fixshape = false);
  // The union of all shapes of the list (which stay the caller's; null entries are skipped),
  // merged pairwise in passes. When the first shape is a polygon only the polygons of non-zero
  // area take part, merged as contours (from eight on in groups of four first; with
  // `_fixshape` their self-crossings are cut), and the result is a copy of the first of them
  // (layer, uid, attributes) holding the union, marked fixed. Otherwise copies of the shapes
  // are merged with Combine. Null when nothing is left or the run was aborted through OnBusy.
  std::unique_ptr<TGIS_Shape> UnionOnList(const std::vector<TGIS_Shape*>& _shpList,
                                          bool _fixshape = false);

  // Spatial relations.

  // Whether `_shpA` stands to `_shpB` as the DE-9IM pattern says (cells II IB IE BI BB BE EI EB
  // EE; "T"/"F" a met or empty cell, "0"/"1"/"2" a met cell of that dimension, anything else no
  // check, missing cells no check, characters after the ninth ignored). False for a null, unknown
  // or deleted operand, and for complex, multipatch and null shapes; true for an empty pattern.
  bool Relate(TGIS_Shape* _shpA, TGIS_Shape* _shpB, const std::string& _de9im);
  // Names a shape that later Relate calls meet again and again: its contour is then built once
  // (with the fast inside grid) and kept until the next RelatePrepare (null ends it). The shape
  // must keep its geometry while it is prepared.
  void RelatePrepare(TGIS_Shape* _shp);
  // The pattern with rows and columns exchanged (nine cells, missing ones "*"), its trailing "*"
  // removed.
  static std::string TransposePattern(const std::string& _de9im);

  // The named relations, each a fixed pattern (or a short list tried in order) for Relate.
  bool Equality(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  bool Disjoint(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  bool Intersect(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  bool Touch(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  bool Cross(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  bool Within(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  bool Contains(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  bool Overlap(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  // The points where the shapes cross or touch, each once; null when there are none. Points of a
  // point or multipoint operand count where they lie in the other's interior (the other stays
  // prepared for Relate when it is a line or a polygon).
  std::unique_ptr<TGIS_PointList> GetCrossings(TGIS_Shape* _shpA, TGIS_Shape* _shpB);
  // A copy of a point, multipoint, line or polygon that belongs to no layer, holding the points
  // as the source reports them; null for a null shape or another kind.
  static std::unique_ptr<TGIS_Shape> MakeDetachedCopy(const TGIS_Shape* _shp);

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
  // The relations' preparation: the shape named by RelatePrepare, its kept contour, and the
  // last pattern a swapped call transposed with its transposition.
  TGIS_Shape* pshapePrepared = nullptr;  // not owned
  std::unique_ptr<T_Contour> pcontourPrepared;
  std::string smatrixPrepared;
  std::string smatrixPreparedInv;
  // Contours Relate has built on this object: the work a preparation saves.
  int relateContoursBuilt = 0;
  // The edges of the running overlay, and the crossing descriptors grouped by position.
  std::vector<std::unique_ptr<T_Edge>> listOfEdges;
  std::vector<std::unique_ptr<DescriptorList>> listOfVdescriptors;
  std::vector<std::unique_ptr<T_CrossVertexDescriptor>> vdescriptors;

 private:
  // Frees the edges and descriptors of the running overlay.
  void FreeOverlayLists();
  std::unique_ptr<TGIS_ShapeArc> NewResultArc(const TGIS_Shape& _a) const;
  // One walk of the line overlay from `_p` in direction `_dir` into `_part`.
  void WalkArcs(T_Vertex* _p, int _dir, T_ContourPart& _part, const T_Contour* _c2);

  // The point overlays against a polygon (`_closed`) or a line.
  std::unique_ptr<TGIS_Shape> CombinePointsContour(TGIS_Shape* _a, TGIS_Shape* _b,
                                                   TGIS_TopologyCombineType _op, bool _closed);
  // The builder of Combine for the pair of kinds.
  std::unique_ptr<TGIS_Shape> CombineDispatch(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                                              TGIS_TopologyCombineType _operation, bool _fixshape);
  // Rebuilds a polygon from its contour with self-crossings cut and rings nested and oriented,
  // in stored coordinates; its lock level comes back. Raises "0060" for a mapped shape.
  void RepairPolygonInPlace(TGIS_Shape* _shp);
  // The two roads of UnionOnList: polygons merged as contours, other shapes by Combine.
  std::unique_ptr<TGIS_Shape> UnionPolygonList(const std::vector<TGIS_Shape*>& _shapes,
                                               bool _fixshape, int _entry, int _share,
                                               bool _announced);
  std::unique_ptr<TGIS_Shape> UnionShapeList(const std::vector<TGIS_Shape*>& _shapes);

  // The evaluators of Relate, one per pair of shape kinds (the first never of a higher kind).
  bool RelatePoints(TGIS_Shape* _shpA, TGIS_Shape* _shpB, const std::string& _de9im);
  bool RelatePointsArc(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im);
  bool RelatePointsPolygon(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im);
  bool RelateArcArc(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im);
  bool RelateArcPolygon(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im);
  bool RelatePolygonPolygon(TGIS_Shape* _shpA, TGIS_Shape* _shpB, std::string _de9im);
  bool RelateDispatch(TGIS_Shape* _shpA, TGIS_Shape* _shpB, const std::string& _de9im);
  // The contour of one operand of a relation into `_slot` (contour1 for the first, contour2 for
  // the second): the prepared one, or a new one; a degenerate operand masks its row or column of
  // `_de9im` and is replaced by a tiny figure. False when the relation is decided false.
  bool RelateContour(TGIS_Shape* _shape, bool _open, bool _first, std::string& _de9im);
  // Frees the call's contours; the prepared one goes back to the preparation, cleared.
  void ReleaseRelateContours();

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
