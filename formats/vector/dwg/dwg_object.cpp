/*
 * Decodes the data that drawing objects have in common and finishes the shape an entity draws. A
 * derived reader calls ReadCommon, reads its own fields, then calls ReadCommonHandles, which
 * decides from the flags ReadCommon stored which references are present. Building runs in a fixed
 * order too: NewShape, PrepareMatrix, the points, then FinishShape. The steps share `shp`, which
 * is null when nothing can be drawn, and a mark for unusable numbers that makes the last step drop
 * the shape.
 */
#include "formats/vector/dwg/dwg_object.h"

#include <algorithm>
#include <vector>

#include "formats/vector/cad_bulge.h"
#include "formats/vector/cad_numbers.h"

#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/dwg_table_objects.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"

namespace {

// Graphics of this many bytes or more are not skipped: the cursor goes back onto the
// graphic-present flag instead.
constexpr std::uint32_t kLargeGraphicBytes = 210210;
// Colour methods that ReadCommon sets for release 2004; kColorObject also tells ReadCommonHandles
// that a colour reference is present.
constexpr std::uint8_t kColorByLayer = 192;
constexpr std::uint8_t kColorIndexed = 195;
constexpr std::uint8_t kColorObject = 200;
// Each handle reference takes at least its code-and-count byte.
constexpr std::uint32_t kMinHandleBits = 8;
// A text takes at least its length's two-bit form.
constexpr std::uint32_t kMinTextBits = 2;

// BuildShape casts the drawing's line style straight to the engine's pen style, so the build must
// stop if the numbering drifts apart.
static_assert(static_cast<int>(gisPsDashDotDot) == static_cast<int>(psDashDotDot),
              "the engine's pen styles and the drawing pens share their order");

}  // namespace

TDWG_Bits& TDWG_Object::Data() { return rdr->ObjectBits(); }
bool TDWG_Object::IsR13R14() const { return rdr->dwgVersion <= kDwgR14; }
bool TDWG_Object::IsR2000On() const { return rdr->dwgVersion >= kDwg2000; }
bool TDWG_Object::Is2004() const { return rdr->dwgVersion == kDwg2004; }

void TDWG_Object::ReadObject() { ReadCommon(); }

// The fields are packed bit by bit with no markers between them, so one field read under the wrong
// release test shifts everything after it.
void TDWG_Object::ReadCommon() {
  TDWG_Bits& in = Data();
  if (IsR2000On()) dataBits = in.ReadRL();
  handle = in.ReadH();
  in.SkipEED();
  if (superType == DWG_SUPERTYPE_ENTITY) {
    if (in.ReadB() == 1) {
      const std::uint32_t size = in.ReadRL();
      // The step back of 33 bits covers the 32-bit size and the one-bit flag before it.
      if (size < kLargeGraphicBytes)
        in.SkipBits(std::int64_t{size} * 8);
      else
        in.SkipBits(-33);
    }
    if (IsR13R14()) in.ReadRL();
    mode = in.ReadBB();
    numReactors = in.ReadBL();
    if (Is2004()) xDicMissingFlag = in.ReadB();
    if (IsR13R14()) isbylayerlt = in.ReadB();
    noLinks = in.ReadB();
    if (Is2004()) {
      const std::uint8_t indexed = in.ReadB();
      color.setIndex(0);
      if (noLinks) {
        color.setM(kColorByLayer);
      } else if (indexed == 1) {
        color.packed_ = in.ReadRC();
        color.setM(kColorIndexed);
      } else {
        const std::uint32_t flags = in.ReadRS();
        // Bit 0x4000 wins over 0x8000: the colour is then a handle, read later with the other
        // references. Bit 0x2000 is tested apart from both, so flags of 0xA000 read a colour value
        // and then a transparency.
        if (flags & 0x4000) {
          color.packed_ = 0;
          color.setM(kColorObject);
        } else if (flags & 0x8000) {
          color.packed_ = in.ReadBL();
        }
        if (flags & 0x2000) transparency = in.ReadBL();
      }
    } else {
      color = in.ReadCMC();
    }
    lineTypeScale = in.ReadBD();
    if (IsR2000On()) {
      lineTypeFlags = in.ReadBB();
      plotStyleFlags = in.ReadBB();
    }
    invisible = in.ReadBS();
    if (IsR2000On()) lineWeight = static_cast<std::int8_t>(in.ReadRC());
  } else {
    if (IsR13R14()) in.ReadRL();
    numReactors = in.ReadBL();
    if (Is2004()) xDicMissingFlag = in.ReadB();
  }
}

// The order of the references differs by release: R13 and R14 put the layer before the links to
// the neighbouring entities, 2000 puts it after them, and 2004 has no links read at all.
void TDWG_Object::ReadCommonHandles() {
  if (mode == 0) subEntityHandle = GetH();
  ReadReactors();
  ReadXDicHandle();
  if (IsR13R14()) {
    layer = GetH();
    if (isbylayerlt == 0) ltype = GetH();
    if (noLinks == 0) {
      prevEntity = GetH();
      nextEntity = GetH();
    }
    return;
  }
  if (rdr->dwgVersion == kDwg2000 && noLinks == 0) {
    prevEntity = GetH();
    nextEntity = GetH();
  }
  if (Is2004() && color.m() == kColorObject) colorRef = GetH();
  layer = GetH();
  // Only the value 3 means that a reference is stored; with other values ltype, and likewise
  // plotstyle, stays null.
  if (lineTypeFlags == 3) ltype = GetH();
  if (plotStyleFlags == 3) plotstyle = GetH();
}

void TDWG_Object::ReadReactors() { ReadHandleArray(reactors, numReactors); }

void TDWG_Object::ReadXDicHandle() {
  if (Is2004() && xDicMissingFlag) return;
  xDicObjHandle = GetH();
}

// Passes this object's own handle as the base of relative references, so ReadCommon must have read
// it first.
TDWG_ObjectRef* TDWG_Object::GetH() {
  return rdr->dwgObjectHandleRefs.ReadHandleRef(Data(), &handle);
}

void TDWG_Object::ReadHandleArray(std::vector<TDWG_ObjectRef*>& _array, std::uint32_t _count) {
  _array.clear();
  _array.reserve(CheckedCount(_count, kMinHandleBits));
  for (std::uint32_t i = 0; i < _count; ++i) _array.push_back(GetH());
}

void TDWG_Object::ReadTextArray(std::vector<std::string>& _array, std::uint32_t _count) {
  _array.clear();
  _array.reserve(CheckedCount(_count, kMinTextBits));
  for (std::uint32_t i = 0; i < _count; ++i) _array.push_back(Data().ReadTV());
}

// The product is taken in 64 bits: a count of 0x20000000 with 8 bits each would wrap to 0 in 32
// bits and pass.
std::uint32_t TDWG_Object::CheckedCount(std::uint32_t _count, std::uint32_t _minBits) {
  if (std::uint64_t{_count} * _minBits > rdr->ObjectBitsLeft()) throw TDWG_DamagedObject();
  return _count;
}

// Without a layer `shp` stays null, and the point and finishing steps then do nothing, so callers
// need no test of their own.
void TDWG_Object::NewShape(TGIS_ShapeType _type) {
  unusableNumbers = false;
  shp = rdr->layer ? rdr->layer->CreateShape(_type, gisDimensionXYZ) : nullptr;
  if (!shp) return;
  shp->Lock(gisLockProjection);
  shp->AddPart();
}

void TDWG_Object::PrepareMatrix(const TDWG_3D& _extrusion) {
  rdr->dwgTransform.PrepareMatrix(_extrusion);
}

void TDWG_Object::AddPoint(const TDWG_3D& _ptg) {
  addUsablePoint(rdr->dwgTransform.TransformPtg(_ptg));
}

void TDWG_Object::AddPoint(const TDWG_4D& _ptg) {
  addUsablePoint(rdr->dwgTransform.TransformPtg(_ptg));
}

void TDWG_Object::addUsablePoint(const TGIS_Point3D& _p) {
  if (!shp) return;
  if (!cad::IsUsable(_p)) {
    unusableNumbers = true;
    return;
  }
  shp->AddPoint3D(_p);
}

// The arc is worked out in the entity's coordinates and each point then goes through the matrix in
// AddPoint. An unusable segment returns true, so the caller does not go on to draw it as a
// straight one.
bool TDWG_Object::AddBulgeArc(const TDWG_3D& _p, const TDWG_3D& _q, double _bulge) {
  cad::BulgeArc arc;
  switch (cad::CalculateBulge({_p.x, _p.y, _p.z, 0}, {_q.x, _q.y, _q.z, 0}, _bulge, arc)) {
    case cad::BulgeSegment::Straight:
      return false;
    case cad::BulgeSegment::Unusable:
      unusableNumbers = true;
      return true;
    case cad::BulgeSegment::Arc:
      break;
  }
  cad::ForEachBulgeArcPoint(arc, [this](const TGIS_Point3D& _point) {
    AddPoint(TDWG_3D{_point.X, _point.Y, _point.Z});
  });
  return true;
}

void TDWG_Object::AddEllipseArc(const cad::EllipseArc& _arc) {
  cad::ForEachEllipseArcPoint(_arc, [this](const TGIS_Point3D& _point) {
    AddPoint(TDWG_3D{_point.X, _point.Y, _point.Z});
  });
}

void TDWG_Object::FinishShape() {
  if (!shp) return;
  shp->Unlock();
  // The qualified name matters: a virtual call would enter the derived BuildShape again, which
  // calls FinishShape, without end.
  TDWG_Object::BuildShape();
}

void TDWG_Object::BuildShape() {
  if (!shp) return;
  // One bad number drops the whole shape, not just its point; the reader counts such entities.
  if (unusableNumbers) {
    shp->Delete();
    shp = nullptr;
    ++rdr->unusableEntities;
    return;
  }
  const TDWG_Layer* onLayer = DwgLayerOf(layer);
  shp->SetIsHidden(invisible != 0 || (onLayer && onLayer->IsHidden()));
  shp->SetField("DWG_HANDLE", static_cast<double>(handle.value));
  if (onLayer) shp->SetField("DWG_LAYER", onLayer->name);

  const TGIS_Color colour = rdr->EntityColor(*this);
  const TPenStyle pen = static_cast<TPenStyle>(rdr->EntityLineStyle(*this));
  TGIS_ParamsSectionVector& params = shp->Params();
  switch (shp->ShapeType()) {
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint:
      params.Marker().SetColor(colour);
      break;
    case gisShapeTypeArc:
      params.Line().SetColor(colour);
      params.Line().SetStyle(pen);
      break;
    case gisShapeTypePolygon:
    case gisShapeTypeMultiPatch:
      params.Area().SetColor(colour);
      params.Area().SetOutlineColor(params.Area().Color());
      params.Area().SetOutlineStyle(pen);
      break;
    default:
      break;
  }
  if (shp->IsEmpty()) shp->Delete();
}
