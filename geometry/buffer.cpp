// The buffer of a shape. A line is buffered at once: each part's outline (a circle for a part of
// one point) winds around all its buffer covers, so the region the outlines wind around together
// is the buffer; a single outline that is a simple ring is that region as it stands. A polygon
// is buffered at once too: its rings and its sides' pieces (a strip with the open wedge of its
// turn) wind around the grown or shrunk polygon (RingBufferRegion). Other shapes put a circle
// around every point and an outline around every segment, merged chunk by chunk and the chunk
// results in groups.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/buffer_outline.h"
#include "geometry/buffer_pieces.h"
#include "geometry/finite_coordinates.h"
#include "geometry/pass_budget.h"
#include "geometry/ring_buffer_region.h"
#include "geometry/rings_polygon.h"
#include "geometry/segment_index.h"
#include "geometry/topology.h"
#include "geometry/winding_region.h"
#include "shapes/shape_polygon.h"

namespace {

using ShapeList = std::vector<std::unique_ptr<TGIS_Shape>>;

// A piece of the buffer: a ring that is already clockwise and simple, so that its contour needs
// no repair.
std::unique_ptr<TGIS_Shape> Piece(const std::vector<TGIS_Point>& _ring) {
  auto polygon = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                     nullptr, gisDimensionUnknown);
  polygon->Lock(gisLockExtent);
  polygon->AddPart();
  for (const TGIS_Point& ptg : _ring) polygon->AddPoint(ptg);
  polygon->Unlock();
  polygon->SetIsFixed(true);
  return polygon;
}

using Outline = geometry::KeptVector<TGIS_Point>;

// The points of one part, in a plain vector or a working array.
template <typename Points = std::vector<TGIS_Point>>
Points Chain(const TGIS_Shape& _shape, int _part) {
  Points chain;
  const int size = _shape.GetPartSize(_part);
  chain.reserve(static_cast<std::size_t>(size));
  for (int k = 0; k < size; ++k) chain.push_back(_shape.GetPoint(_part, k));
  return chain;
}

// The union of the pieces, within the share of progress announced in busyStep; null when
// nothing is left or the run was stopped. The pieces are only read.
std::unique_ptr<TGIS_Shape> MergePieces(TGIS_Topology& _engine, const ShapeList& _list) {
  std::vector<TGIS_Shape*> pieces;
  for (const auto& shape : _list)
    if (shape) pieces.push_back(shape.get());
  return _engine.UnionPolygonsInShare(pieces);
}

// The pieces of one part of a buffer, chunk by chunk.
class PartBuffer {
 public:
  PartBuffer(TGIS_Topology& _engine, const TGIS_Shape& _shape, int _part,
             const std::vector<TGIS_Point>& _template, double _r)
      : engine(_engine), shape(_shape), part(_part), circle(_template), r(_r) {}

  // The merge of the circle of a lone point.
  std::unique_ptr<TGIS_Shape> LonePoint() {
    ShapeList pieces;
    pieces.push_back(Piece(geometry::BufferCircle(circle, shape.GetPoint(part, 0))));
    engine.busyStep = 0;
    return MergePieces(engine, pieces);
  }

  // The merge of the pieces of segments `_chunk.First` to `_chunk.Last`.
  std::unique_ptr<TGIS_Shape> Chunk(const geometry::BufferChunk& _chunk) {
    const TGIS_ShapeType type = shape.ShapeType();
    ShapeList pieces;
    if (type != gisShapeTypePolygon && _chunk.First == 0)
      pieces.push_back(Piece(geometry::BufferCircle(circle, shape.GetPoint(part, 0))));
    for (int k = _chunk.First; k <= _chunk.Last; ++k) {
      const TGIS_Point next = shape.GetPoint(part, k + 1);
      if (type == gisShapeTypeMultiPoint) {
        pieces.push_back(Piece(geometry::BufferCircle(circle, next)));
        continue;
      }
      const std::vector<TGIS_Point> outline =
          geometry::BufferSegment(circle, r, shape.GetPoint(part, k), next);
      if (!outline.empty()) pieces.push_back(Piece(outline));
    }
    engine.busyStep = _chunk.Last - _chunk.First;
    return MergePieces(engine, pieces);
  }

 private:
  TGIS_Topology& engine;
  const TGIS_Shape& shape;
  int part;
  const std::vector<TGIS_Point>& circle;
  double r;
};

// The outline of every part of a line: its chain's, or the circle round a part of one point;
// empty when some chain cannot be drawn (its coordinates are out of reach).
std::vector<Outline> LineOutlines(const TGIS_Shape& _line, const std::vector<TGIS_Point>& _template,
                                  double _r) {
  std::vector<Outline> outlines;
  for (int part = 0; part < _line.GetNumParts(); ++part) {
    if (_line.GetPartSize(part) == 0) continue;
    Outline chain = Chain<Outline>(_line, part);
    const TGIS_Point first = chain.front();
    if (!std::isfinite(first.X) || !std::isfinite(first.Y)) return {};
    const bool single = std::all_of(chain.begin(), chain.end(), [&](const TGIS_Point& _p) {
      return _p.X == first.X && _p.Y == first.Y;
    });
    if (single) {
      const std::vector<TGIS_Point> circle = geometry::BufferCircle(_template, first);
      outlines.emplace_back(circle.begin(), circle.end());
    } else {
      outlines.push_back(geometry::BufferChainCurve(_template, _r, std::move(chain)));
    }
    if (outlines.back().empty()) return {};
  }
  return outlines;
}

// Pairs of segments near each other that noding a set of outlines may meet: as many as a
// crossing run may make vertices (geometry::PassBudget).
std::size_t MostPairs(const std::vector<Outline>& _outlines) {
  long long vertices = 0;
  for (const Outline& outline : _outlines) vertices += static_cast<long long>(outline.size());
  return static_cast<std::size_t>(std::max(geometry::PassBudget::kMostVertices,
                                           geometry::PassBudget::kPassesPerVertex * vertices));
}

// Beyond this many pairs of segments near each other the outline of a line is dense (a scribble)
// and its buffer is merged from stretches: about four for each of its points, where a line
// that crosses itself now and then comes to one or two.
std::size_t DenseOutlinePairs(const std::vector<Outline>& _outlines) {
  std::size_t vertices = 0;
  for (const Outline& outline : _outlines) vertices += outline.size();
  return 4 * vertices + 4096;
}

// Whether the line's segments cross each other clearly more than `_most` times. Around each
// such crossing its outline crosses itself four times (random walks come to four and a half
// pairs to node per crossing of the line), so a line that crosses itself more than a third as
// often as its outline's noding may meet pairs is merged from stretches straight away, without
// first laying out and searching the whole outline to find it dense.
bool CrossesItselfMoreThan(const TGIS_Shape& _line, double _r, std::size_t _most) {
  geometry::KeptVector<geometry::IndexedSegment> segments;
  segments.reserve(static_cast<std::size_t>(_line.GetNumPoints()));
  for (int part = 0; part < _line.GetNumParts(); ++part)
    for (int k = 1; k < _line.GetPartSize(part); ++k)
      segments.push_back({_line.GetPoint(part, k - 1), _line.GetPoint(part, k)});
  // A crossing nearer an end than a millionth of the distance is no clear one.
  return geometry::CountClearCrossings(geometry::SegmentIndex(std::move(segments)), _r * 1e-6, 0,
                                       _most) > _most;
}

// Segments of a line buffered alone before their buffers are merged.
constexpr std::size_t kStretch = 64;
// Regions merged at once, neighbours along the line: four take a little more memory than two,
// and each merged boundary is noded half as often.
constexpr std::size_t kMergedAtOnce = 4;

// The buffer of a line that crosses itself very often, from the buffers of its stretches merged
// four by four, neighbours first: the outline of the whole line crosses itself in pairs growing
// with the square of its length (millions on a scribble), all noded at once, while each merged
// region holds only what bounds the buffer so far. Nothing, with `_beyond` set, where a merge
// still meets more pairs than its bound: the line is beyond what the engine takes.
std::vector<Outline> CascadedLineRegion(const TGIS_Shape& _line,
                                        const std::vector<TGIS_Point>& _template, double _r,
                                        bool& _beyond) {
  _beyond = false;
  std::vector<std::vector<Outline>> regions;
  for (int part = 0; part < _line.GetNumParts(); ++part) {
    const Outline chain = Chain<Outline>(_line, part);
    if (chain.empty()) continue;
    for (std::size_t from = 0; from == 0 || from + 1 < chain.size(); from += kStretch) {
      const std::size_t to = std::min(chain.size(), from + kStretch + 1);
      // Each stretch after the first takes its predecessor's last segment too, so the turn where
      // they meet is drawn as the whole line's outline draws it: two end caps meeting there miss
      // the chord across a slight turn's outer corner when no template point lies on it.
      const std::size_t start = from == 0 ? 0 : from - 1;
      Outline stretch(chain.begin() + static_cast<std::ptrdiff_t>(start),
                      chain.begin() + static_cast<std::ptrdiff_t>(to));
      Outline outline = geometry::BufferChainCurve(_template, _r, std::move(stretch));
      if (outline.empty()) {
        // A stretch of one point over and over: its circle.
        const std::vector<TGIS_Point> circle = geometry::BufferCircle(_template, chain[from]);
        outline.assign(circle.begin(), circle.end());
      }
      regions.push_back(geometry::NonZeroWindingRegion(std::vector<Outline>{std::move(outline)}));
    }
  }
  while (regions.size() > 1) {
    std::vector<std::vector<Outline>> merged;
    for (std::size_t k = 0; k < regions.size(); k += kMergedAtOnce) {
      const std::size_t end = std::min(regions.size(), k + kMergedAtOnce);
      if (k + 1 == end) {
        merged.push_back(std::move(regions[k]));
        break;
      }
      std::vector<Outline> group = std::move(regions[k]);
      for (std::size_t j = k + 1; j < end; ++j)
        for (Outline& ring : regions[j]) group.push_back(std::move(ring));
      std::optional<std::vector<Outline>> region =
          geometry::WindingRegion(group, geometry::WindingRule::kNonZero, MostPairs(group));
      if (!region) {
        _beyond = true;
        return {};
      }
      merged.push_back(std::move(*region));
    }
    regions = std::move(merged);
  }
  return regions.empty() ? std::vector<Outline>{} : std::move(regions.front());
}

// Pairs of segments near each other that noding a polygon's offset curves may meet. A star of
// 1,000 vertices whose every side crosses 800 others comes to about 1.6 million (0.4 s and
// 110 MB), one of 1,600 crossing 1,280 each to 4 million (1.5 s, 200 MB); beyond this bound the
// curves are not cut, and one of 5,000 is refused in a fraction of a second where cutting it
// took 16 s and 1.5 GB.
constexpr std::size_t kMostCurvePairs = std::size_t{3} << 20;

// A buffer's outline runs off the shape, where the shape's Z and M say nothing: the answer is
// flat, as GEOS's is, rather than claiming a Z and M of 0.
constexpr TGIS_DimensionType kBufferDimension = gisDimensionXY;

}  // namespace

std::unique_ptr<TGIS_Shape> TGIS_Topology::MakeBuffer(TGIS_Shape* _shp, double _dist,
                                                      int _pi2_points, bool _fixshape) {
  abortReason = gisTopologyAbortNone;
  // Beyond the range the engine computes in, the rings' arithmetic overflows.
  if (!(std::fabs(_dist) <= geometry::kLargestCoordinate) ||
      (_shp && !geometry::HasComputableCoordinates(*_shp)))
    return nullptr;
  if (_shp && _dist > 0 && std::isfinite(_dist) && _shp->ShapeType() == gisShapeTypeArc &&
      !_shp->IsEmpty()) {
    // Straight from the source's points: neither a working copy nor merging.
    const std::vector<TGIS_Point> circle =
        geometry::BufferCircleTemplate(_dist, _pi2_points < 1 ? kBufferQuarterPoints : _pi2_points);
    std::vector<Outline> outlines;
    if (_shp->GetNumParts() == 1) {
      Outline outline = geometry::BufferChainOutline(circle, _dist, Chain<Outline>(*_shp, 0));
      if (!outline.empty()) outlines.push_back(std::move(outline));
    }
    const bool simple = !outlines.empty();
    if (!simple) outlines = LineOutlines(*_shp, circle, _dist);
    if (!outlines.empty()) {
      doBreak = false;
      busyUsed = static_cast<bool>(OnBusy());
      fullProgress = 3 * _shp->GetNumPoints();
      inProgress = _shp->GetNumPoints() - 1;
      ReportProgress(0);
      if (doBreak) return nullptr;
      if (!simple) {
        const std::size_t dense = DenseOutlinePairs(outlines);
        std::optional<std::vector<Outline>> region;
        if (!CrossesItselfMoreThan(*_shp, _dist, dense / 3))
          region = geometry::WindingRegion(outlines, geometry::WindingRule::kNonZero, dense);
        bool beyond = false;
        outlines = region ? std::move(*region) : CascadedLineRegion(*_shp, circle, _dist, beyond);
        if (beyond) {
          SpendBudget();
          return nullptr;
        }
      }
      if (busyUsed) AskBusy(-1, -1);
      if (doBreak || outlines.empty()) return nullptr;
      return geometry::PolygonOfRings(outlines, kBufferDimension);
    }
  }
  std::unique_ptr<TGIS_Shape> copy = MakeDetachedCopy(_shp);
  if (!copy || _dist == 0) return copy;
  const bool polygon = copy->ShapeType() == gisShapeTypePolygon;
  if (!polygon && _dist < 0) return nullptr;
  const double r = std::fabs(_dist);
  if (!std::isfinite(r)) return nullptr;

  doBreak = false;
  busyUsed = static_cast<bool>(OnBusy());
  inProgress = 0;
  fullProgress = 3 * copy->GetNumPoints();
  if (_fixshape && polygon) FixShape(copy.get());
  const std::vector<TGIS_Point> circle =
      geometry::BufferCircleTemplate(r, _pi2_points < 1 ? kBufferQuarterPoints : _pi2_points);
  const int parts = copy->IsEmpty() ? 0 : copy->GetNumParts();
  if (polygon) {
    std::vector<std::vector<TGIS_Point>> rings;
    for (int part = 0; part < parts; ++part) rings.push_back(Chain(*copy, part));
    inProgress = copy->GetNumPoints();
    ReportProgress(0);
    if (doBreak) return nullptr;
    std::optional<std::vector<std::vector<TGIS_Point>>> region =
        geometry::RingBufferRegion(rings, circle, _dist, kMostCurvePairs);
    if (!region) {
      SpendBudget();
      return nullptr;
    }
    if (busyUsed) AskBusy(-1, -1);
    if (doBreak || region->empty()) return nullptr;
    return geometry::PolygonOfRings(*region, kBufferDimension);
  }
  const bool staged = parts > 1 || (parts == 1 && copy->GetPartSize(0) > 1000);

  ShapeList partials;
  std::unique_ptr<TGIS_Shape> band;
  bool lastGaveNothing = true;
  for (int part = 0; part < parts; ++part) {
    const int size = copy->GetPartSize(part);
    if (size == 0) continue;
    PartBuffer pieces(*this, *copy, part, circle, r);
    std::vector<std::unique_ptr<TGIS_Shape>> merged;
    if (size == 1) {
      merged.push_back(pieces.LonePoint());
    } else {
      for (const geometry::BufferChunk& chunk : geometry::BufferChunks(size - 2)) {
        merged.push_back(pieces.Chunk(chunk));
        if (doBreak) return nullptr;
      }
    }
    if (doBreak) return nullptr;
    for (auto& result : merged) {
      lastGaveNothing = !result;
      if (!result) continue;
      if (staged)
        partials.push_back(std::move(result));
      else
        band = std::move(result);
    }
  }

  if (staged && partials.size() > static_cast<std::size_t>(geometry::kBufferGroupSize)) {
    const std::vector<std::vector<int>> groups =
        geometry::BufferGroups(static_cast<int>(partials.size()));
    ShapeList grouped;
    for (const std::vector<int>& group : groups) {
      ShapeList members;
      for (const int index : group)
        members.push_back(std::move(partials[static_cast<std::size_t>(index)]));
      busyStep = copy->GetNumPoints() / static_cast<int>(groups.size());
      std::unique_ptr<TGIS_Shape> result = MergePieces(*this, members);
      if (doBreak) return nullptr;
      lastGaveNothing = !result;
      if (result) grouped.push_back(std::move(result));
    }
    partials = std::move(grouped);
  }
  // A buffer that ends with nothing still ends its progress, so the caller's progress display
  // is closed whatever the result.
  std::unique_ptr<TGIS_Shape> outline;
  if (!lastGaveNothing) outline = staged ? MergePieces(*this, partials) : std::move(band);
  if (doBreak) return nullptr;
  std::unique_ptr<TGIS_Shape> result;
  if (outline) {
    result = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0, nullptr,
                                                 kBufferDimension);
    CopyParts(result.get(), outline.get());
  }
  if (busyUsed) AskBusy(-1, -1);
  if (doBreak) return nullptr;
  return result;
}
