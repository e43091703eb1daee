#pragma once

// Where the crossing passes look for the segments of one contour near a segment of the other.
// The passes insert vertices, move them by a grid step and now and then drop one while they
// scan, so the segment index is built once over the segments as they stood (the originals), and
// the segments the passes made since are found through the original each lies on: a count per
// original of the vertices inserted into it tells where its segments stand in the part now.
// A segment whose ends strayed farther than the slack from its original (for a small contour,
// from its original's box), a dropped vertex or cuts adding up to a share of the originals (each
// cut original answers for all its pieces) make the index stale, and it is built again from the
// segments as they stand. A small contour's originals are read one by one instead: building
// the index costs more than the few segments it would pass over.

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/point.h"
#include "geometry/segment_index.h"

class T_Contour;
class T_ContourPart;

namespace geometry {

class CrossingCandidates {
 public:
  // `_slack` bounds how far a vertex may stray from its original before the index is rebuilt.
  CrossingCandidates(const T_Contour& _contour, double _slack);
  ~CrossingCandidates();
  CrossingCandidates(const CrossingCandidates&) = delete;
  CrossingCandidates& operator=(const CrossingCandidates&) = delete;

  // Starts a walk over the segments whose boxes may meet `_box`, the box of the segment from
  // `_a` to `_b` (every one whose box does among them, but for those lying wholly to one side
  // of that segment's line, far beyond the slack), from part `_part` segment `_segment` on, in
  // the order of the parts and their segments.
  void Near(const TGIS_Extent& _box, const TGIS_Point& _a, const TGIS_Point& _b, int _part,
            int _segment);
  // The walk's next segment (part, segment number); false at its end. Valid while the part
  // keeps its vertices: a pair that adds or drops one ends the walk.
  bool Next(int& _part, int& _segment);

  // What a pair examined in part `_part` at segment `_segment` did to the part: `_change`
  // vertices more (1 after an insertion into the segment, fewer after a drop). Checks that the
  // segments round the segment stay within the slack of their originals.
  void Changed(int _part, int _segment, int _change);

  // Whether the next question rebuilds the index: answers given before may miss segments.
  bool Stale() const { return stale; }

 private:
  // One part's originals, with the vertices inserted into each, one by one and in a Fenwick
  // tree.
  struct PartMap {
    std::size_t FirstOriginal = 0;
    int Originals = 0;
    std::vector<int> Inserted;  // Fenwick tree over the originals, 1-based
    std::vector<int> Cuts;      // by original
    bool Uncut = true;          // no original cut yet: each segment is its original
    int Start(int _original) const;
    void Add(int _original);
    int OriginalOf(int _segment) const;
  };

  void Build();
  const IndexedSegment& Original(std::size_t _original) const {
    return index ? index->Segment(_original) : originals[_original];
  }
  std::size_t OriginalsCount() const { return index ? index->Size() : originals.size(); }
  // Whether vertex `_vertex` of part `_part` lies within the slack of original `_original`
  // (global number), or of its box when the search does not go along lines.
  bool Within(const T_ContourPart& _part, int _vertex, std::size_t _original) const;

  static constexpr std::size_t kFewestRebuildInsertions = 64;
  // Contours of this many segments or more are searched along the asked segment's line (and
  // their vertices kept within the slack of their originals themselves, not only of their
  // boxes); a box holds few segments of a smaller one, and measuring lines costs more than it
  // saves there.
  static constexpr std::size_t kAlongLinesFrom = 256;
  // A rebuild lays out a fresh index over all segments (megabytes of memory touched anew on a
  // large contour), while a cut original costs a walk only a step per piece: the index is rebuilt
  // once the cuts come to half the originals.
  static constexpr std::size_t kRebuildShare = 2;
  // Contours of fewer segments keep their originals in a plain list, read whole at each question.
  static constexpr std::size_t kIndexFrom = 64;

  const T_Contour& contour;
  double slack;
  bool stale = true;
  bool alongLines = false;
  std::size_t inserted = 0;  // vertices inserted since the index was built
  std::unique_ptr<SegmentIndex> index;     // null for a small contour
  KeptVector<IndexedSegment> originals;   // a small contour's originals
  std::vector<TGIS_Extent> originalBoxes;  // their boxes, meeting nothing where a coordinate is NaN
  std::vector<PartMap> parts;
  // The originals found for the box last asked of the index (widened by the slack), by number,
  // and whether the walk holds each against a smaller box, `sieve`.
  std::vector<std::size_t> found;
  bool asked = false;
  TGIS_Extent askedBox;
  bool sifting = false;
  TGIS_Extent sieve;
  // The line of the segment asked about: a point's distance to it is its cross product with the
  // unit direction from `lineFrom`; and the line the originals found were asked along.
  TGIS_Point lineFrom;
  TGIS_Point lineUnit;
  bool hasLine = false;
  TGIS_Point askedFrom;
  TGIS_Point askedUnit;
  bool askedLine = false;
  // Where the walk stands: the next original found, and the segments of the one being read.
  int resumePart = 0;
  int resumeSegment = 0;
  std::size_t nextFound = 0;
  std::size_t part = 0;
  int segment = 0;
  int segmentEnd = 0;
  // The original that follows the one read last, and where its segments start: the originals
  // found for a box come mostly in runs along the chain.
  static constexpr std::size_t kNoOriginal = ~std::size_t{0};
  std::size_t following = kNoOriginal;
  int followingStart = 0;
};

}  // namespace geometry
