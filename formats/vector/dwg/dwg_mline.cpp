#include "formats/vector/dwg/dwg_mline.h"

#include "formats/vector/cad_multiline.h"
#include "formats/vector/dwg/dwg_reader.h"

namespace {

constexpr std::uint32_t kClosed = 2;
constexpr TDWG_3D kUpwards{0, 0, 1};
// The least bits of a vertex: three points of three two-bit doubles, and for each line of the
// style two counts of two bits.
constexpr std::uint32_t kMinVertexBits = 3 * 3 * 2;
constexpr std::uint32_t kMinParameterBits = 2;

}  // namespace

void TDWG_MLine::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  scale = in.ReadBD();
  justification = in.ReadRC();
  basePoint = in.Read3BD();
  extrusion = in.Read3BD();
  openClosed = in.ReadBS();
  linesInStyle = in.ReadRC();
  const std::uint32_t count = in.ReadBS();
  vertices.reserve(CheckedCount(count, kMinVertexBits + linesInStyle * 2u * 2u));
  for (std::uint32_t i = 0; i < count; ++i) {
    vertices.push_back(in.Read3BD());
    in.Read3BD();  // the direction of the segment from the vertex
    in.Read3BD();  // the direction of the mitre at the vertex
    for (std::uint8_t line = 0; line < linesInStyle; ++line)
      for (int list = 0; list < 2; ++list) {  // the segment's, then the area fill's parameters
        const std::uint32_t parameters = CheckedCount(in.ReadBS(), kMinParameterBits);
        for (std::uint32_t k = 0; k < parameters; ++k) in.ReadBD();
      }
  }
  ReadCommonHandles();
  mlineStyle = GetH();
}

void TDWG_MLine::BuildShape() {
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  std::vector<TGIS_Point3D> points;
  points.reserve(vertices.size());
  for (const TDWG_3D& v : vertices) points.push_back({v.x, v.y, v.z, 0});
  for (const TGIS_Point3D& p : cad::MultilinePath({basePoint.x, basePoint.y, basePoint.z, 0},
                                                  points, (openClosed & kClosed) != 0))
    AddPoint(TDWG_3D{p.X, p.Y, p.Z});
  FinishShape();
}
