// Overlays on a coarse grid, where shared edges, touching vertices, collinear runs and repeated
// points are the rule: two polygons and a line read from the input, every operation between
// them, with and without forced repair of the operands, and the public overlay of every pair of
// kinds (a point at the line's start and a multipoint of B's vertices beside them), repairing
// copies of the polygons on request; then repair, cleaning, buffers (growing and shrinking) and
// hulls of the same figures.
//
// Input: one flags byte (bit 0: forced repair), then the rings of A, the rings of B and the
// line, each given as a count byte (ring or part count 1 to 3) and, per ring, a count byte
// (3 to 12 points) and one byte per point: X in the low four bits, Y in the high four; a last
// byte picks the buffer's points per quarter circle.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "foundation/exception.h"
#include "geometry/topology.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_polygon.h"

namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> _data) : data(_data) {}
  std::uint8_t Next() { return at < data.size() ? data[at++] : 0; }

  // Parts of a shape, each a list of grid points.
  void Fill(TGIS_Shape& _shape, int _minPoints) {
    const int parts = 1 + Next() % 3;
    _shape.Lock(gisLockExtent);
    for (int p = 0; p < parts; ++p) {
      _shape.AddPart();
      const int points = _minPoints + Next() % 10;
      for (int i = 0; i < points; ++i) {
        const std::uint8_t b = Next();
        _shape.AddPoint({static_cast<double>(b & 15), static_cast<double>(b >> 4)});
      }
    }
    _shape.Unlock();
  }

 private:
  std::span<const std::uint8_t> data;
  std::size_t at = 0;
};

constexpr TGIS_TopologyCombineType kOperations[] = {
    gisTopologyCombineTypeUnion, gisTopologyCombineTypeIntersection,
    gisTopologyCombineTypeDifference, gisTopologyCombineTypeSymmetricalDifference};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader reader({data, size});
  const bool forced = reader.Next() & 1;
  TGIS_ShapePolygon a;
  TGIS_ShapePolygon b;
  TGIS_ShapeArc line;
  reader.Fill(a, 3);
  reader.Fill(b, 3);
  reader.Fill(line, 2);
  for (const TGIS_TopologyCombineType op : kOperations) {
    TGIS_Topology engine;
    engine.SetForceShapeFixing(forced);
    engine.CombinePolygons(&a, &b, op);
    engine.CombinePolygons(&b, &a, op);
    engine.CombineArcPolygon(&line, &a, op);
    engine.CombineArcs(&line, &b, op);
  }

  TGIS_ShapePoint point;
  TGIS_ShapeMultiPoint vertices;
  if (!line.IsEmpty()) {
    point.AddPart();
    point.AddPoint(line.GetPoint(0, 0));
  }
  vertices.AddPart();
  for (int part = 0; part < b.GetNumParts(); ++part)
    for (int i = 0; i < b.GetPartSize(part); ++i) vertices.AddPoint(b.GetPoint(part, i));
  const std::unique_ptr<TGIS_Shape> repairedA = a.CreateCopy();
  const std::unique_ptr<TGIS_Shape> repairedB = b.CreateCopy();
  TGIS_Shape* const kinds[] = {&point, &vertices, &line, forced ? repairedA.get() : &a,
                               forced ? repairedB.get() : &b};
  for (TGIS_Shape* first : kinds)
    for (TGIS_Shape* second : kinds)
      for (const TGIS_TopologyCombineType op : kOperations) {
        TGIS_Topology engine;
        engine.SetTolerance(0.25);
        engine.Combine(first, second, op, forced);
      }
  // Repair, cleaning, buffers and hulls of the same figures.
  TGIS_Topology engine;
  engine.SetForceShapeFixing(forced);
  bool wasfixed = false;
  engine.FixShapeExCopy(&a, wasfixed, forced);
  engine.FixShapeCopy(&line);
  int parent = 0;
  engine.PartStatus(&a, 1, parent);
  engine.SetTolerance(0.5);
  for (TGIS_Shape* shape : {static_cast<TGIS_Shape*>(&b), static_cast<TGIS_Shape*>(&line)}) {
    try {
      engine.ClearShapeCopy(shape);
      engine.FindAndDeleteLoopsCopy(shape);
    } catch (const EGIS_Exception&) {
      // Nothing left after cleaning is reported, not a fault.
    }
  }
  const double distance = forced ? -0.75 : 1.25;
  engine.MakeBuffer(&a, distance, 1 + (reader.Next() & 3), forced);
  engine.MakeBuffer(&line, std::fabs(distance));
  engine.ConvexHull(&b, &line, forced);
  return 0;
}
