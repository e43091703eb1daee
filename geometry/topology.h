#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/object.h"
#include "foundation/shared_types.h"
#include "foundation/value_lists.h"
#include "geometry/contour.h"
#include "geometry/relate_pattern.h"

class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapePolygon;

// The descriptors of the vertices that stand at one crossing position.
using DescriptorList = std::vector<T_CrossVertexDescriptor*>;

// Orders descriptors by increasing EdgeAngle.
bool CompareDescriptorAngles(const T_CrossVertexDescriptor* _a, const T_CrossVertexDescriptor* _b);

// Why an operation of the engine gave no result although it may have one: none (it ran to its
// end, and no result means an empty one), the user (an abort through OnBusy), or the budget (a
// bound of passes that a sound run stays within, reached on a hostile figure).
enum TGIS_TopologyAbortReason {
  gisTopologyAbortNone,
  gisTopologyAbortUser,
  gisTopologyAbortBudget
};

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
  // Why the last overlay, relation, buffer, repair, split or union of a list was cut short;
  // gisTopologyAbortNone when it ran to its end.
  TGIS_TopologyAbortReason AbortReason() const { return abortReason; }

  // Calls OnBusy, if set, with the position and its end (-1, -1 ends the progress); an abort
  // asked there is the user's.
  void AskBusy(int _pos, int _end);
  // Ends the running operation because a bound of its passes was reached.
  void SpendBudget() {
    doBreak = true;
    abortReason = gisTopologyAbortBudget;
  }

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
  // honours doBreak; a run that reaches its bound of passes (geometry::PassBudget: in
  // proportion to the vertices the contours hold, crossings found included) ends with doBreak
  // set, as an abort does.
  void FindCrossings();
  // FindCrossings for two lines: where either runs over its own stretch, every run over a shared
  // stretch is noded before and joined after, so that each run meets the other line.
  void FindCrossingsOfLines();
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
  // The polygon road of UnionOnList, without repair, for a caller that runs its own progress
  // (the buffer): the share announced in busyStep, zero too, is used up from inProgress on, and
  // OnBusy hears neither a start nor an end of the merge; an abort still ends it with null.
  std::unique_ptr<TGIS_Shape> UnionPolygonsInShare(const std::vector<TGIS_Shape*>& _polygons);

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
  // All nine cells of the matrix of `_shpA` against `_shpB` (whether each is met, and the
  // dimensions a pattern digit finds there) from one run of the relation's evaluator, where a
  // pattern per cell would run it again for each. False, with `_cells` unchanged, where Relate
  // answers false for every pattern, and for an operand without length or area, whose cells
  // depend on the pattern asked.
  bool RelateCells(TGIS_Shape* _shpA, TGIS_Shape* _shpB,
                   std::array<geometry::RelateCell, 9>& _cells);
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

  // Checking and repair (lines and polygons). Each operation comes as an in-place form, which
  // rewrites the shape and returns it, and as a Copy form, which leaves the shape as it is and
  // returns a new one that the caller owns.

  // Rebuilds the shape from its contour: self-crossings cut into rings of their own, rings
  // nested and oriented (outer rings clockwise, each followed by its holes), points closer than
  // the tolerance merged. A repair whose budget runs out (AbortReason) leaves the shape as it
  // is, and the Copy forms return null. In place, a shape mapped onto a reader's buffer raises
  // "0060". Other kinds come back unchanged (as a plain copy from the Copy forms). `_wasfixed`
  // tells whether the repair changed anything (false for other kinds); `_forceFix` keeps degenerate
  // parts as tiny figures instead of dropping them. The shape's lock level is the same afterwards,
  // also when an exception leaves.
  TGIS_Shape* FixShape(TGIS_Shape* _shp);
  std::unique_ptr<TGIS_Shape> FixShapeCopy(TGIS_Shape* _shp);
  TGIS_Shape* FixShapeEx(TGIS_Shape* _shp, bool& _wasfixed, bool _forceFix = false);
  std::unique_ptr<TGIS_Shape> FixShapeExCopy(TGIS_Shape* _shp, bool& _wasfixed,
                                             bool _forceFix = false);
  // Whether a repair would change nothing; true for shapes that are neither lines nor polygons.
  bool CheckShape(TGIS_Shape* _shp);
  // Where two edges of a polygon's rings cross clearly (FindClearCrossing, within
  // kClearCrossingSteps grid steps): a fault every repair mends, found without repairing. False
  // when there is none (a repair may still change the shape) and for other kinds.
  bool FindEdgesCrossing(TGIS_Shape* _shp, TGIS_Point& _at);
  // Grid steps within which snapping could undo a crossing.
  static constexpr double kClearCrossingSteps = 10;
  // Where ring `_part` of a polygon stands: -1 a hole of ring `_parentPart`, 1 an island inside
  // the hole `_parentPart`, 0 a ring no other ring encloses (or no such ring; `_parentPart` -1).
  // The nesting is built once per shape and kept in contour1 until another operation or
  // RelatePrepare drops it: a caller that changes the shape in between calls RelatePrepare.
  int PartStatus(TGIS_Shape* _shp, int _part, int& _parentPart);
  // Drops vertices that lie within Tolerance × 0.707 of the line through their neighbours, or
  // within Tolerance of the previous kept vertex or of the part's end; a ring left with fewer
  // than three corners goes. Null for kinds other than lines and polygons; "0151" when nothing
  // is left (the in-place form leaves the shape empty then).
  TGIS_Shape* ClearShape(TGIS_Shape* _shp);
  std::unique_ptr<TGIS_Shape> ClearShapeCopy(TGIS_Shape* _shp);
  // Cuts out of each part the loops between two visits of one place (within Tolerance) and the
  // stretches between two crossing segments, which then meet at the crossing point. "0010" for
  // kinds other than lines and polygons, "0151" when nothing is left.
  TGIS_Shape* FindAndDeleteLoops(TGIS_Shape* _shp);
  std::unique_ptr<TGIS_Shape> FindAndDeleteLoopsCopy(TGIS_Shape* _shp);

  // Buffer and convex hull; the results are new shapes owned by the caller.

  // The area within `_dist` of the shape (a polygon shrunk by -`_dist` for a negative
  // distance), its arcs drawn with `_pi2_points` points per quarter circle (9 below 1). A copy
  // for distance 0; null for other kinds, a negative distance on a point, multipoint or line, an
  // empty result and an abort. `_fixshape` repairs a polygon's copy first.
  static constexpr int kBufferQuarterPoints = 9;
  std::unique_ptr<TGIS_Shape> MakeBuffer(TGIS_Shape* _shp, double _dist,
                                         int _pi2_points = kBufferQuarterPoints,
                                         bool _fixshape = false);
  // The convex hull of the points of `_shpA` and `_shpB` (may be null) by gift wrapping; null
  // when `_shpA` has no points. A point or a line when the corners are fewer than three.
  // `_fixshape` repairs polygon operands in place first.
  std::unique_ptr<TGIS_Shape> ConvexHull(TGIS_Shape* _shpA, TGIS_Shape* _shpB = nullptr,
                                         bool _fixshape = false);

  // Line network tools. The list's entries stay the caller's and are only read; null and
  // deleted entries and the shape itself (same uid and layer) are skipped. Extents are the
  // projected ones below gisLockProjection, else the stored ones.

  // The index of the first entry near the shape with exactly its geometry (parts, sizes and
  // points in the same order), or -1.
  int FindSameOnList(const std::vector<TGIS_Shape*>& _list, TGIS_Shape* _shp);
  bool ArcFind(TGIS_ShapeArc* _arc, const std::vector<TGIS_Shape*>& _shplist, int& _idx);
  // A copy of the line whose part ends are snapped within Tolerance onto the entries' vertices
  // (a vertex shared by more lines first, then the nearest), cleaned; null when no end moved.
  std::unique_ptr<TGIS_Shape> ArcMakeConnected(TGIS_ShapeArc* _arc,
                                               const std::vector<TGIS_Shape*>& _shplist);
  // A copy of the line (or polygon) broken into parts wherever an entry crosses or touches it,
  // within Tolerance of a vertex at that vertex; null when nothing crosses or for other kinds.
  std::unique_ptr<TGIS_Shape> ArcSplitOnCross(TGIS_Shape* _shp,
                                              const std::vector<TGIS_Shape*>& _shplist);

  // Splitting by a line. A line is cut where the cutter crosses or touches it (each stretch a
  // piece, in the line's order); a polygon into the areas the cutter's stretches through it
  // bound (outer rings clockwise, holes after them); a multipoint into groups by the areas its
  // extent is cut into. Line and polygon pieces are copies of `_shape` (layer, uid, attributes)
  // with their own geometry. One copy of `_shape` when the cutter has at most one point, misses
  // the shape's extent or crosses nothing; null for a degenerate shape. "0010" for other kinds.
  // `_fixshape` repairs a polygon in place first; the cutter loses its fixed mark.
  using ShapeList = std::vector<std::unique_ptr<TGIS_Shape>>;
  std::unique_ptr<ShapeList> SplitByArc(TGIS_Shape* _shape, TGIS_ShapeArc* _arc,
                                        bool _fixshape = false);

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
  // The most vertices the operands of the running polygon overlay may come to hold as
  // FindCrossings makes them meet (geometry::PassBudget::MostOverlayVertices); no bound besides
  // the passes' own outside such an overlay.
  static constexpr long long kNoOverlayRoom = std::numeric_limits<long long>::max();
  long long overlayRoom = kNoOverlayRoom;
  int fullProgress = 0;
  int inProgress = 0;
  int busyStep = 0;
  bool busyUsed = false;
  bool doBreak = false;
  TGIS_TopologyAbortReason abortReason = gisTopologyAbortNone;
  bool lockedProjection = false;
  bool forceFix = false;
  bool checkCombine = false;
  // The relations' preparation: the shape named by RelatePrepare, its kept contour, and the
  // last pattern a swapped call transposed with its transposition.
  TGIS_Shape* pshapePrepared = nullptr;  // not owned
  std::unique_ptr<T_Contour> pcontourPrepared;
  std::string smatrixPrepared;
  std::string smatrixPreparedInv;
  // Where RelateCells collects the cells of the running evaluator (null for a pattern), and
  // whether the evaluator has filled them.
  std::array<geometry::RelateCell, 9>* relateCells = nullptr;
  bool relateCellsFilled = false;
  // Contours Relate has built on this object: the work a preparation saves.
  int relateContoursBuilt = 0;
  // The edges of the running overlay, and the crossing descriptors grouped by position.
  std::vector<std::unique_ptr<T_Edge>> listOfEdges;
  std::vector<std::unique_ptr<DescriptorList>> listOfVdescriptors;
  std::vector<std::unique_ptr<T_CrossVertexDescriptor>> vdescriptors;
  // The indices into listOfVdescriptors of the lists whose position falls in a cell of side
  // gridStep09, by cell: a list near a point is looked for in the cells around it only (once
  // there are more than a few lists).
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> descriptorCells;
  // Whether every list has its cell; a list placed where cells cannot be numbered ends their
  // use for the overlay.
  bool descriptorCellsComplete = true;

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
  // A line or polygon against a shape without points, or one without points against it.
  bool RelateWithEmpty(TGIS_Shape* _shpA, TGIS_Shape* _shpB, const std::string& _de9im);
  bool RelateDispatch(TGIS_Shape* _shpA, TGIS_Shape* _shpB, const std::string& _de9im);
  // Cells (bit k for cell k in pattern order) met around any clear crossing of an edge of
  // contour1 with one of contour2, by the kinds of the operands.
  static constexpr unsigned kCrossingCellsPolygons = 0x1FF;
  static constexpr unsigned kCrossingCellsArcPolygon = 1U << geometry::kII | 1U << geometry::kIB |
                                                       1U << geometry::kIE | 1U << geometry::kEI |
                                                       1U << geometry::kEB | 1U << geometry::kEE;
  static constexpr unsigned kCrossingCellsArcs =
      1U << geometry::kII | 1U << geometry::kIE | 1U << geometry::kEI | 1U << geometry::kEE;
  // The pattern's answer when the contours cross clearly somewhere and the cells `_knownCells`
  // met there decide it; none when they do not cross so, or the pattern asks more.
  std::optional<bool> RelateByClearCrossing(const std::string& _de9im, unsigned _knownCells);
  // For RelateCells of two polygons whose outlines meet in nothing but clear crossings
  // (MeetOnlyInClearCrossings): the cells, as the evaluator finds them, without the crossing
  // run. False, with nothing filled, when they meet otherwise.
  bool RelateCellsByClearCrossings();
  // How an evaluator ends: whether the pattern holds (PatternHolds), or, for RelateCells, every
  // cell asked and kept.
  template <typename CellOf>
  bool CellsHold(const std::string& _de9im, CellOf&& _cell) {
    if (!relateCells) return geometry::PatternHolds(_de9im, _cell);
    for (int cell = 0; cell < 9; ++cell)
      (*relateCells)[static_cast<std::size_t>(cell)] = _cell(cell);
    relateCellsFilled = true;
    return true;
  }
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
  // After `_cut` was inserted into the edge from `_start`, which runs shared along an edge of
  // `_twins`: cuts that twin at the same place, joined with `_cut`, both halves still shared.
  // Answers the part of `_twins` cut and the segment the cut went into (-1 when none).
  std::pair<int, int> SplitSharedTwin(T_Contour& _twins, T_Vertex* _start, T_Vertex* _cut);
  // Gives a vertex just made on the segment `_from` - `_to` the Z and M along it (where its
  // contour carries them) and marks it Interpolated.
  static void TakeMeasuresAlong(T_Vertex* _made, const T_Vertex* _from, const T_Vertex* _to);
  // Once the crossings are found, gives each crossing that holds a made vertex its Z and M.
  static void SettleCrossingMeasures(T_Contour& _a, T_Contour& _b);
  void ReportProgress(int _local);

  TGIS_BusyEvent FOnBusy;
  double FTolerance = 0;
  bool FForceShapeFixing = GisTopologyForceShapeFixingDefault;
};
