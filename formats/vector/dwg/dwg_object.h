#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/vector/cad_arc.h"
#include "formats/vector/dwg/dwg_bits.h"
#include "formats/vector/dwg/dwg_handle_refs.h"
#include "formats/vector/dwg/dwg_types.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"

class TDWG_Reader;
class TGIS_Shape;

enum TDWG_ObjectSuperType { DWG_SUPERTYPE_UNKNOWN, DWG_SUPERTYPE_ENTITY, DWG_SUPERTYPE_OBJECT };

// Type codes the building looks at.
inline constexpr std::uint16_t kDwgTypeAttrib = 2;
inline constexpr std::uint16_t kDwgTypeAttdef = 3;
inline constexpr std::uint16_t kDwgTypeBlock = 4;
inline constexpr std::uint16_t kDwgTypeEndBlk = 5;
inline constexpr std::uint16_t kDwgTypeSeqend = 6;
inline constexpr std::uint16_t kDwgTypeInsert = 7;
inline constexpr std::uint16_t kDwgTypeMInsert = 8;
inline constexpr std::uint16_t kDwgTypeFirstVertex = 10;
inline constexpr std::uint16_t kDwgTypeLastVertex = 14;
inline constexpr std::uint16_t kDwgTypeBlockHeader = 49;
inline constexpr std::uint16_t kDwgTypeLayer = 51;
inline constexpr std::uint16_t kDwgTypeLineType = 57;
inline constexpr std::uint16_t kDwgTypeLayout = 82;
inline constexpr std::uint16_t kDwgTypeUnknownClass = 500;
inline constexpr std::uint16_t kDwgTypeDbColor = 501;
inline constexpr std::uint16_t kDwgTypeMultileader = 502;

// Raised while an object is read when its data cannot be what it claims (a count larger than the
// object's remaining bits can hold); the reader keeps the object with what was read before.
class TDWG_DamagedObject : public std::runtime_error {
 public:
  TDWG_DamagedObject() : std::runtime_error("damaged drawing object") {}
};

// One object of a drawing's object map: the data every object and entity carries, its reading
// in the order of the drawing's release, and the finishing of the shape an entity builds. Each
// kind of object derives from it and reads its own fields after the common ones.
class TDWG_Object {
 public:
  explicit TDWG_Object(TDWG_ObjectSuperType _superType) : superType(_superType) {}
  virtual ~TDWG_Object() = default;
  TDWG_Object(const TDWG_Object&) = delete;
  TDWG_Object& operator=(const TDWG_Object&) = delete;

  // Reads the object from the reader's object data, the cursor standing after the type code.
  // The base reads the common data only.
  virtual void ReadObject();
  // Builds the entity's shape on the reader's layer. The base is the finishing step every shape
  // ends with (fields, visibility, colour, line style); with no shape it does nothing.
  virtual void BuildShape();

  bool IsEntity() const { return superType == DWG_SUPERTYPE_ENTITY; }

  std::uint16_t typeId = 0;
  // R2000 on: the size of the object's data in bits from its type code on; its handle references
  // follow.
  std::uint32_t dataBits = 0;
  TDWG_ObjectSuperType superType = DWG_SUPERTYPE_UNKNOWN;
  std::uint32_t index = 0;
  TDWG_Handle handle;
  std::uint8_t mode = 0;
  TDWG_ObjectRef* layer = nullptr;
  TDWG_Color color;
  TDWG_ObjectRef* colorRef = nullptr;
  std::uint32_t transparency = 0;
  std::uint32_t numReactors = 0;
  std::vector<TDWG_ObjectRef*> reactors;
  std::uint8_t noLinks = 0;
  double lineTypeScale = 0;
  std::uint8_t lineTypeFlags = 0;
  std::uint8_t plotStyleFlags = 0;
  std::uint32_t invisible = 0;
  std::int8_t lineWeight = 0;
  TDWG_ObjectRef* subEntityHandle = nullptr;
  TDWG_ObjectRef* xDicObjHandle = nullptr;
  std::uint8_t xDicMissingFlag = 0;
  std::uint8_t isbylayerlt = 0;
  TDWG_ObjectRef* ltype = nullptr;
  TDWG_ObjectRef* plotstyle = nullptr;
  TDWG_ObjectRef* prevEntity = nullptr;
  TDWG_ObjectRef* nextEntity = nullptr;
  TDWG_Reader* rdr = nullptr;
  TGIS_Shape* shp = nullptr;

 protected:
  // The reader's object data, where the object is read from.
  TDWG_Bits& Data();
  bool IsR13R14() const;
  bool IsR2000On() const;
  bool Is2004() const;

  void ReadCommon();
  void ReadCommonHandles();
  void ReadReactors();
  void ReadXDicHandle();
  // A handle reference relative to this object's handle, owned by the reader.
  TDWG_ObjectRef* GetH();
  void ReadHandleArray(std::vector<TDWG_ObjectRef*>& _array, std::uint32_t _count);
  void ReadTextArray(std::vector<std::string>& _array, std::uint32_t _count);
  // _count unchanged when that many items of at least _minBits bits each fit in what is left of
  // the object; else raises TDWG_DamagedObject, so that no loop or allocation follows a count
  // the data cannot hold.
  std::uint32_t CheckedCount(std::uint32_t _count, std::uint32_t _minBits);

  // Shape building: a new three-dimensional shape of the reader's layer in `shp`, locked for
  // unchanged coordinates and with its first part; points through the entity's matrix.
  void NewShape(TGIS_ShapeType _type);
  void PrepareMatrix(const TDWG_3D& _extrusion);
  // A point that is not usable (not finite, or out of any drawing's range) is not added: it
  // marks the entity, whose shape the finishing step then leaves out.
  void AddPoint(const TDWG_3D& _ptg);
  void AddPoint(const TDWG_4D& _ptg);
  // The points of the bulged segment from P to Q; false, with nothing added, when the segment is
  // straight. A bulge or a point that is not usable marks the entity.
  bool AddBulgeArc(const TDWG_3D& _p, const TDWG_3D& _q, double _bulge);
  // The points of the arc (cad_arc.h) in the entity's coordinates.
  void AddEllipseArc(const cad::EllipseArc& _arc);
  // Marks the entity as holding numbers its shape cannot be drawn from: the finishing step leaves
  // the shape out.
  void MarkUnusable() { unusableNumbers = true; }
  // Unlocks the shape and runs the finishing step.
  void FinishShape();

 private:
  void addUsablePoint(const TGIS_Point3D& _p);
  bool unusableNumbers = false;
};
