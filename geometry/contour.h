#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "foundation/object.h"
#include "foundation/point.h"
#include "foundation/scan_converter.h"
#include "shapes/geometry_routines.h"

namespace geometry {
class EdgeBands;
}
class TGIS_Shape;
class TGIS_Topology;
class T_Contour;
class T_Edge;
class T_CrossVertexDescriptor;

// Where an edge runs against the other operand; the shared sites say whether the other operand
// runs the same edge in the same (SD) or the contrary (CD) direction.
enum T_EdgeSite { gesUndefined, gesInside, gesOutside, gesSharedSD, gesSharedCD };

// Which edge of its vertex a crossing descriptor stands for.
enum T_DescriptorType { gdtPrevious, gdtNext };

// One vertex of a chain. It carries its coordinates twice: the native ones, as read (or as
// computed for a crossing), which results are written from, and the work ones, which snapping
// and merging move and every geometric test reads. Vertices that stand at one place in different
// chains are joined in a ring through CommonVertex.
class T_Vertex {
 public:
  bool IsCrossVertex = false;
  // Whether the next edge is a piece of a longer segment, ParentStart to ParentEnd (work
  // points as they stood at the first cut): crossings with a piece are computed on the whole
  // segment, so that none inherits the rounding of an earlier cut point.
  bool HasParentSegment = false;
  // Made where an edge met the other operand: until every crossing is found its Z and M are
  // those interpolated along its own edge, so that later cuts of the edge interpolate along the
  // edge as typed; then the crossing's values are settled (TGIS_Topology::SettleCrossingMeasures).
  bool Interpolated = false;
  T_EdgeSite PrevEdgeSite = gesUndefined;
  T_EdgeSite NextEdgeSite = gesUndefined;
  T_Vertex* CommonVertex = nullptr;
  TGIS_Point WorkPoint2;
  TGIS_Point NativePoint2;
  TGIS_Point3D WorkPoint3;
  TGIS_Point3D NativePoint3;
  T_Contour* Owner = nullptr;
  // The overlay's bookkeeping at crossings; owned by the engine's lists, not by the vertex.
  std::vector<T_CrossVertexDescriptor*>* DescriptorsList = nullptr;
  T_CrossVertexDescriptor* PrevDescriptor = nullptr;
  T_CrossVertexDescriptor* NextDescriptor = nullptr;
  T_Edge* PrevEdge = nullptr;
  T_Edge* NextEdge = nullptr;
  // Neighbours in the part; an open chain's first vertex is its own predecessor and its last
  // vertex its own successor.
  T_Vertex* PrevVertex = nullptr;
  T_Vertex* NextVertex = nullptr;
  TGIS_Point ParentStart;
  TGIS_Point ParentEnd;

  // A vertex at a point (native and work coordinates alike), linked to itself.
  static std::unique_ptr<T_Vertex> At(const TGIS_Point3D& _ptg, T_Contour* _owner);

  // Vertices come from and go back to the blocks each thread keeps (vertex_pool.cpp): an overlay
  // makes and frees them by the hundred thousand.
  static void* operator new(std::size_t _size);
  static void operator delete(void* _vertex, std::size_t _size) noexcept;

  // The segment the next edge was cut from, or the edge itself while it is whole.
  TGIS_Line ParentSegment() const {
    if (HasParentSegment) return {ParentStart.X, ParentStart.Y, ParentEnd.X, ParentEnd.Y};
    return {WorkPoint2.X, WorkPoint2.Y, NextVertex->WorkPoint2.X, NextVertex->WorkPoint2.Y};
  }

  bool IsChainStart() const { return PrevVertex == this; }
  bool IsChainEnd() const { return NextVertex == this; }
  // Whether both vertices are in rings and `_v` is in this vertex's ring.
  bool are_spliced(const T_Vertex* _v) const;
  // The ring member of another contour whose edge runs along this vertex's next edge in the same
  // direction (sharedSD) or against it (sharedCD); null when none.
  T_Vertex* find_sharedSD_vertex() const;
  T_Vertex* find_sharedCD_vertex() const;
  // When this crossing vertex and the next one `_n` lie on an edge shared with another contour,
  // marks that edge on both contours (sharedSD or sharedCD) and answers true.
  bool mark_shared_edge(T_Vertex* _n);
};

// An edge of the overlay walk; made and owned by the overlay.
class T_Edge {
 public:
  T_Vertex* PrevVertex = nullptr;
  T_Vertex* NextVertex = nullptr;
  T_Edge* CommonEdge = nullptr;
  T_EdgeSite Site = gesUndefined;
  bool Marked = false;

  // Kept by each thread as vertices are.
  static void* operator new(std::size_t _size);
  static void operator delete(void* _edge, std::size_t _size) noexcept;
};

// One of the two edges of a crossing vertex, with its direction; made and owned by the overlay.
class T_CrossVertexDescriptor {
 public:
  T_DescriptorType DescriptorType = gdtPrevious;
  T_Vertex* CorrespondingVertex = nullptr;
  double EdgeAngle = 0;  // radians in [0, 2 pi)

  // Kept by each thread as vertices are.
  static void* operator new(std::size_t _size);
  static void operator delete(void* _descriptor, std::size_t _size) noexcept;
};

// A point of the arc-splitting operation.
class T_ExPoint {
 public:
  TGIS_Point Point;
  bool IsCross = false;
  bool IsPartStart = false;
};

// The vertices of a part in chain order, owned through plain pointers. The crossing passes
// insert their cuts into long rings one at a time, each a little after the last (and on the
// other operand near where its last cut went), so the pointers keep a gap of free slots where
// the last insertion or removal went: the next one moves only the pointers between the two
// places instead of every pointer after it.
class T_VertexList {
 public:
  // Visits the vertices in order, stepping over the gap.
  class const_iterator {
   public:
    using value_type = T_Vertex*;
    using reference = T_Vertex* const&;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    const_iterator() = default;
    reference operator*() const { return *at; }
    const_iterator& operator++() {
      if (++at == gapBegin) at = gapEnd;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& _other) const { return at == _other.at; }

   private:
    friend class T_VertexList;
    const_iterator(T_Vertex* const* _at, T_Vertex* const* _gapBegin, T_Vertex* const* _gapEnd)
        : at(_at == _gapBegin ? _gapEnd : _at), gapBegin(_gapBegin), gapEnd(_gapEnd) {}
    T_Vertex* const* at = nullptr;
    T_Vertex* const* gapBegin = nullptr;
    T_Vertex* const* gapEnd = nullptr;
  };

  T_VertexList() = default;
  ~T_VertexList() { clear(); }
  T_VertexList(const T_VertexList&) = delete;
  T_VertexList& operator=(const T_VertexList&) = delete;

  std::size_t size() const { return entries.size() - (gapEnd - gapBegin); }
  bool empty() const { return size() == 0; }
  T_Vertex* operator[](std::size_t _index) const {
    return entries[_index < gapBegin ? _index : _index + (gapEnd - gapBegin)];
  }
  T_Vertex* front() const { return entries[gapBegin != 0 ? 0 : gapEnd]; }
  T_Vertex* back() const {
    return gapEnd != entries.size() ? entries.back() : entries[gapBegin - 1];
  }
  const_iterator begin() const {
    return {entries.data(), entries.data() + gapBegin, entries.data() + gapEnd};
  }
  const_iterator end() const {
    return {entries.data() + entries.size(), entries.data() + gapBegin, entries.data() + gapEnd};
  }

  void reserve(std::size_t _count) { entries.reserve(_count + (gapEnd - gapBegin)); }
  void push_back(std::unique_ptr<T_Vertex> _vertex) {
    if (gapBegin != gapEnd) {
      insert(size(), std::move(_vertex));
      return;
    }
    entries.push_back(_vertex.release());
  }
  void insert(std::size_t _index, std::unique_ptr<T_Vertex> _vertex);
  // Frees the last vertex, or the one at `_index`, and takes it out.
  void pop_back() { erase(size() - 1); }
  void erase(std::size_t _index);
  void clear();
  void reverse();
  // Hands the vertices `_from` to `_to` - 1 over to the end of `_target`.
  void MoveRangeTo(std::size_t _from, std::size_t _to, T_VertexList& _target);

 private:
  // Moves the gap to start at list position `_index`.
  void MoveGap(std::size_t _index);
  // Gives the gap's entries back: the pointers stand in list order from the first slot.
  void CloseGap();

  std::vector<T_Vertex*> entries;
  // The free entries [gapBegin, gapEnd).
  std::size_t gapBegin = 0;
  std::size_t gapEnd = 0;
};

// One ring or open chain of a contour. The list owns the vertices and its order is the chain
// order from the first vertex; every change keeps the list and the links together.
class T_ContourPart : public TGIS_Object {
 public:
  TGIS_Extent Extent = GisMakeEmptyExtent();
  // Twice the signed area of a ring (positive counter-clockwise with Y up); 0 for open chains.
  double SignedArea2 = 0;
  T_ContourPart* ParentPart = nullptr;
  T_VertexList VerticesList;
  // Runs of consecutive segments (First to Last, segment i running from vertex i to its
  // successor) with a box holding all their work points, and the box of the work points of this
  // run and every later one widened by the step the runs were built with. A crossing search
  // skips a whole run whose box lies apart from the segment it tests, and ends where the rest
  // lies apart. Inserting a vertex only widens its run; empty until a search needs them.
  struct SegmentRun {
    int First = 0;
    int Last = 0;
    TGIS_Extent Box;
    TGIS_Extent Rest;
  };
  std::vector<SegmentRun> SegmentRuns;
  int PartNumber = 0;
  // The shape's part this ring was read from (-1 for rings the engine made): part numbers count
  // only the rings kept, so they shift past a degenerate ring that was dropped.
  int ShapePart = -1;
  bool PartChanged = false;

  int Count() const { return static_cast<int>(VerticesList.size()); }
  T_Vertex* Vertex(int _index) const { return VerticesList[static_cast<std::size_t>(_index)]; }
  T_Vertex* First() const { return VerticesList.empty() ? nullptr : VerticesList.front(); }
  // The list index of a vertex of this part; -1 when it is not here.
  int IndexOf(const T_Vertex* _v) const;

  // Drops the vertices and the derived values; the part stays usable.
  void Clear();
  void SetOwner(T_Contour* _contour);
  // Builds the segment runs (from `_idx` on only making room for a vertex inserted there, with
  // `_add`, or rebuilding them after one removed there, without).
  void SetExtents(double _gridstep, int _idx = 0, bool _add = true);
  // Whether the segment runs are built and cover every segment.
  bool HasRuns() const { return !SegmentRuns.empty() && SegmentRuns.back().Last == Count() - 1; }
  // A box holding the work points of vertex `_index` and every later one (and of vertex 0 for a
  // ring), widened by the runs' step; the runs must be built.
  const TGIS_Extent& RestBox(int _index) const {
    return SegmentRuns[static_cast<std::size_t>(RunOf(_index))].Rest;
  }
  // Drops the segment runs.
  void ClearExtents();
  // The index of the run holding segment `_segment`.
  int RunOf(int _segment) const;
  void SetSignedArea2();
  // Whether the ring is no wider than `_width` across: its twice-area (as last set) within
  // `_width` times half its box's perimeter (as last recomputed), so that the same shapes give
  // the same answer at any scale; a collapsed edge, not a real ring.
  bool IsThinnerThan(double _width) const;
  // Segments per run when the runs are built.
  static constexpr int kRunLength = 32;

  // Removes every vertex whose native point lies closer than `_gridstep` to its successor's.
  void CheckVreticesDist(double _gridstep);
  // The bounding box of the native points.
  void RecomputeExtent();

  // Appends a vertex after the last one; `_closed` links it back to the first.
  void AppendVertex(std::unique_ptr<T_Vertex> _vertex, bool _closed);
  // Inserts a vertex at list position `_index` (0 < `_index` <= Count()), linked between the
  // vertices before and at that position (for a ring, after the last one at the end). Placed
  // inside an edge, it cuts it: both pieces keep the segment the edge was cut from.
  T_Vertex* InsertVertex(int _index, std::unique_ptr<T_Vertex> _vertex);
  // Unlinks the vertex at `_index` (its neighbours joined, an open end moving to the neighbour)
  // and frees it. The joined edge keeps the segment it was cut from only where both edges were
  // pieces of one.
  void RemoveVertex(int _index);
  // Links the list in order: a ring when `_closed`, else an open chain.
  void Relink(bool _closed);

 private:
  void BuildRuns();
  // The box of the work points of segments `_first` to `_last`.
  TGIS_Extent SegmentsBox(int _first, int _last) const;
  // Makes room in the runs for the vertex just inserted at `_index`.
  void ShiftRunsForInsertion(int _index);
  // Widens run `_run`'s box to the point, and the rests of that run and the earlier ones.
  void GrowRun(std::size_t _run, const TGIS_Point& _ptg);
  double runsStep = 0;
};

// The working form of an operand: parts of linked vertices with a fast inside test. Built from a
// shape (rings when closed, chains when open), it cleans the input as it goes: points closer
// than the engine's tolerance merge, degenerate parts drop (or, under forced repair, get extra
// vertices), and the parts can be repaired and oriented.
class T_Contour : public TGIS_ObjectDisposable {
 public:
  static constexpr int kGridSize = 512;
  static constexpr int kGridMargin = 2;

  // What a contour is built for: the engine's work on its parts, or only to be written back
  // into a shape (a repair). A ring repaired by its region for writing back keeps the region's
  // rings as plain points, not as parts: a scribble's region has a million vertices, and the
  // linked vertices of parts would take over 200 bytes each.
  enum class Use { Work, WriteBack };

  // An empty contour that owns the parts added to it.
  T_Contour();
  // Built from the shape with the engine's tolerances; `_prepcontour` draws the grid,
  // `_fixselfcross` cuts self-crossings first. A shape with a NaN or infinite coordinate gives
  // an empty contour.
  T_Contour(bool _open, TGIS_Shape* _shape, TGIS_Topology& _topology, bool _prepcontour = false,
            bool _fixselfcross = false, Use _use = Use::Work);
  ~T_Contour() override;
  T_Contour(const T_Contour&) = delete;
  T_Contour& operator=(const T_Contour&) = delete;

  bool Persistent() const { return FPersistent; }
  void SetPersistent(bool _value) { FPersistent = _value; }
  int PartsCount() const { return static_cast<int>(listOfParts.size()); }
  // The number of vertices of all parts.
  int Count() const;
  T_ContourPart* PartVertices() const { return FPartVertices; }
  int Part() const { return FPart; }
  // Selects the current part; an index at or beyond PartsCount is ignored.
  void SetPart(int _value);
  T_ContourPart* GetPart(int _index) const { return listOfParts[static_cast<std::size_t>(_index)]; }
  TGIS_Extent Extent() const { return FExtent; }
  bool OwnsParts() const { return FOwnsParts; }

  bool IsEdgeShared() const { return FIsEdgeShared; }
  bool IsEdgeInside() const { return FIsEdgeInside; }
  bool IsEdgeOutside() const { return FIsEdgeOutside; }
  int EdgesNo() const { return FEdgesNo; }
  int SharedEdgesNo() const { return FSharedEdgesNo; }
  int InsideEdgesNo() const { return FInsideEdgesNo; }
  int OutsideEdgesNo() const { return FOutsideEdgesNo; }

  // Parts.

  // An empty contour that lists parts owned elsewhere (ReferPart); freeing it frees none.
  static std::unique_ptr<T_Contour> Referring();
  void ReferPart(T_ContourPart* _part);
  // Appends a part this contour takes over (the first part added becomes the current one). Only
  // for contours that own their parts, not for those JoinContour makes.
  void AddPart(std::unique_ptr<T_ContourPart> _part);
  // Takes the part at `_index` out of the list; the caller receives it when this contour owned it.
  std::unique_ptr<T_ContourPart> RemovePart(int _index);
  // Empties the list, freeing owned parts, and drops the grid.
  void Clear();
  void FreeExtentsArrays();
  // Sorts the parts (stably) and selects the first.
  void SortParts(bool (*_less)(const T_ContourPart*, const T_ContourPart*));
  // A contour listing this contour's parts and then `_contour`'s, owning none of them: freeing it
  // leaves both operands intact.
  std::unique_ptr<T_Contour> JoinContour(T_Contour& _contour);
  // Clears every crossing mark, edge site, ring and overlay link, keeping points and chains.
  void Reinitialize();
  int GetEdgesNo();
  // Reverses one part in place; twice restores it exactly.
  void ReversePart(T_ContourPart* _part);
  // The union of the parts' extents.
  void RecomputeExtent();

  // Writes the parts (or, for a contour built to be written back, the rings of the region it was
  // repaired to) into the shape (Reset first; rings closed for polygons) and marks it fixed.
  // Nothing to write leaves the shape as it is.
  void Write2Shape(TGIS_Shape* _shp) const;

  // Queries.

  // Even-odd over the selected parts (all for -1); the grid answers for points well inside or
  // well outside when every part is asked about.
  bool IsPointInsideContour(const TGIS_Point& _ptg, int _part = -1) const;
  // Readies the inside and boundary tests of all parts for many questions while the rings stay
  // as they are (an overlay's edge classification): the edges are sorted into bands once the
  // questions are more than a few, and until then all edges are read by the same rule.
  // DropEdgeBands ends it.
  void BandEdges();
  void DropEdgeBands();
  // Within gridStep005 of an edge of the selected parts.
  bool IsPointOnContour(const TGIS_Point& _ptg, int _part = -1) const;
  // Moves the vertex's work point onto the nearest edge within `_tolerance` (judged on native
  // points); true when an edge lies that near.
  bool SnapToContour(T_Vertex* _vertex, double _tolerance) const;
  // Classifies every edge against `_nextcontour` (may be null: shared edges only) and counts.
  void DefineEdgesSite(T_Contour* _nextcontour);

  // Orientation and repair.

  // Sorts the parts by decreasing area and makes the largest ring clockwise. Without `_fix` (and
  // without ForceShapeFixing) the other rings, which do not cross, are oriented by their depth
  // (OrientByNesting). With fixing every ring is nested against each larger ring (by an overlay of
  // the two where their boundaries come near, else by a point of each): rings at even depth end
  // clockwise, at odd depth counter-clockwise, each knowing its smallest container as
  // ParentPart, and a ring that overlaps a larger one partly is replaced by its part outside it
  // while the overlap becomes a hole of the larger ring. Bounded: a run that reaches its bound of
  // restarts sets repairAborted.
  void OrientParts(TGIS_Topology& _topology, bool _fix);
  // Rings after the first (sorted largest first, the first clockwise) at odd depth inside the
  // larger ones counter-clockwise, the others clockwise; judged by a point of each ring kept
  // more than twice `_tolerance` from the larger ring's boundary.
  void OrientByNesting(double _tolerance);
  // Orientation with nesting, then GroupHoles: the canonical form of an overlay's result.
  void OrientAndGroup(TGIS_Topology& _topology);
  // Each outer ring (clockwise) followed by the holes whose parent it is; a hole without such a
  // parent stays after the outer ring it followed, so that no ring is lost.
  void GroupHoles();
  // Cuts every self-crossing loop of every part into a part of its own; true when anything was
  // cut. Stops (and sets `repairAborted`) when the cuts outrun the vertices the contour holds
  // (geometry::PassBudget).
  bool SplitSelfCrossings();
  // Cuts every ring that runs through one point twice into the loops it makes there (each a
  // part of its own; a loop of area up to gridStep goes), so that no ring touches itself: an
  // overlay's trace comes back to a crossing it passed where two pieces of the answer meet at a
  // point. True when anything was cut.
  bool SplitAtRepeatedVertices();
  // Where the rings of a polygon (an outer ring followed by its holes, as GroupHoles leaves
  // them) touch each other in a loop, cutting its interior into pieces, replaces them by the
  // rings of the pieces, traced through the corners they share turning as tightly as possible
  // (orientation and nesting then come again). True when anything was replaced.
  bool SplitDisconnectedInteriors();
  // Where a ring crosses or touches itself, or two rings cross or lie on each other over a
  // stretch, replaces the rings by the boundary of the region they bound by the even-odd rule
  // (each edge counted as often as the rings run along it):
  // outer rings clockwise, each followed by its holes, none crossing or touching itself (where
  // the region touches itself at a point, its rings part there), each hole knowing its outer
  // ring as ParentPart; rings of area up to gridStep go. Vertices keep their Z and M; points
  // made where edges cross take the mean of the values interpolated along their edges, as GEOS
  // gives them, when the contour carries Z or M (a contour built to be written back keeps the region's
  // rings as points, and no parts). True when the rings were replaced, or when their
  // segments come near each other in more pairs than a crossing run may make vertices
  // (geometry::PassBudget): the repair then stops with `repairAborted`.
  bool RepairSelfCrossings();
  // Whether two edges of the rings cross clearly (each one's ends farther than `_margin` from
  // the other's line, on both sides), a fault no snapping mends; found through the segment index
  // in about n log n, stopping at the first.
  bool HasClearCrossing(double _margin) const;
  // Whether edges of two different rings run along each other (within `_reach`) for longer than
  // `_reach`: rings lying on each other over a stretch, which no nesting can make apart.
  bool RingsShareAStretch(double _reach) const;
  // Whether two different rings meet at a point (a corner of one within `_reach` of the other)
  // where one passes from one side of the other to the other: rings crossing at a corner, which
  // no nesting can make apart either.
  bool RingsCrossAtAPoint(double _reach) const;
  // The rings replaced as RepairSelfCrossings replaces them, whether or not a ring crosses
  // itself (rings crossing each other are mended too); false, with `repairAborted`, when the
  // noding passes its bound and the rings stay as they were. The bound: as many pairs of
  // segments coming near each other as a crossing run may make vertices (geometry::PassBudget),
  // or `_mostPairs`.
  bool ReplaceByOddRegion();
  bool ReplaceByOddRegion(std::size_t _mostPairs);

  // Working state of the engine's steps.
  bool isClosed = false;
  // Whether the shape the contour was built from carries Z, and M: a crossing takes its values
  // from the operands that have them.
  bool hasZ = false;
  bool hasM = false;
  bool isChanged = false;
  // Set when a repair loop reached its bound; the operation then ends as an abort does.
  bool repairAborted = false;
  double gridStep = 0;
  double gridStep005 = 0;
  std::unique_ptr<foundation::ByteGrid> bmpGrid;
  TGIS_Point bmpOrigin;
  TGIS_Point bmpScale;

 private:
  void doCreateClosed(TGIS_Shape* _shape, TGIS_Topology& _topology, bool _prepcontour,
                      bool _fixselfcross);
  void doCreateOpened(TGIS_Shape* _shape, TGIS_Topology& _topology, bool _prepcontour,
                      bool _fixselfcross);
  void TakeDimension(const TGIS_Shape& _shape);
  // Draws the grid from the shape, or from the contour's own rings when they differ from it.
  void PrepareGrid(TGIS_Shape* _shape);
  // The grid cell of a point; false when it falls outside the grid (or there is no grid).
  bool GridCell(const TGIS_Point& _ptg, std::uint8_t& _value) const;
  // The first crossing of two non-neighbouring segments of the part, scanning from segment
  // `_from` on; `_from` comes back as the segment where it was found.
  bool FindSelfCrossing(int _part, int& _from, T_Vertex*& _first, T_Vertex*& _second);
  void CutSelfCrossing(int _part, T_Vertex* _first, T_Vertex* _second);

  // The region's rings of a contour built to be written back, one after another (their ends in
  // `regionRingEnds`), in place of parts.
  Use use = Use::Work;
  std::vector<TGIS_Point3D> regionPoints;
  std::vector<std::size_t> regionRingEnds;

  bool FPersistent = false;
  bool FOwnsParts = true;
  int FPart = 0;
  TGIS_Extent FExtent = GisMakeEmptyExtent();
  T_ContourPart* FPartVertices = nullptr;
  bool FIsEdgeShared = false;
  bool FIsEdgeInside = false;
  bool FIsEdgeOutside = false;
  int FEdgesNo = 0;
  int FSharedEdgesNo = 0;
  int FInsideEdgesNo = 0;
  int FOutsideEdgesNo = 0;
  std::vector<T_ContourPart*> listOfParts;
  // The bands of all parts once enough questions came (BandEdges armed them), else null.
  const geometry::EdgeBands* Bands() const;
  // Laid out by the inside and boundary tests when BandEdges armed them and enough questions came.
  bool edgeBandsArmed = false;
  mutable int unbandedQuestions = 0;
  mutable std::unique_ptr<geometry::EdgeBands> edgeBands;
};

// Orders for the part list: by decreasing |SignedArea2|, and by increasing PartNumber.
bool ComparePartAreas(const T_ContourPart* _a, const T_ContourPart* _b);
bool ComparePartNumbers(const T_ContourPart* _a, const T_ContourPart* _b);

// The Z and M at `_ptg` on the segment from `_from` to `_to` (native points), by its distance
// from `_from` along the segment as GEOS interpolates them; X and Y are `_ptg`'s.
TGIS_Point3D MeasuresAlong(const T_Vertex* _from, const T_Vertex* _to, const TGIS_Point& _ptg);
TGIS_Point3D MeasuresAlong(const TGIS_Point3D& _from, const TGIS_Point3D& _to,
                           const TGIS_Point& _ptg);

// Whether the segments from `_s` and from `_o` to their successors cross (work points, ends
// included; parallel and collinear segments never do), and where.
bool SegmentsCross(const T_Vertex* _s, const T_Vertex* _o, TGIS_Point& _p);

// How chain `_w` passes through the corner of `_v` (a vertex of `_part`): 1 or 2 by its direction
// when it crosses, 0 when it only touches.
int CrossingKind(const T_ContourPart* _part, const T_Vertex* _v, const T_Vertex* _w);
