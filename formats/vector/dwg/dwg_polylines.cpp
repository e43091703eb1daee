/*
 * Reads polylines, their vertices, meshes, solids and 3D faces, and draws them as lines, polygons
 * or edge pairs. A light-weight polyline holds its points itself, while the older kinds only refer
 * to separate vertex objects. For those, reading stores the references and Gather collects the
 * vertices when the shape is built, so the vertex objects must have been read and linked by then.
 * Each BuildShape opens a shape, sets the matrix, adds points and ends with FinishShape, even when
 * there is nothing to draw.
 */
#include "formats/vector/dwg/dwg_polylines.h"

#include <cstdlib>

#include "formats/vector/dwg/dwg_reader.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_section_vector.h"

namespace {

// The direction for kinds that store no extrusion, and for a light-weight polyline whose normal is
// zero.
constexpr TDWG_3D kUpwards{0, 0, 1};
constexpr std::uint16_t kTypeVertex2D = 10;
constexpr std::uint16_t kTypeVertex3D = 11;
constexpr std::uint16_t kTypeVertexMesh = 12;
constexpr std::uint16_t kTypeVertexPFace = 13;
constexpr std::uint16_t kTypeVertexPFaceFace = 14;

// Light-weight polyline flags.
constexpr std::uint32_t kLwNormal = 1;
constexpr std::uint32_t kLwThickness = 2;
constexpr std::uint32_t kLwConstWidth = 4;
constexpr std::uint32_t kLwElevation = 8;
constexpr std::uint32_t kLwBulges = 16;
constexpr std::uint32_t kLwWidths = 32;
constexpr std::uint32_t kLwClosed = 512;
// Polyline flags: closed (in M for a mesh), closed in N, a polygon mesh.
constexpr std::uint32_t kClosed = 1;
constexpr std::uint32_t kClosedInN = 32;
constexpr std::uint32_t kMeshGrid = 16;
// A 2D vertex made by spline fitting.
constexpr std::int8_t kSplineFitVertex = 8;

// The least bits of the counted items: a point of two-bit doubles, a two-bit double.
constexpr std::uint32_t kMinPoint2DBits = 2 * 2;
constexpr std::uint32_t kMinDoubleBits = 2;
constexpr std::uint32_t kMinHandleBits = 8;

TDWG_3D At(const TDWG_2D& _p, double _z) { return {_p.x, _p.y, _z}; }

// Compares exactly, without tolerance; it serves to spot a normal that was not set.
bool Same(const TDWG_3D& _a, const TDWG_3D& _b) {
  return _a.x == _b.x && _a.y == _b.y && _a.z == _b.z;
}

}  // namespace

// ---- Light-weight polyline ---------------------------------------------------------------------

void TDWG_LwPLine::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  flag = in.ReadBS();
  // Each flag bit tells whether its field is in the data, and the fields do not follow the order
  // of the bits. A flag of 24 (8 + 16) reads the elevation, the point count and the bulge count,
  // and no width, thickness or normal.
  if (flag & kLwConstWidth) constWidth = in.ReadBD();
  if (flag & kLwElevation) elevation = in.ReadBD();
  if (flag & kLwThickness) thickness = in.ReadBD();
  if (flag & kLwNormal) normal = in.Read3BD();
  numPoints = in.ReadBL();
  if (flag & kLwBulges) numBulges = in.ReadBL();
  if (flag & kLwWidths) numWidth = in.ReadBL();
  // The count is checked before memory is reserved, so a damaged one raises an error here instead
  // of asking for a huge block.
  vertices.reserve(CheckedCount(numPoints, kMinPoint2DBits));
  for (std::uint32_t i = 0; i < numPoints; ++i) {
    if (IsR13R14() || i == 0) {
      vertices.push_back(in.Read2RD());
    } else {
      // From 2000 on a coordinate is coded against the same coordinate of the vertex before, so
      // the vertices can only be decoded in order.
      const TDWG_2D& previous = vertices.back();
      const double x = in.ReadDD(previous.x);
      vertices.push_back({x, in.ReadDD(previous.y)});
    }
  }
  bulges.reserve(CheckedCount(numBulges, kMinDoubleBits));
  for (std::uint32_t i = 0; i < numBulges; ++i) bulges.push_back(in.ReadBD());
  widths.reserve(CheckedCount(numWidth, 2 * kMinDoubleBits));
  for (std::uint32_t i = 0; i < numWidth; ++i) {
    // The start is read in its own statement because C++ leaves the order of two reads within one
    // argument list open.
    const double start = in.ReadBD();
    widths.emplace_back(start, in.ReadBD());
  }
  ReadCommonHandles();
}

// A vertex without a bulge of its own (fewer bulges than vertices) runs straight on. The last
// vertex's bulge bends the closing segment of a closed polyline.
void TDWG_LwPLine::BuildShape() {
  NewShape(gisShapeTypeArc);
  // A zero normal gives no plane to draw in.
  PrepareMatrix(Same(normal, {}) ? kUpwards : normal);
  const bool closed = (flag & kLwClosed) != 0;
  // False means that nothing was added, either for want of a bulge or because the segment is
  // straight; the caller then adds the straight segment.
  const auto arcTo = [&](std::size_t _i, const TDWG_3D& _p, const TDWG_3D& _q) {
    return _i < bulges.size() && AddBulgeArc(_p, _q, bulges[_i]);
  };
  if (!vertices.empty()) {
    const TDWG_3D first = At(vertices.front(), elevation), last = At(vertices.back(), elevation);
    AddPoint(first);
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
      const TDWG_3D p = At(vertices[i], elevation), q = At(vertices[i + 1], elevation);
      if (arcTo(i, p, q)) continue;
      // Once there are bulges, a straight segment adds its own start as well, since an arc may
      // come before it. Three vertices A, B, C with two straight segments then give A, A, B, B, C,
      // C; without a bulge list they give A, B, C.
      if (!bulges.empty()) AddPoint(p);
      AddPoint(q);
    }
    if (!bulges.empty()) AddPoint(last);
    if (closed) {
      // The result can be ignored: the first point is added next in either case, which closes a
      // straight segment and ends an arc.
      arcTo(vertices.size() - 1, last, first);
      AddPoint(first);
    }
  }
  FinishShape();
}

// ---- Vertices ----------------------------------------------------------------------------------

void TDWG_Vertex2D::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  flags = static_cast<std::int8_t>(in.ReadRC());
  point = in.Read3BD();
  initWidth = in.ReadBD();
  // A negative start width stands for both widths.
  if (initWidth < 0) {
    // The end width is not in the data in this case. A start of -0.5 gives 0.5 for both, and the
    // next value read is already the bulge.
    initWidth = -initWidth;
    endWidth = initWidth;
  } else {
    endWidth = in.ReadBD();
  }
  bulge = in.ReadBD();
  tangentDir = in.ReadBD();
  ReadCommonHandles();
}

void TDWG_Vertex3D::ReadObject() {
  ReadCommon();
  flags = static_cast<std::int8_t>(Data().ReadRC());
  point = Data().Read3BD();
  ReadCommonHandles();
}

void TDWG_VertexPFaceFace::ReadObject() {
  ReadCommon();
  for (std::uint32_t& index : vertind) index = Data().ReadBS();
  ReadCommonHandles();
}

// ---- Polylines with vertex entities ------------------------------------------------------------

void TDWG_PolylineVertices::ReadOwnedCount() {
  // The count lies in the object's data, before the common references, while the handles it counts
  // come after them. Callers must keep ReadOwnedCount, ReadCommonHandles, ReadVertexHandles in
  // that order.
  if (Is2004()) owned_obj_count = Data().ReadBL();
}

void TDWG_PolylineVertices::ReadVertexHandles() {
  if (Is2004()) {
    ReadHandleArray(vertex, CheckedCount(owned_obj_count, kMinHandleBits));
  } else {
    firstVertexHandle = GetH();
    lastVertexHandle = GetH();
  }
  seqendHandle = GetH();
}

// Release 2004 lists every vertex, so the list is filtered by type. Other releases name only the
// first and last, and the objects between are walked in the reader's order. References without an
// object are passed over, and a missing first vertex gives an empty result.
std::vector<TDWG_Object*> TDWG_PolylineVertices::Gather(std::uint16_t _type) const {
  std::vector<TDWG_Object*> found;
  if (Is2004()) {
    for (const TDWG_ObjectRef* ref : vertex)
      if (ref && ref->obj && ref->obj->typeId == _type) found.push_back(ref->obj);
    return found;
  }
  if (!firstVertexHandle || !firstVertexHandle->obj) return found;
  const std::uint32_t last = lastVertexHandle ? lastVertexHandle->absoluteRef : 0;
  const TDWG_Object* seqend = seqendHandle ? seqendHandle->obj : nullptr;
  // The walk stops at the end marker or at the first handle above the last vertex's: with a last
  // handle of 0x24, an object 0x25 ends it. A missing last reference counts as 0, which stops the
  // walk at any object with a nonzero handle.
  for (TDWG_Object* o = firstVertexHandle->obj; o && o != seqend && o->handle.value <= last;
       o = rdr->NextObject(*o))
    if (o->typeId == _type) found.push_back(o);
  return found;
}

void TDWG_Polyline2D::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  flags = in.ReadBS();
  curveType = in.ReadBS();
  initWidth = in.ReadBD();
  endWidth = in.ReadBD();
  thickness = in.ReadBT();
  elevation = in.ReadBD();
  extrusion = in.ReadBE();
  ReadOwnedCount();
  ReadCommonHandles();
  ReadVertexHandles();
}

// 2004 takes each vertex's own z; earlier releases the polyline's elevation, and a fitted
// polyline (curve type not 0) only its spline-fit vertices. A vertex's bulge turns the segment to
// the next vertex into an arc, as a light-weight polyline's does, the last one's the closing
// segment of a closed polyline.
void TDWG_Polyline2D::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(extrusion);
  const bool listed = Is2004();
  std::vector<const TDWG_Vertex2D*> kept;
  for (const TDWG_Object* o : Gather(kTypeVertex2D)) {
    // The cast holds because Gather returns only objects of type 10, the code under which this
    // class is created.
    const auto& v = static_cast<const TDWG_Vertex2D&>(*o);
    // The flags must equal 8 exactly; a vertex with a further bit set is not kept.
    if (listed || curveType == 0 || v.flags == kSplineFitVertex) kept.push_back(&v);
  }
  const auto at = [&](const TDWG_Vertex2D& _v) {
    return listed ? _v.point : TDWG_3D{_v.point.x, _v.point.y, elevation};
  };
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // The size test comes first so that the last vertex, which has no next one, is added as a
    // point without reading past the end.
    if (i + 1 >= kept.size() || !AddBulgeArc(at(*kept[i]), at(*kept[i + 1]), kept[i]->bulge))
      AddPoint(at(*kept[i]));
  }
  // A closing arc needs two vertices; the closing point after it is added even for one.
  if (kept.size() > 1 && (flags & kClosed))
    AddBulgeArc(at(*kept.back()), at(*kept.front()), kept.back()->bulge);
  if (!kept.empty() && (flags & kClosed)) AddPoint(at(*kept.front()));
  FinishShape();
}

void TDWG_Polyline3D::ReadObject() {
  ReadCommon();
  splineFlags = static_cast<std::int8_t>(Data().ReadRC());
  closedFlags = static_cast<std::int8_t>(Data().ReadRC());
  ReadOwnedCount();
  ReadCommonHandles();
  ReadVertexHandles();
}

void TDWG_Polyline3D::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  const std::vector<TDWG_Object*> points = Gather(kTypeVertex3D);
  for (const TDWG_Object* o : points) AddPoint(static_cast<const TDWG_Vertex3D&>(*o).point);
  // Closing means repeating the first point at the end.
  if (!points.empty() && (closedFlags & kClosed))
    AddPoint(static_cast<const TDWG_Vertex3D&>(*points.front()).point);
  FinishShape();
}

void TDWG_PolylinePFace::ReadObject() {
  ReadCommon();
  numverts = Data().ReadBS();
  numfaces = Data().ReadBS();
  ReadOwnedCount();
  ReadCommonHandles();
  ReadVertexHandles();
}

// Vertex and face objects beyond the announced counts are ignored, and an edge naming a vertex
// outside the table is left out.
void TDWG_PolylinePFace::BuildShape() {
  NewShape(gisShapeTypeMultiPatch);
  PrepareMatrix(kUpwards);
  // The edges below use `shp` directly, so a missing shape must leave here. FinishShape is still
  // needed to unlock a shape that exists.
  if (!shp || numverts == 0) {
    FinishShape();
    return;
  }
  std::vector<TDWG_3D> points;
  for (const TDWG_Object* o : Gather(kTypeVertexPFace)) {
    if (points.size() >= numverts) break;
    points.push_back(static_cast<const TDWG_VertexPFace&>(*o).point);
  }
  std::vector<const TDWG_VertexPFaceFace*> faces;
  for (const TDWG_Object* o : Gather(kTypeVertexPFaceFace)) {
    if (faces.size() >= numfaces) break;
    faces.push_back(static_cast<const TDWG_VertexPFaceFace*>(o));
  }
  // Vertex numbers start at 1, and a negative one hides the edge that starts there, so the sign of
  // the end is dropped. The face 1, -2, 3, 0 draws 1-2 and 3-1 but not 2-3.
  const auto edge = [&](int _from, int _to) {
    if (_from <= 0) return;
    const std::size_t a = static_cast<std::size_t>(_from), b = static_cast<std::size_t>(std::abs(_to));
    if (a > points.size() || b == 0 || b > points.size()) return;
    shp->AddPointUnconditional3D(rdr->dwgTransform.TransformPtg(points[a - 1]));
    shp->AddPointUnconditional3D(rdr->dwgTransform.TransformPtg(points[b - 1]));
  };
  for (std::size_t row = 0; row < faces.size(); ++row) {
    int v[4];
    // The numbers were read as unsigned 16-bit values; the cast brings the sign back, so 65534
    // becomes -2.
    for (int k = 0; k < 4; ++k) v[k] = static_cast<std::int16_t>(faces[row]->vertind[k]);
    const auto [a, b, c, d] = v;
    if (a == 0 || b == 0) continue;
    edge(a, b);
    if (c == 0) continue;
    edge(b, c);
    // A zero fourth number makes the face a triangle, closed from its third corner.
    if (d == 0) {
      edge(c, a);
    } else {
      edge(c, d);
      edge(d, a);
    }
    if (row + 1 < faces.size()) shp->AddPart();
  }
  FinishShape();
}

void TDWG_PolylineMesh::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  flags = in.ReadBS();
  curve_type = in.ReadBS();
  m_vert_count = in.ReadBS();
  n_vert_count = in.ReadBS();
  m_density = in.ReadBS();
  n_density = in.ReadBS();
  ReadOwnedCount();
  ReadCommonHandles();
  ReadVertexHandles();
}

// A grid with fewer points than M x N draws the pairs whose points exist.
void TDWG_PolylineMesh::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  std::vector<TDWG_3D> points;
  for (const TDWG_Object* o : Gather(kTypeVertexMesh))
    points.push_back(static_cast<const TDWG_VertexMesh&>(*o).point);
  // Without the grid flag the vertices are joined in order as one line.
  if (!(flags & kMeshGrid)) {
    for (const TDWG_3D& p : points) AddPoint(p);
    FinishShape();
    return;
  }
  // A density, when given, replaces the vertex count as the size of the grid in that direction.
  const std::size_t m = m_density != 0 ? m_density : m_vert_count;
  const std::size_t n = n_density != 0 ? n_density : n_vert_count;
  const auto pair = [&](std::size_t _a, std::size_t _b) {
    if (_a >= points.size() || _b >= points.size()) return;
    AddPoint(points[_a]);
    AddPoint(points[_b]);
  };
  // Point (i, j) lies at i * n + j. In a 3 x 4 grid, point 6 (row 1, column 2) is joined to 10
  // below it and 7 beside it; if the mesh is closed in M, point 10 in the last row is joined back
  // to 2. The test against the number of points ends the loop early when the counts claim more
  // rows than exist.
  for (std::size_t i = 0; i < m && i * n < points.size(); ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t here = i * n + j;
      if (i + 1 < m) pair(here, here + n);
      else if (flags & kClosed) pair(here, j);
      if (j + 1 < n) pair(here, here + 1);
      else if (flags & kClosedInN) pair(here, i * n);
    }
  }
  FinishShape();
}

// ---- Solid and 3D face -------------------------------------------------------------------------

void TDWG_Solid::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  thickness = in.ReadBT();
  elevation = in.ReadBD();
  corner1 = in.Read2RD();
  corner2 = in.Read2RD();
  corner3 = in.Read2RD();
  corner4 = in.Read2RD();
  extrusion = in.ReadBE();
  ReadCommonHandles();
}

// Corners 1 and 2 make one side and 3 and 4 the opposite one, 3 next to 1: the ring goes round
// as 2, 1, 3, 4.
void TDWG_Solid::BuildShape() {
  NewShape(gisShapeTypePolygon);
  PrepareMatrix(extrusion);
  // The corners are flat points at one elevation; the matrix made from the extrusion places them
  // in space.
  for (const TDWG_2D* corner : {&corner2, &corner1, &corner3, &corner4})
    AddPoint(At(*corner, elevation));
  FinishShape();
}

void TDWG_3DFace::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  if (IsR13R14()) {
    corner1 = in.Read3BD();
    corner2 = in.Read3BD();
    corner3 = in.Read3BD();
    corner4 = in.Read3BD();
    invisFlag = in.ReadBS();
  } else {
    hasNoFlag = in.ReadB();
    ZFlag = in.ReadB();
    corner1.x = in.ReadRD();
    corner1.y = in.ReadRD();
    // With ZFlag set the first corner's z is not stored and is 0.
    corner1.z = ZFlag ? 0 : in.ReadRD();
    // Each later corner is coded against the one just before it, not against the first, so
    // `previous` must move on with every step.
    TDWG_3D* previous = &corner1;
    for (TDWG_3D* corner : {&corner2, &corner3, &corner4}) {
      corner->x = in.ReadDD(previous->x);
      corner->y = in.ReadDD(previous->y);
      corner->z = in.ReadDD(previous->z);
      previous = corner;
    }
    // With hasNoFlag set there is no edge flag in the data, and reading one would take bits that
    // belong to what follows.
    if (hasNoFlag == 0) invisFlag = in.ReadBS();
  }
  ReadCommonHandles();
}

void TDWG_3DFace::BuildShape() {
  NewShape(gisShapeTypePolygon);
  PrepareMatrix(kUpwards);
  const TDWG_3D* corners[] = {&corner1, &corner2, &corner3, &corner4};
  for (int edge = 0; edge < 4; ++edge) {
    // Bit k hides the edge from corner k to the next, counted from 0: a flag of 4 leaves out the
    // edge from corner3 to corner4. The last edge returns to corner1.
    if (invisFlag & (1u << edge)) continue;
    AddPoint(*corners[edge]);
    AddPoint(*corners[(edge + 1) % 4]);
  }
  // The finishing step sets the area's colours and outline but not its pattern, so the clear fill
  // set here stays.
  if (shp) shp->Params().Area().SetPattern(bsClear);
  FinishShape();
}
