/*
 * Reads a whole drawing into the layer's shapes during SetUp, with the working state held in
 * `reading` until the run ends. readFile first scans the head for the release, code page, tables,
 * block positions and extent, then builds shapes from the entities through dispatchEntity. This
 * order matters, because the entities depend on the layers, code page and blocks found before
 * them. Both passes advance by readGroup, which also tracks progress and the groups spent on block
 * copies. Afterwards the extent is settled and the warnings are gathered, before the state is
 * dropped.
 */
#include "formats/vector/dxf/layer_dxf.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <exception>
#include <vector>

#include "formats/vector/cad_numbers.h"
#include "formats/vector/dxf/dxf_code_pages.h"
#include "formats/vector/dxf/layer_dxf_reading.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "vector/sub_layer_vector.h"
#include "viewer/viewer.h"

namespace {

// Sub-type members 1, 2 and 4: member 2 lets the layer be written.
constexpr std::uint32_t kDxfSubType = 0x16;
// Also the layer's default, so readDrawingCodePage takes any other value as the user's own choice.
constexpr int kUtf8 = 65001;
constexpr std::int64_t kProgressEvery = 5000;
// The first release ($ACADVER) whose texts are always UTF-8.
constexpr std::string_view kFirstUtf8Release = "AC1021";

struct Release {
  const char* Code;
  const char* Name;
};

constexpr Release kReleases[] = {
    {"AC1006", "R10"},          {"AC1009", "R11 or R12"},   {"AC1012", "R13"},
    {"AC1014", "R14"},          {"AC1015", "AutoCAD 2000"}, {"AC1018", "AutoCAD 2004"},
    {"AC1019", "AutoCAD 2005"}, {"AC1020", "AutoCAD 2006"}, {"AC1021", "AutoCAD 2007"},
    {"AC1022", "AutoCAD 2008"}, {"AC1023", "AutoCAD 2009"}, {"AC1024", "AutoCAD 2010"},
    {"AC1025", "AutoCAD 2011"},
};

std::string WithName(std::string _text, const std::string& _name) {
  const std::size_t at = _text.find("%s");
  if (at != std::string::npos) _text.replace(at, 2, _name);
  return _text;
}

}  // namespace

TGIS_LayerDXF::TGIS_LayerDXF() {
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kDxfSubType);
  FCodePage = kUtf8;
}

TGIS_LayerDXF::~TGIS_LayerDXF() = default;

// lfound tells an unknown layer from a hidden one, since both return false.
bool TGIS_LayerDXF::GetLayerVisibility(const std::string& _name) {
  lfound = false;
  const std::optional<int> value = FVisibleLayers.Find(_name);
  if (!value) return false;
  lfound = true;
  return *value == 1;
}

// A choice made before the file is opened keeps readFile from taking over the file's own layer
// states, which it copies only into an empty list.
void TGIS_LayerDXF::SetLayerVisibility(const std::string& _name, bool _visible) {
  FVisibleLayers.Set(_name, _visible ? 1 : 0);
}

void TGIS_LayerDXF::SetUp() {
  TGIS_LayerVector::SetUp();
  FSupportedShapes = TGIS_ShapeSet{gisShapeTypePoint, gisShapeTypeArc, gisShapeTypePolygon};
  // A stream given to the layer is read instead of the file at the path.
  if (!Path().empty() || Stream()) {
    // The fields must exist before the first shape, because setField finds them by the numbers
    // kept here.
    addDxfFields();
    reading = std::make_unique<Reading>();
    TGIS_Stream* source = Stream();
    if (!source) {
      reading->file = std::make_unique<TGIS_BufferedFileStream>(Path(), gisStreamRead);
      reading->file->SetCodePage(CodePage());
      reading->file->SetOutCodePage(OutCodePage());
      source = reading->file.get();
    }
    // Both limits follow from the size of the source and must be set before reading starts, as
    // block copies are counted against them.
    reading->expansion = cad::BlockExpansion::ForFile(expansionBudget, source->Size());
    reading->groupBudget = ExpansionGroupBudgetFor(source->Size());
    ClearReadWarnings();
    if (Viewer()) Viewer()->BusyPrepare(this, WithName(GisResourceText(GIS_RS_BUSY_READ), Name()));
    std::int64_t lines = 0;
    bool failed = false;
    try {
      reading->in = std::make_unique<dxf::GroupReader>(*source, CodePage());
      readFile();
      addReadWarnings();
    } catch (const std::exception&) {
      failed = true;
      // The line number is saved now because the reader goes away with `reading` below. It stays 0
      // when the reader itself could not be made.
      lines = reading->in ? reading->in->LineNo() : 0;
    }
    // These steps run after success and failure alike, before any error is raised, so that the
    // viewer's busy state ends and currShape does not outlast the reading.
    SetIsModified(false);
    if (Viewer()) Viewer()->BusyRelease(this);
    reading.reset();
    currShape = nullptr;
    // A drawing that breaks off still tells its age and the release read before the break.
    if (failed) {
      describeFile();
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_TXTFILESTRUCT), Path(),
                           static_cast<int>(std::min<std::int64_t>(lines, INT32_MAX)));
    }
  }
  describeFile();
}

// The age changes only when the path names an existing file. The text is set in any case, and its
// release part is empty when no $ACADVER was read.
void TGIS_LayerDXF::describeFile() {
  if (GisFileExistsNoRaise(Path())) FAge = GisFileDateTime(Path());
  FFileInfo = "AutoCAD Export (" + iCadVersion + " DXF)";
}

void TGIS_LayerDXF::readFile() {
  Reading& r = *reading;
  iCadVersion.clear();
  bool entities = false;
  while (!r.in->Eof() && !isGroup(0, "EOF")) {
    if (isGroup(9, "$ACADVER")) {
      readAcadVersion();
    } else if (isGroup(9, "$DWGCODEPAGE")) {
      readDrawingCodePage();
    } else if (isGroup(2, "TABLES")) {
      readTables();
    } else if (isGroup(0, "BLOCK")) {
      indexBlock();
    } else if (isGroup(9, "$EXTMIN")) {
      readExtent(false);
    } else if (isGroup(9, "$EXTMAX")) {
      readExtent(true);
    } else if (isGroup(2, "ENTITIES")) {
      entities = true;
      break;
    }
    readGroup();
  }

  if (FVisibleLayers.Empty())
    for (const auto& [name, value] : FLayers.Entries()) FVisibleLayers.Add(name, value);
  if (!FVisibleLayers.Empty()) FVisibleLayers.Add("0", 1);
  // The sub-layers are made before any entity is read, because each shape points to the one of its
  // drawing layer.
  createSubLayers();

  // The drawing's entities are those of its ENTITIES sections: a section after them (blocks,
  // objects) holds none of its own, and blocks defined there are placed by no reader.
  if (entities) {
    readGroup();
    bool inEntities = true;
    // Group 2 carries names of many kinds, so "ENTITIES" opens a section again only directly after
    // the SECTION group.
    bool sectionStarts = false;
    while (!r.in->Eof() && !isGroup(0, "EOF")) {
      if (isGroup(0, "ENDSEC")) inEntities = false;
      if (sectionStarts && isGroup(2, "ENTITIES")) inEntities = true;
      sectionStarts = isGroup(0, "SECTION");
      // When dispatchEntity returns false the reader has not moved, so the group must be stepped
      // over here or the loop would stand still. After a true result the current group is still to
      // be looked at, as it may start the next entity.
      if (!inEntities || !dispatchEntity(false)) readGroup();
    }
  }
  // The loops end at the EOF group or at the end of the data; only the first means that the
  // drawing is complete.
  r.cutShort = !isGroup(0, "EOF");
  finishExtent();
  // Without layers from the tables, the names come from the shapes themselves. This follows
  // finishExtent, so a layer whose shapes were all clipped away is not listed.
  if (FLayers.Empty())
    for (const auto& item : FItems) {
      const std::string name = GisVarToStrOrEmpty(item->GetField("DXF_LAYER"));
      FLayers.Add(name, 1);
    }
}

bool TGIS_LayerDXF::dispatchEntity(bool _inBlock) {
  if (reading->in->Code() != 0) return false;
  const std::string& name = reading->in->Value();
  if (name == "POINT") readPoint();
  else if (name == "TEXT" || name == "MTEXT" || ((name == "ATTRIB" || name == "ATTDEF") && !_inBlock))
    readText(name);
  else if (name == "INSERT" || name == "MINSERT") readInsert(BlockReference::Insert);
  else if (name == "DIMENSION") readInsert(BlockReference::Dimension);
  else if (name == "SOLID") readSolid(false);
  else if (name == "3DFACE") readSolid(true);
  else if (name == "SPLINE") readSpline();
  else if (name == "LINE") readLine();
  else if (name == "MLINE") readMLine();
  else if (name == "MULTILEADER") readMultileader();
  else if (name == "ARC") readArc();
  else if (name == "ELLIPSE") readEllipse();
  else if (name == "CIRCLE") readCircle();
  else if (name == "POLYLINE") readPolyline();
  else if (name == "LWPOLYLINE") readLWPolyline();
  else if (name == "MPOLYGON") readMPolygon();
  else if (name == "HATCH") readHatch();
  else return false;
  return true;
}

void TGIS_LayerDXF::readGroup() {
  Reading& r = *reading;
  r.in->Next();
  // Only groups read inside a block copy count against the budget; the plain pass over the file is
  // free.
  if (r.expansion.Depth() > 0) ++r.expansionGroups;
  const std::int64_t line = r.in->LineNo();
  // Expanding a block seeks back in the file, so the highest line and position reached are kept
  // and the progress shown does not run backwards.
  if (line > r.maxLineNo) r.maxLineNo = line;
  const std::int64_t pos = r.in->Position();
  if (pos > r.maxPos) r.maxPos = pos;
  if (Viewer() && r.maxLineNo % kProgressEvery == 0) {
    bool abort = false;
    Viewer()->BusyShake(this, r.maxPos, r.in->Size(), abort);
  }
}

// The fixed minimum holds up to 62,500 bytes: a file of 10,000 bytes would get 160,000 groups and
// is given 1,000,000, while one of 1,000,000 bytes gets 16,000,000.
std::int64_t TGIS_LayerDXF::ExpansionGroupBudgetFor(std::int64_t _fileBytes) {
  return std::max(kMinExpansionGroups, _fileBytes * kExpansionGroupsPerByte);
}

// Equal texts share one counter, so damage that occurs a thousand times ends as a single warning
// that starts with its count.
void TGIS_LayerDXF::noteDamage(const std::string& _text) { ++reading->damage[_text]; }

void TGIS_LayerDXF::addReadWarnings() {
  const Reading& r = *reading;
  if (r.cutShort)
    AddReadWarning("the file ends before its EOF group: it was cut short, and what followed is "
                   "missing");
  for (const auto& [text, count] : r.damage) AddReadWarning(std::to_string(count) + " " + text);
  if (r.in->UnreadableCodes() > 0)
    AddReadWarning(std::to_string(r.in->UnreadableCodes()) +
                   " groups have a code line that is no group code: they were passed over");
  if (r.unusableEntities > 0) AddReadWarning(cad::UnusableEntitiesWarning(r.unusableEntities));
  if (r.expansion.CapReached()) AddReadWarning(r.expansion.CapWarning());
  if (r.expansion.DepthReached()) AddReadWarning(r.expansion.DepthWarning());
  if (r.expansion.CycleReached()) AddReadWarning(r.expansion.CycleWarning());
  if (r.groupBudgetReached)
    AddReadWarning("block copies stopped: the blocks are read again too often");
}

bool TGIS_LayerDXF::isGroup(int _code, const char* _value) const {
  return reading->in->Is(_code, _value);
}

void TGIS_LayerDXF::readAcadVersion() {
  readGroup();
  // The raw code is kept beside the readable name because readDrawingCodePage compares it with the
  // first UTF-8 release. A code that is not in the table leaves the name "Unknown".
  reading->versionCode = reading->in->Value();
  iCadVersion = "Unknown";
  for (const Release& release : kReleases)
    if (reading->in->Value() == release.Code) iCadVersion = release.Name;
  if (reading->in->IsBinary()) iCadVersion += " binary";
}

// Releases before 2007 write their texts in the drawing's code page ("ANSI_1252", release 13 in
// lower case); later ones always in UTF-8. A code page the user chose for the layer is kept.
void TGIS_LayerDXF::readDrawingCodePage() {
  Reading& r = *reading;
  readGroup();
  // The codes have equal length, so comparing them as text puts them in release order: "AC1015"
  // lies before "AC1021" and takes the drawing's code page, "AC1024" does not. Without a release
  // read earlier the code page stays as it is.
  if (CodePage() != kUtf8 || r.versionCode.empty() || r.versionCode >= kFirstUtf8Release) return;
  const std::optional<int> codePage = dxf::CodePageOfName(r.in->Value());
  if (codePage && GisCodePageSupported(*codePage)) r.in->SetCodePage(*codePage);
}

// Runs on to the first code-0 group or a Z value, later X and Y overwriting earlier ones.
void TGIS_LayerDXF::readExtent(bool _max) {
  Reading& r = *reading;
  TGIS_Extent3D& e = r.extMinMax;
  for (;;) {
    readGroup();
    if (r.in->Eof() || r.in->Code() == 0) return;
    const int code = r.in->Code();
    if (code == 10) (_max ? e.XMax : e.XMin) = r.in->Real();
    else if (code == 20) (_max ? e.YMax : e.YMin) = r.in->Real();
    else if (code == 30) {
      (_max ? e.ZMax : e.ZMin) = r.in->Real();
      return;
    }
  }
}

void TGIS_LayerDXF::finishExtent() {
  TGIS_LayerVector::RecalcExtent();
  const TGIS_Extent3D& header = reading->extMinMax;
  // The extent is recalculated from the shapes in any case; clipping needs both the option and a
  // header extent that is not empty.
  if (!FForceExtent || GisIsEmptyExtent3D(header)) return;
  const TGIS_Extent clip =
      GisExtentIntersection(Extent(), TGIS_Extent{header.XMin, header.YMin, header.XMax, header.YMax});
  SetExtent(clip);
  // Shapes are kept or removed whole, never cut. With a clip from 0 to 50 in X, a shape from 40 to
  // 60 stays as it is and one from 70 to 80 goes.
  std::erase_if(FItems, [&](const std::unique_ptr<TGIS_Shape>& _shape) {
    return !GisExtentsOverlap(_shape->Extent(), clip);
  });
}
