/*
 * Fills table, style and dictionary objects from a drawing's bit stream, one field after another
 * in stream order. Most ReadObject methods run in the same sequence: common part, own data, the
 * owner's handle (kept as subEntityHandle too), reactors, extension dictionary, then the remaining
 * handles. Each read begins where the one before it ended, so a field added, dropped or moved
 * shifts what is read after it. The two lookup functions at the top let other code turn a resolved
 * reference into a typed layer or line type.
 */
#include "formats/vector/dwg/dwg_table_objects.h"

#include "formats/vector/dwg/dwg_reader.h"

namespace {

// The least bits of one dash: three two-bit doubles, two two-bit shorts and two raw doubles.
constexpr std::uint32_t kMinDashBits = 3 * 2 + 2 * 2 + 2 * 64;
// The least bits of one multiline style line: a two-bit double, a colour and a two-bit short.
constexpr std::uint32_t kMinStyleLineBits = 2 + 2 + 2;

}  // namespace

const TDWG_Layer* DwgLayerOf(const TDWG_ObjectRef* _ref) {
  // The type id is tested before the cast because static_cast checks nothing at run time. A null
  // reference, one that resolved to no object and one that leads to another kind of object give
  // the same null result.
  if (!_ref || !_ref->obj || _ref->obj->typeId != kDwgTypeLayer) return nullptr;
  return static_cast<const TDWG_Layer*>(_ref->obj);
}

const TDWG_LineType* DwgLineTypeOf(const TDWG_ObjectRef* _ref) {
  if (!_ref || !_ref->obj || _ref->obj->typeId != kDwgTypeLineType) return nullptr;
  return static_cast<const TDWG_LineType*>(_ref->obj);
}

// Derived tables plug into two fixed places: ReadOwnData runs between the count and the first
// handle, ReadOwnHandles after the entry references. A table that overrides neither reads just the
// shared layout.
void TDWG_ControlObject::ReadObject() {
  ReadCommon();
  numEntries = Data().ReadBS();
  ReadOwnData();
  nullHandle = GetH();
  // A control object takes its first handle for this field, and no ReadReactors call follows,
  // unlike in the table entries below.
  subEntityHandle = nullHandle;
  ReadXDicHandle();
  ReadHandleArray(entries, numEntries);
  ReadOwnHandles();
}

void TDWG_BlockControl::ReadOwnHandles() {
  modelSpaceHandle = GetH();
  paperSpaceHandle = GetH();
}

void TDWG_LineTypeControl::ReadOwnHandles() {
  bylayer = GetH();
  byblock = GetH();
}

void TDWG_DimStyleControl::ReadOwnData() {
  // The byte is read and dropped: it has no field, but the reads that follow must start after it.
  if (IsR2000On()) Data().ReadRC();
}

void TDWG_LineType::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  entryName = in.ReadTV();
  _64Flag = in.ReadB();
  xrefindexPlus1 = in.ReadBS();
  xrefdep = in.ReadB();
  description = in.ReadTV();
  patternLen = in.ReadBD();
  alignment = in.ReadRC();
  // The count byte is signed: 3 gives three dashes, while 0xFF becomes -1 and is taken as no
  // dashes. Without the test below, the cast to an unsigned type would turn -1 into 4294967295.
  numDashes = static_cast<std::int8_t>(in.ReadRC());
  const std::uint32_t dashCount = numDashes > 0 ? static_cast<std::uint32_t>(numDashes) : 0;
  // A dash takes at least 6 + 4 + 128 = 138 bits, the figure handed to CheckedCount along with the
  // count.
  dashes.resize(CheckedCount(dashCount, kMinDashBits));
  for (TDWG_LTypeDash& dash : dashes) {
    dash.length = in.ReadBD();
    dash.cShapeCode = in.ReadBS();
    dash.xOffset = in.ReadRD();
    dash.yOffset = in.ReadRD();
    dash.scale = in.ReadBD();
    dash.rotation = in.ReadBD();
    dash.shapeFlag = in.ReadBS();
  }
  // All 256 bytes are read even when the line type has no dashes.
  for (std::uint8_t& b : stringsArea) b = in.ReadRC();
  linetypeControl = GetH();
  subEntityHandle = linetypeControl;
  ReadReactors();
  ReadXDicHandle();
  nullHandle = GetH();
  // One shape file reference is asked for per dash, so the number comes from the dash count and
  // not from a count of its own.
  ReadHandleArray(shapefiles, dashCount);
}

void TDWG_MLineStyle::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  name = in.ReadTV();
  desc = in.ReadTV();
  flags = in.ReadBS();
  fillcolor = in.ReadCMC();
  startang = in.ReadBD();
  endang = in.ReadBD();
  linesinstyle = static_cast<std::int8_t>(in.ReadRC());
  // Same rule as for dashes: a negative count byte means no lines. A line needs at least 2 + 2 + 2
  // = 6 bits.
  const std::uint32_t count = linesinstyle > 0 ? static_cast<std::uint32_t>(linesinstyle) : 0;
  lines.resize(CheckedCount(count, kMinStyleLineBits));
  for (TDWG_MLineStyleLine& line : lines) {
    line.offset = in.ReadBD();
    line.color = in.ReadCMC();
    line.ltindex = in.ReadBS();
  }
  parenthandle = GetH();
  subEntityHandle = parenthandle;
  ReadReactors();
  ReadXDicHandle();
}

void TDWG_Dictionary::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  // This one count governs two arrays that lie apart: the names in the data and the references at
  // the end. Name i belongs to reference i, so both must be read with the same number.
  numItems = in.ReadBL();
  // The extra byte exists in R14 alone. From R2000 on two other fields stand here, and in R13
  // neither, so the fields not read keep 0.
  if (rdr->dwgVersion == kDwgR14) unknownR14 = in.ReadRC();
  if (IsR2000On()) {
    cloning = in.ReadBS();
    hardOwner = in.ReadRC();
  }
  ReadTextArray(text, numItems);
  parentHandle = GetH();
  subEntityHandle = parentHandle;
  ReadReactors();
  ReadXDicHandle();
  ReadHandleArray(itemHandles, numItems);
}

void TDWG_Layer::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  name = in.ReadTV();
  flag64 = in.ReadB();
  xRefPlus = in.ReadBS();
  xdep = in.ReadB();
  // R13 and R14 store four single bits, the other versions one number with the states packed into
  // it. The masked values are not shifted down: flags 10 gives on_ 2 and locked 8, with frozen and
  // frozenInNew 0. Compare these fields with 0, not with 1.
  if (IsR13R14()) {
    frozen = in.ReadB();
    on_ = in.ReadB();
    frozenInNew = in.ReadB();
    locked = in.ReadB();
  } else {
    flags = in.ReadBS();
    frozen = static_cast<std::uint8_t>(flags & 1);
    on_ = static_cast<std::uint8_t>(flags & 2);
    frozenInNew = static_cast<std::uint8_t>(flags & 4);
    locked = static_cast<std::uint8_t>(flags & 8);
  }
  color = in.ReadCMC();
  controlHandle = GetH();
  subEntityHandle = controlHandle;
  ReadReactors();
  ReadXDicHandle();
  nullHandle = GetH();
  // The plot style stands before the line type. Read in an older drawing, it would take the line
  // type's handle and leave lineTypeHandle with the wrong one.
  if (IsR2000On()) plotStyleHandle = GetH();
  lineTypeHandle = GetH();
}

void TDWG_ShapeFile::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  entryName = in.ReadTV();
  flag64 = in.ReadB();
  xRefPlus = in.ReadBS();
  xrefdep = in.ReadB();
  vertical = in.ReadB();
  shapeFile = in.ReadB();
  fixedHeight = in.ReadBD();
  widthFactor = in.ReadBD();
  obliqueAng = in.ReadBD();
  generation = in.ReadRC();
  lastHeight = in.ReadBD();
  fontName = in.ReadTV();
  bigfontName = in.ReadTV();
  shapefileControl = GetH();
  subEntityHandle = shapefileControl;
  ReadReactors();
  ReadXDicHandle();
  nullHandle = GetH();
}

// Three places depend on the version: the render mode, the block of UCS values after the snap
// settings, and the last two handles. In drawings before R2000 these fields keep their 0 or null
// defaults.
void TDWG_VPort::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  entryName = in.ReadTV();
  flag64 = in.ReadB();
  xrefIndex = in.ReadBS();
  xdep = in.ReadB();
  viewHeight = in.ReadBD();
  aspectRatio = in.ReadBD();
  viewCenter = in.Read2RD();
  viewTarget = in.Read3BD();
  viewDir = in.Read3BD();
  viewTwist = in.ReadBD();
  lensLength = in.ReadBD();
  frontClip = in.ReadBD();
  backClip = in.ReadBD();
  viewMode = in.Read4Bits();
  if (IsR2000On()) renderMode = in.ReadRC();
  lowerLeft = in.Read2RD();
  upperRight = in.Read2RD();
  UCSFOLLOW = in.ReadB();
  circleZoom = in.ReadBS();
  fastZoom = in.ReadB();
  UCSICON = in.ReadB();
  UCSICON1 = in.ReadB();
  gridOnOff = in.ReadB();
  grdSpacing = in.Read2RD();
  snapOnOff = in.ReadB();
  snapStyle = in.ReadB();
  snapIsopair = in.ReadBS();
  snapRot = in.ReadBD();
  snapBase = in.Read2RD();
  snpSpacing = in.Read2RD();
  if (IsR2000On()) {
    unknown = in.ReadB();
    UCSperViewport = in.ReadB();
    UCSOrigin = in.Read3BD();
    UCSXAxis = in.Read3BD();
    UCSYAxis = in.Read3BD();
    UCSElevation = in.ReadBD();
    UCSOrthographicType = in.ReadBS();
  }
  VportControl = GetH();
  subEntityHandle = VportControl;
  ReadReactors();
  ReadXDicHandle();
  NULLHandle = GetH();
  if (IsR2000On()) {
    NamedUCSHandle = GetH();
    BaseUCSHandle = GetH();
  }
}

void TDWG_DbColor::ReadObject() {
  ReadCommon();
  color = Data().ReadCMC();
  // The owner's handle goes straight into subEntityHandle, as this class has no field of its own
  // for it.
  subEntityHandle = GetH();
  ReadReactors();
  ReadXDicHandle();
}
