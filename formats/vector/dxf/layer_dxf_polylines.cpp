// The entity readers of TGIS_LayerDXF that collect their groups before the shape exists:
// polylines with their vertices (also meshes and polyface meshes), lightweight polylines,
// multi-polygons and hatches.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "formats/vector/cad_bspline.h"
#include "formats/vector/cad_hatch_edge.h"
#include "formats/vector/dxf/dxf_curves.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/dxf/layer_dxf_reading.h"
#include "shapes/shape.h"
#include "vector/sub_layer_vector.h"

namespace {

// Factor from degrees to radians for the hatch edge angles in groups 50 and 51; an angle of 90
// becomes about 1.5708.
constexpr double kDegree = std::numbers::pi / 180;

// Bits of group 70, some with a second role. kClosed closes a polyline, but on a mesh it joins the
// last row to the first, while kMeshClosedN joins the last column to the first. readVertex tests
// kPolyface on a vertex's own flags to tell a face record from a position.
enum PolylineFlags { kClosed = 1, kMesh = 16, kMeshClosedN = 32, kPolyface = 64, kPlinegen = 128 };

}  // namespace

// Takes the groups these entities share and keeps them in _c, because the shape cannot exist yet:
// its type depends on flags that may still be to come. The layer is the exception and goes
// straight to r.entityLayer, where createCollectedShape and endShape look for it. A true result
// means the group is used up, so a caller's own switch never sees these codes.
bool TGIS_LayerDXF::collectGroup(Collected& _c) {
  Reading& r = *reading;
  const std::string& value = r.in->Value();
  switch (r.in->Code()) {
    case 5: _c.handle = value; _c.hasHandle = true; return true;
    // An entity on layer "0" inside a block takes the name held in insertName in its place.
    case 8: r.entityLayer = value == "0" ? r.insertName : value; return true;
    case 62: _c.color = r.in->Integer(); return true;
    case 6: _c.lineType = value; _c.hasLineType = true; return true;
    case 370: _c.weight = value; _c.hasWeight = true; return true;
    case 210: _c.extrusion.X = r.in->Real(); return true;
    case 220: _c.extrusion.Y = r.in->Real(); return true;
    case 230: _c.extrusion.Z = r.in->Real(); return true;
    default: return false;
  }
}

// Makes the shape and copies onto it what _c holds at this moment, so the groups that matter must
// have been collected before the call. Unlike startShape it opens no part: each reader calls
// AddPart itself, since a mesh needs one part and a polyface mesh one for each edge. The
// projection lock taken here is released in endShape.
void TGIS_LayerDXF::createCollectedShape(const Collected& _c, TGIS_ShapeType _type,
                                         const std::string& _dxfType, double _elevation) {
  Reading& r = *reading;
  r.styleSteps.clear();
  currShape = CreateShape(_type, gisDimensionXYZ);
  currShape->ReserveChangedFields(FieldsCount());
  currShape->Lock(gisLockProjection);
  setField(DxfField::Handle, _c.handle);
  setField(DxfField::Type, _dxfType);
  setField(DxfField::Layer, r.entityLayer);
  setField(DxfField::Elevation, _elevation);
  // Colour 0 stands for no colour of its own, whether group 62 was absent or held 0, and the
  // layer's colour is used.
  if (_c.color != 0) applyColor("", _c.color);
  else applyColor(r.entityLayer, 0);
  if (_c.hasLineType) applyLineStyle(_c.lineType);
  if (_c.hasWeight) applyLineWeight(_c.weight);
}

// One part: a bulged vertex opens an arc to the next one. A bulge on the last vertex bends the
// closing segment back to the first vertex when the polyline is closed, and is ignored otherwise.
void TGIS_LayerDXF::addPolylineVertices(const std::vector<TGIS_Point3D>& _vertices, bool _closed) {
  Reading& r = *reading;
  const auto arc = [&](const TGIS_Point3D& _p, const TGIS_Point3D& _q) {
    r.scratch.clear();
    // The arc is built with the transform already applied, so its points go through addPoints and
    // not addTransformed. A failed arc marks the whole entity, and endShape then drops it.
    if (!dxf::AddBulgeArc(_p, _q, r.transform, r.scratch)) r.entityUnusable = true;
    addPoints(r.scratch);
  };
  for (std::size_t k = 0; k < _vertices.size(); ++k) {
    if (_vertices[k].M != 0 && k + 1 < _vertices.size())
      arc(_vertices[k], _vertices[k + 1]);
    else
      addTransformed(_vertices[k]);
  }
  // A lone vertex is left out here, as its arc would run from the point to itself. A closing
  // segment without a bulge adds nothing.
  if (_closed && _vertices.size() > 1 && _vertices.back().M != 0)
    arc(_vertices.back(), _vertices.front());
}

// Reads the header, then the VERTEX entities that follow up to SEQEND, and only then chooses
// between mesh, polyface mesh and plain polyline, since all three store their vertices the same
// way. Vertices gather in r.points and face records in r.faces, both emptied first because they
// live in the shared reading state.
void TGIS_LayerDXF::readPolyline() {
  Reading& r = *reading;
  // A null currShape means "not created yet" to the tests below, so a pointer from an earlier
  // entity must not remain.
  currShape = nullptr;
  r.points.clear();
  r.faces.clear();
  if (!enterEntity()) return;
  Collected c;
  int flags = 0;
  double elevation = 0;
  int m = 0, n = 0, smoothM = 0, smoothN = 0;
  // Evaluated when called, not here, so that it sees the flags read in the meantime.
  const auto kind = [&] { return flags & kClosed ? gisShapeTypePolygon : gisShapeTypeArc; };
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (isGroup(1001, "ADE")) {
      // readXData writes its values into currShape, so the shape has to exist before it runs.
      if (!currShape) createCollectedShape(c, kind(), "POLYLINE", elevation);
      readXData();
      // No readGroup here: readXData stops on a group it has not used, which may be the 0 that
      // ends this entity.
      continue;
    }
    if (!collectGroup(c)) {
      switch (r.in->Code()) {
        case 30: elevation = r.in->Real(); break;
        case 70: flags = r.in->Integer(); break;
        case 71: m = r.in->Integer(); break;
        case 72: n = r.in->Integer(); break;
        case 73: smoothM = r.in->Integer(); break;
        case 74: smoothN = r.in->Integer(); break;
        default: break;
      }
    }
    readGroup();
  }
  // No elevation is passed, because readVertex already puts it into the Z of the vertices; passing
  // it would lift them twice.
  setObjectTransform(c.extrusion);
  while (!r.in->Eof() && isGroup(0, "VERTEX")) readVertex(elevation);
  // SEQEND and its groups are used up here, so the caller finds the next entity's group 0.
  if (isGroup(0, "SEQEND")) {
    readGroup();
    while (!r.in->Eof() && r.in->Code() != 0) readGroup();
  }
  if (r.points.empty()) {
    // A shape made early for its extended data still has to be finished, though it has no
    // vertices.
    if (currShape) endShape();
    return;
  }
  if (!currShape) createCollectedShape(c, kind(), "POLYLINE", elevation);
  if (flags & kClosed) styleStep('Z');
  const std::vector<TGIS_Point3D>& points = r.points;
  const auto count = static_cast<std::int64_t>(points.size());
  if (flags & kMesh) {
    // The counts in 73 and 74, when not 0, replace those in 71 and 72.
    const std::int64_t rows = smoothM != 0 ? smoothM : m;
    const std::int64_t columns = smoothN != 0 ? smoothN : n;
    currShape->AddPart();
    // Vertices are stored row by row: with 4 columns, row 2 and column 3 give index 11.
    const auto at = [&](std::int64_t _i, std::int64_t _j) { return _i * columns + _j; };
    const auto edge = [&](std::int64_t _a, std::int64_t _b) {
      // The last row collected may be incomplete, so a neighbour's index can lie past the end even
      // when the loop's own does not.
      if (_a < 0 || _b < 0 || _a >= count || _b >= count) return;
      addTransformed(points[static_cast<std::size_t>(_a)]);
      addTransformed(points[static_cast<std::size_t>(_b)]);
    };
    // Rows and columns stop at the vertices collected, whatever the counts say.
    for (std::int64_t i = 0; i < rows && columns > 0 && at(i, 0) < count; ++i)
      for (std::int64_t j = 0; j < columns && at(i, j) < count; ++j) {
        // Each vertex draws only to the next row and the next column, so no edge comes twice from
        // inside the grid. With 3 rows and 4 columns, vertex 11 has neither and goes back to
        // vertex 3 if the rows close, and to vertex 8 if the columns close.
        if (i < rows - 1) edge(at(i, j), at(i + 1, j));
        else if (flags & kClosed) edge(at(i, j), at(0, j));
        if (j < columns - 1) edge(at(i, j), at(i, j + 1));
        else if (flags & kMeshClosedN) edge(at(i, j), at(i, 0));
      }
  } else if (flags & kPolyface) {
    const auto edge = [&](int _from, int _to) {
      // Face indices count from 1 and their sign only tells visibility. Widening before the
      // absolute value keeps the smallest int from overflowing. Callers pass no 0, which would
      // give -1 here.
      const std::int64_t a = std::llabs(static_cast<long long>(_from)) - 1;
      const std::int64_t b = std::llabs(static_cast<long long>(_to)) - 1;
      if (a >= count || b >= count) return;
      currShape->AddPart();
      addTransformed(points[static_cast<std::size_t>(a)]);
      addTransformed(points[static_cast<std::size_t>(b)]);
    };
    for (const std::array<int, 4>& f : r.faces) {
      // A face naming a vertex the mesh does not hold loses those edges, and says so.
      if (std::any_of(f.begin(), f.end(), [&](int _index) {
            return std::llabs(static_cast<long long>(_index)) > count;
          }))
        noteDamage("polyface faces name vertices their mesh does not hold: those edges are left out");
      // A positive index shows the edge that starts at it, a negative one hides that edge, and 0
      // means no corner. The face 1, -2, 3, 0 draws 1 to 2, hides 2 to 3 and closes with 3 to 1.
      // With four corners the closing edge depends on the sign of the fourth.
      const auto [a, b, cc, d] = f;
      if (a == 0 || b == 0) continue;
      if (a > 0) edge(a, b);
      if (cc == 0) continue;
      if (b > 0) edge(b, cc);
      if (d != 0) {
        if (cc > 0) edge(cc, d);
        if (d > 0) edge(d, a);
      } else if (cc > 0) {
        edge(cc, a);
      }
    }
  } else {
    currShape->AddPart();
    addPolylineVertices(points, (flags & kClosed) != 0);
  }
  endShape();
}

// Reads one VERTEX up to the next group 0 and appends one entry to r.points. It does not call
// collectGroup, so a vertex's own layer or colour cannot replace those of its polyline.
void TGIS_LayerDXF::readVertex(double _elevation) {
  Reading& r = *reading;
  TGIS_Point3D p{};
  readGroup();
  while (!r.in->Eof() && r.in->Code() != 0) {
    const int code = r.in->Code();
    switch (code) {
      case 10: p.X = r.in->Real(); break;
      case 20: p.Y = r.in->Real(); break;
      case 30: p.Z = r.in->Real(); break;
      case 42:
        try {
          p.M = r.in->Real();
        } catch (const std::exception&) {
          // A bulge that cannot be read gives a straight segment instead of losing the polyline.
          p.M = 0;
        }
        break;
      case 70:
        // Without the 64 bit a face record is opened with all corners 0. Ordinary polyline
        // vertices may open one too, which has no effect, as only the polyface branch reads
        // r.faces.
        if (!(r.in->Integer() & kPolyface)) r.faces.push_back({0, 0, 0, 0});
        break;
      case 71: case 72: case 73: case 74:
        // Codes 71 to 74 fill corners 0 to 3 of the latest face, so its group 70 must come before
        // them.
        if (!r.faces.empty()) r.faces.back()[static_cast<std::size_t>(code - 71)] = r.in->Integer();
        break;
      default: break;
    }
    readGroup();
  }
  // An elevation in the header overrides the vertex's Z; at 0 the vertex keeps its own.
  if (_elevation != 0) p.Z = _elevation;
  r.points.push_back(p);
}

// All vertices sit in the entity itself, so they are gathered in a local list and drawn once the
// groups end. Shape type and closing both depend on the exact flags.
void TGIS_LayerDXF::readLWPolyline() {
  Reading& r = *reading;
  currShape = nullptr;
  if (!enterEntity()) return;
  Collected c;
  int flags = 0;
  double elevation = 0;
  std::vector<TGIS_Point3D> vertices;
  const auto kind = [&] {
    // Only both bits together give a polygon: 129 does, while 1 and 128 each give a line.
    return (flags & kPlinegen) && (flags & kClosed) ? gisShapeTypePolygon : gisShapeTypeArc;
  };
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (isGroup(1001, "ADE")) {
      if (!currShape) createCollectedShape(c, kind(), "LWPOLYLINE", elevation);
      readXData();
      continue;
    }
    if (!collectGroup(c)) {
      switch (r.in->Code()) {
        case 70: flags = r.in->Integer(); break;
        case 38: elevation = r.in->Real(); break;
        // The elevation is copied as each vertex opens, so group 38 has to come before the first
        // 10. This is also why setObjectTransform gets no elevation below.
        case 10: vertices.push_back({r.in->Real(), 0, elevation, 0}); break;
        case 20: if (!vertices.empty()) vertices.back().Y = r.in->Real(); break;
        case 42: if (!vertices.empty()) vertices.back().M = r.in->Real(); break;
        default: break;
      }
    }
    readGroup();
  }
  // The copy gives the last real vertex a successor, so its bulge bends the closing segment like
  // any other. The copy's own bulge is ignored, because it is the last vertex of a path passed on
  // as not closed.
  if (flags == kClosed) vertices.push_back(vertices.empty() ? TGIS_Point3D{} : vertices.front());
  if (!currShape) createCollectedShape(c, kind(), "LWPOLYLINE", elevation);
  if (currShape->ShapeType() == gisShapeTypePolygon) styleStep('Z');
  currShape->AddPart();
  setObjectTransform(c.extrusion);
  // Flags of exactly 1 closed the vertices with a copy of the first above.
  addPolylineVertices(vertices, (flags & kClosed) && flags != kClosed);
  endShape();
}

// The point before the first loop (92) is the entity's elevation point: its Z lifts the loops in
// their object system. Each boundary loop is a
// polyline path (vertices 10/20 with bulges 42, closed by 73) and a part of its own, so that the
// loops inside others are holes, as a HATCH's loops are.
void TGIS_LayerDXF::readMPolygon() {
  Reading& r = *reading;
  currShape = nullptr;
  if (!enterEntity()) return;
  Collected c;
  struct Loop {
    std::vector<TGIS_Point3D> vertices;
    // A loop without a group 73 counts as closed.
    bool closed = true;
  };
  std::vector<Loop> loops;
  double elevation = 0;
  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!collectGroup(c)) {
      switch (r.in->Code()) {
        case 30: if (loops.empty()) elevation = r.in->Real(); break;
        case 92: loops.emplace_back(); break;
        case 73: if (!loops.empty()) loops.back().closed = r.in->Integer() != 0; break;
        case 10: if (!loops.empty()) loops.back().vertices.push_back({r.in->Real(), 0, 0, 0}); break;
        case 20:
          if (!loops.empty() && !loops.back().vertices.empty())
            loops.back().vertices.back().Y = r.in->Real();
          break;
        case 42:
          if (!loops.empty() && !loops.back().vertices.empty())
            loops.back().vertices.back().M = r.in->Real();
          break;
        default: break;
      }
    }
    readGroup();
  }
  // Loops without vertices go first, so they leave no empty parts, and an entity with none left
  // creates no shape at all.
  std::erase_if(loops, [](const Loop& _loop) { return _loop.vertices.empty(); });
  if (loops.empty()) return;
  createCollectedShape(c, gisShapeTypePolygon, "MPOLYGON", elevation);
  // The vertices were stored with Z 0, so here the transform does the lifting.
  setObjectTransform(c.extrusion, elevation);
  for (const Loop& loop : loops) {
    currShape->AddPart();
    addPolylineVertices(loop.vertices, loop.closed);
  }
  endShape();
}

// A boundary path is a polyline (its vertices, bulged) or a chain of edges, each drawn in turn
// into the path's one part. An edge (72) is a line (1: start 10/20, end 11/21), a circular arc
// (2: centre 10/20, radius 40, angles 50/51 in degrees, 73 counter-clockwise), an elliptic arc
// (3: centre, major axis 11/21 from the centre, 40 the minor axis as a ratio of the major) or a
// spline (4: degree 94, knots 40, control points 10/20, weights 42, fit points 11/21, end
// tangents 12/22 and 13/23). The Z of the point before the first path lifts the paths in their
// object system. Counts (93) bound the vertices or edges taken but never size a buffer. Groups after the seed or style groups (75, 98) belong to no path.
void TGIS_LayerDXF::readHatch() {
  Reading& r = *reading;
  currShape = nullptr;
  if (!enterEntity()) return;
  Collected c;
  int paths = 0;
  bool pathOpen = false;
  bool polylinePath = false;
  // A closed polyline path bends its closing segment by the last vertex's bulge.
  bool closedPath = false;
  // While this is 0 no vertex or edge is taken, so 93 has to come before them.
  std::int64_t count = 0;
  bool seeds = false;
  std::vector<TGIS_Point3D> v;
  std::vector<TGIS_Point3D> path;
  std::int64_t edges = 0;
  cad::HatchEdge edge;
  double elevation = 0;

  // Draws the open edge into path and clears it, so a second call does nothing. Type 0 means no
  // edge is open. A failed edge marks the whole hatch unusable.
  const auto finishEdge = [&] {
    if (edge.Type != 0 && !cad::AddHatchEdge(edge, r.transform, path)) r.entityUnusable = true;
    edge = cad::HatchEdge{};
  };
  const auto outputPath = [&] {
    currShape->AddPart();
    if (polylinePath) {
      addPolylineVertices(v, closedPath);
    } else {
      // The last edge has no further 72 to finish it.
      finishEdge();
      addPoints(path);
    }
  };

  while (!r.in->Eof() && r.in->Code() != 0) {
    if (!collectGroup(c)) {
      const int code = r.in->Code();
      // The number of vertices before this group is applied.
      const auto vi = static_cast<std::int64_t>(v.size());
      const bool edgeOpen = pathOpen && !polylinePath && !seeds && edge.Type != 0;
      const bool splineOpen = edgeOpen && edge.Type == cad::kHatchSpline;
      switch (code) {
        case 92:
          // Once seeds is set it stays set, and later groups that reuse the boundary codes are
          // ignored.
          if (seeds) break;
          if (paths == 0) {
            // The first path is the last moment to do this: the edges that follow are transformed
            // as they are finished, so extrusion and elevation must already be known.
            createCollectedShape(c, gisShapeTypePolygon, "HATCH", elevation);
            setObjectTransform(c.extrusion, elevation);
          }
          ++paths;
          // This must come before the resets below, since outputPath still reads the previous
          // path's kind, vertices and open edge.
          if (pathOpen) outputPath();
          polylinePath = (r.in->Integer() & 2) != 0;
          closedPath = false;
          v.clear();
          path.clear();
          edges = 0;
          edge = cad::HatchEdge{};
          pathOpen = true;
          break;
        case 30: if (paths == 0) elevation = r.in->Real(); break;
        case 93: if (pathOpen && !seeds) count = r.in->Integer(); break;
        case 72:
          if (!pathOpen || polylinePath || seeds) break;
          finishEdge();
          // An edge beyond the count keeps type 0, so edgeOpen is false and its groups are passed
          // over. With a count of 4, the fifth 72 opens nothing.
          if (++edges <= count) edge.Type = r.in->Integer();
          break;
        case 73:
          // In a polyline path 73 tells whether it is closed; in an edge path it gives the
          // direction of the open arc.
          if (pathOpen && polylinePath && !seeds) closedPath = r.in->Integer() != 0;
          else if (edgeOpen) edge.CounterClockwise = r.in->Integer() != 0;
          break;
        case 75: case 98: seeds = true; break;
        case 10:
          if (seeds || !pathOpen) break;
          if (polylinePath) {
            if (vi < count) v.push_back({r.in->Real(), 0, 0, 0});
          } else if (edge.Type == cad::kHatchSpline) {
            edge.Spline.Controls.push_back({r.in->Real(), 0, 0, 0});
          } else if (edgeOpen) {
            edge.A.X = r.in->Real();
          }
          break;
        case 20:
          if (seeds || !pathOpen) break;
          if (polylinePath) {
            if (vi >= 1 && vi <= count) v.back().Y = r.in->Real();
          } else if (edge.Type == cad::kHatchSpline) {
            if (!edge.Spline.Controls.empty()) edge.Spline.Controls.back().Y = r.in->Real();
          } else if (edgeOpen) {
            edge.A.Y = r.in->Real();
          }
          break;
        case 11:
          if (!edgeOpen) break;
          if (edge.Type == cad::kHatchSpline) edge.Fit.push_back({r.in->Real(), 0, 0, 0});
          else edge.B.X = r.in->Real();
          break;
        case 21:
          if (!edgeOpen) break;
          if (edge.Type != cad::kHatchSpline) edge.B.Y = r.in->Real();
          else if (!edge.Fit.empty()) edge.Fit.back().Y = r.in->Real();
          break;
        case 12: if (splineOpen) edge.StartTangent.X = r.in->Real(); break;
        case 22: if (splineOpen) edge.StartTangent.Y = r.in->Real(); break;
        case 13: if (splineOpen) edge.EndTangent.X = r.in->Real(); break;
        case 23: if (splineOpen) edge.EndTangent.Y = r.in->Real(); break;
        case 94:
          if (splineOpen)
            edge.Spline.Degree = static_cast<int>(std::clamp<std::int64_t>(r.in->Integer(), 1, 32));
          break;
        case 40:
          if (!edgeOpen) break;
          if (edge.Type == cad::kHatchSpline) {
            // Once set by a knot or weight that is not finite, the mark stays for the rest of this
            // edge.
            edge.Unusable = edge.Unusable || !std::isfinite(r.in->Real());
            edge.Spline.Knots.push_back(r.in->Real());
          } else {
            edge.Radius = r.in->Real();
          }
          break;
        case 50: if (edgeOpen) edge.Start = r.in->Real() * kDegree; break;
        case 51: if (edgeOpen) edge.End = r.in->Real() * kDegree; break;
        case 42:
          if (seeds || !pathOpen) break;
          if (polylinePath) {
            if (vi >= 1 && vi <= count) v.back().M = r.in->Real();
          } else if (edge.Type == cad::kHatchSpline) {
            edge.Unusable = edge.Unusable || !std::isfinite(r.in->Real());
            edge.Spline.Weights.push_back(r.in->Real());
          }
          break;
        default: break;
      }
    }
    readGroup();
  }
  // No further 92 follows the last path, so it is written here, provided a 75 or 98 showed that
  // the boundary data had ended.
  if (paths > 0 && seeds && pathOpen) outputPath();
  // Without any 92 no shape was created and there is nothing to finish.
  if (currShape) endShape();
}
