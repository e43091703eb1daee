#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_object.h"

// The drawing's tables: control objects, layers, line types, text styles, viewports, multiline
// styles, dictionaries and colour objects. None builds a shape; layers, line types and colour
// objects feed the styling of entities, the rest is read so that the stream stays in step and
// references to them resolve.

// A table's control object: the references to its entries.
class TDWG_ControlObject : public TDWG_Object {
 public:
  TDWG_ControlObject() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::uint32_t numEntries = 0;
  TDWG_ObjectRef* nullHandle = nullptr;
  std::vector<TDWG_ObjectRef*> entries;

 protected:
  // What a kind of control object reads after the count, and after the entry references.
  virtual void ReadOwnData() {}
  virtual void ReadOwnHandles() {}
};

class TDWG_BlockControl : public TDWG_ControlObject {
 public:
  TDWG_ObjectRef* modelSpaceHandle = nullptr;
  TDWG_ObjectRef* paperSpaceHandle = nullptr;

 protected:
  void ReadOwnHandles() override;
};

class TDWG_LineTypeControl : public TDWG_ControlObject {
 public:
  TDWG_ObjectRef* bylayer = nullptr;
  TDWG_ObjectRef* byblock = nullptr;

 protected:
  void ReadOwnHandles() override;
};

class TDWG_DimStyleControl : public TDWG_ControlObject {
 protected:
  void ReadOwnData() override;
};

struct TDWG_LTypeDash {
  double length = 0;
  std::uint32_t cShapeCode = 0;
  double xOffset = 0;
  double yOffset = 0;
  double scale = 0;
  double rotation = 0;
  std::uint32_t shapeFlag = 0;
};

class TDWG_LineType : public TDWG_Object {
 public:
  TDWG_LineType() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::string entryName;
  std::uint8_t _64Flag = 0;
  std::uint32_t xrefindexPlus1 = 0;
  std::uint8_t xrefdep = 0;
  std::string description;
  double patternLen = 0;
  std::uint8_t alignment = 0;
  std::int8_t numDashes = 0;
  std::vector<TDWG_LTypeDash> dashes;
  std::array<std::uint8_t, 256> stringsArea{};
  TDWG_ObjectRef* linetypeControl = nullptr;
  TDWG_ObjectRef* nullHandle = nullptr;
  std::vector<TDWG_ObjectRef*> shapefiles;
};

struct TDWG_MLineStyleLine {
  double offset = 0;
  TDWG_Color color;
  std::uint32_t ltindex = 0;
};

class TDWG_MLineStyle : public TDWG_Object {
 public:
  TDWG_MLineStyle() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::string name;
  std::string desc;
  std::uint32_t flags = 0;
  TDWG_Color fillcolor;
  double startang = 0;
  double endang = 0;
  std::int8_t linesinstyle = 0;
  std::vector<TDWG_MLineStyleLine> lines;
  TDWG_ObjectRef* parenthandle = nullptr;
};

class TDWG_Dictionary : public TDWG_Object {
 public:
  TDWG_Dictionary() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::uint32_t numItems = 0;
  std::uint8_t unknownR14 = 0;
  std::uint32_t cloning = 0;
  std::uint8_t hardOwner = 0;
  std::vector<std::string> text;
  TDWG_ObjectRef* parentHandle = nullptr;
  std::vector<TDWG_ObjectRef*> itemHandles;
};

class TDWG_Layer : public TDWG_Object {
 public:
  TDWG_Layer() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;
  // Entities on a frozen or switched-off layer are hidden.
  bool IsHidden() const { return frozen != 0 || on_ != 0; }

  std::string name;
  std::uint8_t flag64 = 0;
  std::uint32_t xRefPlus = 0;
  std::uint8_t xdep = 0;
  std::uint8_t frozen = 0;
  // Not 0 when the layer is switched off.
  std::uint8_t on_ = 0;
  std::uint8_t frozenInNew = 0;
  std::uint8_t locked = 0;
  std::uint32_t flags = 0;
  TDWG_ObjectRef* controlHandle = nullptr;
  TDWG_ObjectRef* nullHandle = nullptr;
  TDWG_ObjectRef* plotStyleHandle = nullptr;
  TDWG_ObjectRef* lineTypeHandle = nullptr;
};

// A text style.
class TDWG_ShapeFile : public TDWG_Object {
 public:
  TDWG_ShapeFile() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::string entryName;
  std::uint8_t flag64 = 0;
  std::uint32_t xRefPlus = 0;
  std::uint8_t xrefdep = 0;
  std::uint8_t vertical = 0;
  std::uint8_t shapeFile = 0;
  double fixedHeight = 0;
  double widthFactor = 0;
  double obliqueAng = 0;
  std::uint8_t generation = 0;
  double lastHeight = 0;
  std::string fontName;
  std::string bigfontName;
  TDWG_ObjectRef* shapefileControl = nullptr;
  TDWG_ObjectRef* nullHandle = nullptr;
};

class TDWG_VPort : public TDWG_Object {
 public:
  TDWG_VPort() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;

  std::string entryName;
  std::uint8_t flag64 = 0;
  std::uint32_t xrefIndex = 0;
  std::uint8_t xdep = 0;
  double viewHeight = 0;
  double aspectRatio = 0;
  TDWG_2D viewCenter;
  TDWG_3D viewTarget;
  TDWG_3D viewDir;
  double viewTwist = 0;
  double lensLength = 0;
  double frontClip = 0;
  double backClip = 0;
  std::uint8_t viewMode = 0;
  std::uint8_t renderMode = 0;
  TDWG_2D lowerLeft;
  TDWG_2D upperRight;
  std::uint8_t UCSFOLLOW = 0;
  std::uint32_t circleZoom = 0;
  std::uint8_t fastZoom = 0;
  std::uint8_t UCSICON = 0;
  std::uint8_t UCSICON1 = 0;
  std::uint8_t gridOnOff = 0;
  TDWG_2D grdSpacing;
  std::uint8_t snapOnOff = 0;
  std::uint8_t snapStyle = 0;
  std::uint32_t snapIsopair = 0;
  double snapRot = 0;
  TDWG_2D snapBase;
  TDWG_2D snpSpacing;
  std::uint8_t unknown = 0;
  std::uint8_t UCSperViewport = 0;
  TDWG_3D UCSOrigin;
  TDWG_3D UCSXAxis;
  TDWG_3D UCSYAxis;
  double UCSElevation = 0;
  std::uint32_t UCSOrthographicType = 0;
  TDWG_ObjectRef* VportControl = nullptr;
  TDWG_ObjectRef* NULLHandle = nullptr;
  TDWG_ObjectRef* NamedUCSHandle = nullptr;
  TDWG_ObjectRef* BaseUCSHandle = nullptr;
};

// A colour object; entities of colour method 200 take their colour from it.
class TDWG_DbColor : public TDWG_Object {
 public:
  TDWG_DbColor() : TDWG_Object(DWG_SUPERTYPE_OBJECT) {}
  void ReadObject() override;
};

// The layer a reference resolves to; null when it does not resolve to a layer.
const TDWG_Layer* DwgLayerOf(const TDWG_ObjectRef* _ref);
// The line type a reference resolves to; null when it does not resolve to a line type.
const TDWG_LineType* DwgLineTypeOf(const TDWG_ObjectRef* _ref);
