#include "formats/vector/dwg/dwg_multileader.h"

#include "formats/vector/dwg/dwg_reader.h"
#include "shapes/shape.h"

namespace {

constexpr TDWG_3D kUpwards{0, 0, 1};
// The least bits of the counted items: a root (two flags, two points, three counts, a double), a
// leader line (three counts), a point, a pair of points, a double.
constexpr std::uint32_t kMinRootBits = 2 + 2 * 6 + 3 * 2 + 2;
constexpr std::uint32_t kMinLineBits = 3 * 2;
constexpr std::uint32_t kMinPointBits = 3 * 2;
constexpr std::uint32_t kMinDoubleBits = 2;

TGIS_Point3D PointOf(const TDWG_3D& _p) { return {_p.x, _p.y, _p.z, 0}; }

}  // namespace

void TDWG_Multileader::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  roots.resize(CheckedCount(in.ReadBL(), kMinRootBits));
  for (cad::MultileaderRoot& root : roots) ReadRoot(root);
  in.ReadBD();                              // overall scale
  in.Read3BD();                             // content base point
  in.ReadBD();                              // text height
  in.ReadBD();                              // arrow head size
  in.ReadBD();                              // landing gap
  for (int i = 0; i < 4; ++i) in.ReadBS();  // left and right attachment, text alignment, attachment
  if (in.ReadB()) ReadTextContent();
  if (in.ReadB()) ReadBlockContent();
  for (int i = 0; i < 3; ++i) in.Read3BD();  // base point, base direction, base vertical
  in.ReadB();                                // normal reversed
  propertyOverrides = in.ReadBL();
  in.ReadBS();   // leader line type
  in.ReadCMC();  // leader line colour
  in.ReadBL();   // leader line weight
  landingEnabled = in.ReadB();
  doglegEnabled = in.ReadB();
  landingDistance = in.ReadBD();
  // What follows (arrow heads, the content's style, block attributes) is not drawn: the handle
  // references start where the object's data ends (the class is read from release 2000 on).
  const std::uint64_t handles = std::uint64_t{in.handlesAddress} + dataBits;
  in.SetPosition(handles / 8, static_cast<std::uint8_t>(handles % 8));
  ReadCommonHandles();
}

void TDWG_Multileader::ReadRoot(cad::MultileaderRoot& _root) {
  TDWG_Bits& in = Data();
  in.ReadB();  // content valid
  in.ReadB();
  _root.Connection = PointOf(in.Read3BD());
  _root.DoglegDirection = PointOf(in.Read3BD());
  const std::uint32_t breaks = CheckedCount(in.ReadBL(), 2 * kMinPointBits);
  for (std::uint32_t i = 0; i < 2 * breaks; ++i) in.Read3BD();
  in.ReadBL();  // leader index
  _root.DoglegLength = in.ReadBD();
  _root.Lines.resize(CheckedCount(in.ReadBL(), kMinLineBits));
  for (std::vector<TGIS_Point3D>& line : _root.Lines) {
    line.resize(CheckedCount(in.ReadBL(), kMinPointBits));
    for (TGIS_Point3D& p : line) p = PointOf(in.Read3BD());
    if (in.ReadBL() > 0) {
      in.ReadBL();  // segment index
      const std::uint32_t pairs = CheckedCount(in.ReadBL(), 2 * kMinPointBits);
      for (std::uint32_t i = 0; i < 2 * pairs; ++i) in.Read3BD();
    }
    in.ReadBL();  // leader line index
  }
}

void TDWG_Multileader::ReadTextContent() {
  TDWG_Bits& in = Data();
  text = in.ReadTV();
  in.Read3BD();  // normal
  textLocation = in.Read3BD();
  in.Read3BD();                             // direction
  for (int i = 0; i < 4; ++i) in.ReadBD();  // rotation, width, height, line spacing factor
  in.ReadBS();                              // line spacing style
  in.ReadCMC();                             // colour
  in.ReadBS();                              // alignment
  in.ReadBS();                              // flow direction
  in.ReadCMC();                             // background colour
  in.ReadBD();                              // background scale
  in.ReadBL();                              // background transparency
  in.ReadB();                               // background
  in.ReadB();                               // background mask
  in.ReadBS();                              // column type
  in.ReadB();                               // text height automatic
  in.ReadBD();                              // column width
  in.ReadBD();                              // column gutter
  in.ReadB();                               // column flow reversed
  const std::uint32_t columns = CheckedCount(in.ReadBL(), kMinDoubleBits);
  for (std::uint32_t i = 0; i < columns; ++i) in.ReadBD();
  in.ReadB();  // word break
}

void TDWG_Multileader::ReadBlockContent() {
  TDWG_Bits& in = Data();
  for (int i = 0; i < 3; ++i) in.Read3BD();  // normal, location, scale
  in.ReadBD();                               // rotation
  in.ReadCMC();                              // colour
  for (int i = 0; i < 16; ++i) in.ReadBD();  // transformation
}

void TDWG_Multileader::BuildShape() {
  const std::vector<std::vector<TGIS_Point3D>> parts =
      cad::MultileaderParts(roots, doglegEnabled != 0);
  if (parts.empty()) return;
  NewShape(gisShapeTypeArc);
  PrepareMatrix(kUpwards);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && shp) shp->AddPart();
    for (const TGIS_Point3D& p : parts[i]) AddPoint(TDWG_3D{p.X, p.Y, p.Z});
  }
  FinishShape();
}
