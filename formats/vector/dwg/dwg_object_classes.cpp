/*
 * Chooses the C++ class for an object from its type number. Numbers below 500 are looked up in
 * kKinds directly; higher ones first go through the drawing's own class list, whose DXF name
 * kNamedClasses turns into a code for the same table. A custom class therefore needs a row in both
 * tables to be read as its own kind. What cannot be resolved still gives an object, so callers do
 * not get null.
 */
#include "formats/vector/dwg/dwg_object_classes.h"

#include <string_view>

#include "formats/vector/dwg/dwg_block_objects.h"
#include "formats/vector/dwg/dwg_dimensions.h"
#include "formats/vector/dwg/dwg_entities.h"
#include "formats/vector/dwg/dwg_hatch.h"
#include "formats/vector/dwg/dwg_inserts.h"
#include "formats/vector/dwg/dwg_mline.h"
#include "formats/vector/dwg/dwg_multileader.h"
#include "formats/vector/dwg/dwg_polylines.h"
#include "formats/vector/dwg/dwg_table_objects.h"
#include "formats/vector/dwg/dwg_texts.h"

namespace {

using Factory = std::unique_ptr<TDWG_Object> (*)();

// Gives each class a plain function with one common signature, so its address can stand in a
// constant table.
template <class T>
std::unique_ptr<TDWG_Object> Make() {
  return std::make_unique<T>();
}

// One kind of object. A kind without a factory is read as a plain object of its supertype: its
// common data only, and it builds no shape.
struct ObjectKind {
  std::uint16_t Code;
  TDWG_ObjectSuperType SuperType;
  Factory Create;
};

constexpr TDWG_ObjectSuperType kEntity = DWG_SUPERTYPE_ENTITY;
constexpr TDWG_ObjectSuperType kObject = DWG_SUPERTYPE_OBJECT;

// A code with no row here, such as 9, becomes a plain object with the non-entity supertype, and
// its common data is read in that layout. The supertype of a row with a factory is not consulted;
// the class sets its own.
constexpr ObjectKind kKinds[] = {
    {1, kEntity, Make<TDWG_Text>},
    {2, kEntity, Make<TDWG_Attrib>},
    {3, kEntity, Make<TDWG_Attdef>},
    {4, kEntity, Make<TDWG_Block>},
    {5, kEntity, Make<TDWG_EndBlk>},
    {6, kEntity, Make<TDWG_Seqend>},
    {7, kEntity, Make<TDWG_Insert>},
    {8, kEntity, Make<TDWG_MInsert>},
    {10, kEntity, Make<TDWG_Vertex2D>},
    {11, kEntity, Make<TDWG_Vertex3D>},
    {12, kEntity, Make<TDWG_VertexMesh>},
    {13, kEntity, Make<TDWG_VertexPFace>},
    {14, kEntity, Make<TDWG_VertexPFaceFace>},
    {15, kEntity, Make<TDWG_Polyline2D>},
    {16, kEntity, Make<TDWG_Polyline3D>},
    {17, kEntity, Make<TDWG_Arc>},
    {18, kEntity, Make<TDWG_Circle>},
    {19, kEntity, Make<TDWG_Line>},
    {20, kEntity, Make<TDWG_DimensionOrdinate>},
    {21, kEntity, Make<TDWG_DimensionLinear>},
    {22, kEntity, Make<TDWG_DimensionAligned>},
    {23, kEntity, Make<TDWG_DimensionAng3pt>},
    {24, kEntity, Make<TDWG_DimensionAng2Ln>},
    {25, kEntity, Make<TDWG_DimensionRadius>},
    {26, kEntity, Make<TDWG_DimensionDiameter>},
    {27, kEntity, Make<TDWG_Point>},
    {28, kEntity, Make<TDWG_3DFace>},
    {29, kEntity, Make<TDWG_PolylinePFace>},
    {30, kEntity, Make<TDWG_PolylineMesh>},
    {31, kEntity, Make<TDWG_Solid>},
    {35, kEntity, Make<TDWG_Ellipse>},
    {36, kEntity, Make<TDWG_Spline>},
    {40, kEntity, Make<TDWG_Ray>},
    {41, kEntity, Make<TDWG_XLine>},
    {42, kObject, Make<TDWG_Dictionary>},
    {44, kEntity, Make<TDWG_MText>},
    {45, kEntity, Make<TDWG_Leader>},
    {47, kEntity, Make<TDWG_MLine>},
    {48, kObject, Make<TDWG_BlockControl>},
    {49, kObject, Make<TDWG_BlockHeader>},
    {50, kObject, Make<TDWG_ControlObject>},  // layers
    {51, kObject, Make<TDWG_Layer>},
    {52, kObject, Make<TDWG_ControlObject>},  // text styles
    {53, kObject, Make<TDWG_ShapeFile>},
    {56, kObject, Make<TDWG_LineTypeControl>},
    {57, kObject, Make<TDWG_LineType>},
    {60, kObject, Make<TDWG_ControlObject>},  // views
    {62, kObject, Make<TDWG_ControlObject>},  // coordinate systems
    {64, kObject, Make<TDWG_ControlObject>},  // viewports
    {65, kObject, Make<TDWG_VPort>},
    {66, kObject, Make<TDWG_ControlObject>},  // application names
    {68, kObject, Make<TDWG_DimStyleControl>},
    {73, kObject, Make<TDWG_MLineStyle>},
    {77, kEntity, Make<TDWG_LwPLine>},
    {78, kEntity, Make<TDWG_Hatch>},
    {82, kObject, Make<TDWG_Layout>},
    {kDwgTypeDbColor, kObject, Make<TDWG_DbColor>},
    {kDwgTypeMultileader, kEntity, Make<TDWG_Multileader>},
};

// The custom classes this reader knows, by DXF class name, the type code each is read as, and the
// first release whose drawings hold the class's own data (earlier ones keep a class they do not
// know as a proxy of other data).
struct NamedClass {
  std::string_view Name;
  std::uint16_t Code;
  // The default 0 admits every release.
  std::uint32_t FirstRelease = 0;
};

// Several names may lead to one code, as the two spellings for 77 do.
constexpr NamedClass kNamedClasses[] = {
    {"LWPLINE", 77},
    {"LWPOLYLINE", 77},
    {"HATCH", 78},
    {"DBCOLOR", kDwgTypeDbColor},
    {"LAYOUT", 82},
    {"MULTILEADER", kDwgTypeMultileader, kDwg2000},
};

const ObjectKind* FindKind(std::uint32_t _code) {
  for (const ObjectKind& kind : kKinds)
    if (kind.Code == _code) return &kind;
  return nullptr;
}

std::uint16_t CodeOfClass(std::uint32_t _type, const std::vector<TDWG_Classes>& _classes,
                          std::uint32_t _release) {
  // The number is a position in this drawing's class list, not one of the codes above: type 502
  // means entry 2, whatever class that is, while kDwgTypeMultileader is the same number used as a
  // resolved code.
  const std::uint32_t entry = _type - kDwgTypeUnknownClass;
  if (entry >= _classes.size()) return kDwgTypeUnknownClass;
  // A name that matches in too old a release does not count, so a MULTILEADER in a drawing before
  // 2000 ends as code 500.
  for (const NamedClass& named : kNamedClasses)
    if (_classes[entry].dxfClassName == named.Name && _release >= named.FirstRelease)
      return named.Code;
  return kDwgTypeUnknownClass;
}

}  // namespace

std::unique_ptr<TDWG_Object> DwgCreateObject(std::uint32_t _type,
                                             const std::vector<TDWG_Classes>& _classes,
                                             std::uint32_t _release) {
  // The narrowing cast loses nothing, as this branch only sees numbers below 500.
  const std::uint16_t code = _type >= kDwgTypeUnknownClass
                                 ? CodeOfClass(_type, _classes, _release)
                                 : static_cast<std::uint16_t>(_type);
  const ObjectKind* kind = code == kDwgTypeUnknownClass ? nullptr : FindKind(code);
  std::unique_ptr<TDWG_Object> object;
  if (kind && kind->Create)
    object = kind->Create();
  else
    object = std::make_unique<TDWG_Object>(kind ? kind->SuperType : kObject);
  // Stores the resolved code, not the number read: a class entry named LWPOLYLINE gives 77. Code
  // that later compares typeId and casts to the matching class relies on this.
  object->typeId = code;
  return object;
}
