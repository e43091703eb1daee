#include "formats/vector/dgn/layer_dgn.h"

#include <algorithm>

#include "formats/vector/dgn/dgn_reader_v8.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// Sub-type flag of a layer kept in a file of its own.
constexpr std::uint8_t kDgnSubType = 2;
// Sub-type flag of a layer read whole into memory.
constexpr std::uint8_t kCompoundSubType = 16;
// Classes that the filter lets through until it is changed: primary, pattern component,
// construction, dimension, primary rule, linear patterned and construction rule elements.
constexpr int kDefaultFilterClasses = 7;
constexpr std::int32_t kRangeBlockSize = 32;

struct FieldDeclaration {
  const char* Name;
  TGIS_FieldType Type;
  int Width;
  int Decimals;
};

constexpr FieldDeclaration kFields[] = {
    {"DGN_LEVEL", gisFieldTypeNumber, 12, 0}, {"DGN_LABEL", gisFieldTypeString, 5, 0},
    {"DGN_LABEL_ANGLE", gisFieldTypeNumber, 5, 6}, {"DGN_COLOR", gisFieldTypeNumber, 5, 0},
    {"DGN_STYLE", gisFieldTypeNumber, 5, 0}, {"DGN_WEIGHT", gisFieldTypeNumber, 5, 0},
};

// Element types whose range block counts for the extent.
bool hasRangeForExtent(int _type) {
  switch (_type) {
    case 2: case 3: case 4: case 6: case 11: case 15: case 16: case 17: case 21: return true;
    default: return false;
  }
}

}  // namespace

TGIS_LayerDGN::TGIS_LayerDGN() {
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kDgnSubType);
  for (int c = 0; c < kDefaultFilterClasses; ++c) classFilter.set(static_cast<std::size_t>(c));
  // The base opened cursor 0 before this layer existed: its reading state starts here.
  cursorEntry(0);
}

TGIS_LayerDGN::~TGIS_LayerDGN() {
  cursorDgn.clear();
  dgnFile = nullptr;
  ownedFile.reset();
}

std::string TGIS_LayerDGN::GetPathRTree() const { return GisSideFilePath(Path() + ".rtree"); }

void TGIS_LayerDGN::SetUp() {
  TGIS_LayerVector::SetUp();
  ClearReadWarnings();
  ranPastEnd = false;
  dgnFile = nullptr;
  ownedFile.reset();
  // A stream given to the layer is read instead of the file at the path, from its start.
  TGIS_Stream* source = Stream();
  std::unique_ptr<TGIS_BufferedFileStream> file;
  if (!source) {
    file = std::make_unique<TGIS_BufferedFileStream>(Path(), gisStreamRead);
    source = file.get();
  }
  source->Seek(0, TGIS_SeekOrigin::Beginning);
  std::uint8_t b[4] = {};
  const bool v7 = source->Read(b, 4) == 4 && dgn::IsDesignV7(b);
  if (v7) {
    ownedFile = std::move(file);
    dgnFile = source;
  }
  file.reset();

  colorTable.fill(0);
  attrCount = 0;
  for (const FieldDeclaration& field : kFields)
    if (FindField(field.Name) < 0)
      AddFieldInternal(field.Name, field.Type, field.Width, field.Decimals);

  dgn3d = v7 && b[0] == 0xC8;
  dgnScale = 1;
  globalOrigin = {};
  subunitsPerMaster = uorPerSubunit = 0;
  masterUnits.clear();
  subUnits.clear();
  isCellFile = v7 && b[1] == 5 && b[2] == 0x17 && b[3] == 0;
  bookmarkPos.assign(1, 0);
  bookmarkUid.assign(1, 0);
  for (const auto& entry : cursorDgn)
    if (entry) restartPass(*entry, 0, 0);
  if (v7) {
    lastUid = -1;
    if (dgn3d) SetDefaultDimension(gisDimensionXYZ);
  } else {
    // A version 8 design is read whole now; its shapes take the uids 1, 2, 3 ... as made.
    FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kCompoundSubType);
    lastUid = 0;
    try {
      dgn::ReaderV8(*this).Read();
    } catch (...) {
      SetIsModified(false);
      throw;
    }
    SetIsModified(false);
  }

  FAge = GisFileDateTime(Path());
  FFileInfo = "MicroStation Native Format (DGN)";
}

void TGIS_LayerDGN::RecalcExtent() {
  if (!FItems.empty() || !dgnFile) {
    TGIS_LayerVector::RecalcExtent();
    return;
  }
  TGIS_Extent extent = GisMakeEmptyExtent();
  dgn::ElementV7 scan;
  for (std::int64_t pos = 0; readElementAt(pos, scan) == dgn::ReadV7::Element;
       pos = dgnFile->Position()) {
    if (scan.Deleted) continue;
    if (scan.Type == 9) {
      decodeDesignHeader(scan.Body, false);
    } else if (hasRangeForExtent(scan.Type) && scan.Body.Size() >= kRangeBlockSize &&
               !isCellFile) {
      dgn::ElementBody& body = scan.Body;
      body.SetPosition(0);
      const double xLow = (body.RangeValue() - globalOrigin.X) * dgnScale;
      const double yLow = (body.RangeValue() - globalOrigin.Y) * dgnScale;
      body.RangeValue();
      const double xHigh = (body.RangeValue() - globalOrigin.X) * dgnScale;
      const double yHigh = (body.RangeValue() - globalOrigin.Y) * dgnScale;
      extent = GisExtentUnion(extent, TGIS_Extent{xLow, yLow, xHigh, yHigh});
    }
  }
  SetExtent(extent);
}

dgn::ReadV7 TGIS_LayerDGN::readElementAt(std::int64_t _pos, dgn::ElementV7& _element) {
  dgnFile->Seek(_pos, TGIS_SeekOrigin::Beginning);
  const dgn::ReadV7 read = dgn::ReadElementV7(*dgnFile, _element);
  // An element that ran past the end of the file has said that the file was cut.
  if (read == dgn::ReadV7::Cut && !ranPastEnd)
    warnOnce("the design ends at byte " + std::to_string(_pos) +
             " without its end marker: it was cut short and may have lost elements");
  else if (read == dgn::ReadV7::Broken)
    warnElement(_pos, _element.Type, "is shorter than its type allows; the elements after it are not read");
  else if (read == dgn::ReadV7::Element && _element.CutShort) {
    ranPastEnd = true;
    warnElement(_pos, _element.Type, "runs past the end of the file; its missing bytes read as zeros");
  }
  return read;
}

void TGIS_LayerDGN::warnElement(std::int64_t _pos, int _type, const std::string& _fault) {
  warnOnce("element of type " + std::to_string(_type) + " at byte " + std::to_string(_pos) + " " +
           _fault);
}

void TGIS_LayerDGN::warnOnce(std::string _warning) {
  if (std::find(ReadWarnings().begin(), ReadWarnings().end(), _warning) == ReadWarnings().end())
    AddReadWarning(std::move(_warning));
}

void TGIS_LayerDGN::decodeDesignHeader(dgn::ElementBody& _body, bool _originZ) {
  _body.SetPosition(1108);
  subunitsPerMaster = _body.Long();
  uorPerSubunit = _body.Long();
  if (subunitsPerMaster == 0 || uorPerSubunit == 0) {
    // Every coordinate may then be off by the missing factor, as the version 8 reader says too.
    warnOnce("the design header's working units are 0: coordinates are read unscaled");
    return;
  }
  masterUnits = _body.Text(2, CodePage());
  subUnits = _body.Text(2, CodePage());
  _body.SetPosition(1236);
  globalOrigin.X = _body.Double();
  globalOrigin.Y = _body.Double();
  const double z = _body.Double();
  if (_originZ) globalOrigin.Z = z;
  // Taken in 64 bits: the 32-bit product of two large factors overflows.
  const std::int64_t product = static_cast<std::int64_t>(uorPerSubunit) * subunitsPerMaster;
  dgnScale = product != 0 ? 1.0 / static_cast<double>(product) : 1.0;
}

std::int32_t TGIS_LayerDGN::GetLastUid() {
  if (lastUid >= 0) return lastUid;
  // One pass over the design, free of the layer's standing query.
  const std::string scope = FScope;
  FScope.clear();
  std::int32_t found = 0;
  try {
    for (CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !CursorEof(0);
         CursorNext(0))
      found = CursorShape(0)->Uid();
  } catch (...) {
    FScope = scope;
    throw;
  }
  FScope = scope;
  lastUid = found;
  return lastUid;
}

int TGIS_LayerDGN::GetNewUid() {
  GetLastUid();
  return ++lastUid;
}
