/*
 * Opens a shapefile's files as one layer and serves attribute values from its table. SetUp reads
 * the main file, the optional index, the table, and then the code page and coordinate system
 * files. The table fills the layer's fields through TableFields, and later reads find a row by the
 * shape's uid. Inconsistencies that do not prevent reading are collected as read warnings.
 */
#include "formats/vector/shp/layer_shp.h"

#include <optional>
#include <string>

#include "formats/vector/shp/cpg_code_page.h"
#include "formats/vector/shp/dbf_file.h"
#include "formats/vector/shp/layer_shp_writing.h"
#include "formats/vector/shp/shp_index_file.h"
#include "formats/vector/shp/shp_main_file.h"
#include "foundation/code_page.h"
#include "foundation/file_any_case.h"
#include "foundation/paths.h"
#include "foundation/utf8.h"
#include "shapes/shape.h"

namespace {

// Sub-type flags of a layer kept in files of its own that can be exported to.
constexpr std::uint8_t kShapefileSubTypes = 2 | 4;
constexpr std::int32_t kUtf8CodePage = 65001;

// The companion file with the extension beside the main file. One named in another letter case
// (NC.DBF beside NC.SHP, as older programs write them) is the one read and written; a companion
// that does not exist yet takes the extension as given.
std::string CompanionPath(const std::string& _path, const std::string& _ext) {
  const std::string named = GisPathWithoutExt(_path) + _ext;
  const std::string found = GisFindFileAnyCase(named);
  return found.empty() ? named : found;
}

}  // namespace

TGIS_LayerSHP::TGIS_LayerSHP() {
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kShapefileSubTypes);
  // Holds until the table or the code page file sets another.
  FCodePage = kUtf8CodePage;
  // The base opened cursor 0 before this layer existed: its reading state starts here.
  cursorEntry(0);
}

TGIS_LayerSHP::~TGIS_LayerSHP() {
  // The cursors' shapes are mapped onto the main file's buffers: they go first, then the files,
  // all before the vector layer closes its cursors.
  directWriting.reset();
  for (CursorShp& entry : cursorShp) entry = CursorShp{};
  shapeFile.reset();
  indexFile.reset();
  dataFile.reset();
}

std::string TGIS_LayerSHP::GetPathDBF() const { return CompanionPath(Path(), GetExtDBF()); }
std::string TGIS_LayerSHP::GetPathSHX() const { return CompanionPath(Path(), GetExtSHX()); }
std::string TGIS_LayerSHP::GetPathPRJ() const { return CompanionPath(Path(), GetExtPRJ()); }
std::string TGIS_LayerSHP::GetPathCPG() const { return CompanionPath(Path(), GetExtCPG()); }
// Appended to the whole path, unlike the companions above: roads.shp gives roads.shp.fld but
// roads.dbf.
std::string TGIS_LayerSHP::GetPathFLD() const { return Path() + GetExtFLD(); }
std::string TGIS_LayerSHP::GetPathRTree() const { return GisSideFilePath(Path() + ".rtree"); }

void TGIS_LayerSHP::WriteCpgCodePage(const std::string& _path, int _codePage) {
  shp::WriteCpgCodePage(_path, _codePage);
}

// Can run again on an open layer: files already held are kept and their headers read anew, while
// the counters and warnings of the previous set-up are dropped.
void TGIS_LayerSHP::SetUp() {
  TGIS_LayerVector::SetUp();
  // -1 means that the last uid has not been determined yet.
  lastUid = -1;
  unreadableRecords = 0;
  for (std::set<std::int32_t>& records : damagedRecords) records.clear();
  fieldsBeyondRange.clear();
  ClearReadWarnings();

  // Cursors can be open before the file object exists, the base's cursor 0 among them, so each one
  // in use has to be opened on the new object.
  if (!shapeFile) {
    shapeFile = std::make_unique<TGIS_FileSHP>(Path(), gisStreamRead, OnRead, OnWrite);
    for (std::size_t c = 0; c < cursorShp.size(); ++c)
      if (cursorShp[c].InUse) shapeFile->CursorOpen(static_cast<int>(c));
  }
  shapeFile->ReadHeader(0);

  const shp::ShapeKind kind = shp::ShapeKindOfCode(shapeFile->ShapeType);
  // Both sets are emptied first; a header with an unknown shape code leaves them empty.
  FSupportedShapes = {};
  FSupportedDimensions = {};
  if (kind.ShapeType != gisShapeTypeUnknown) {
    FSupportedShapes.Include(kind.ShapeType);
    FSupportedDimensions.Include(kind.Dimension);
  }
  SetExtent3D(shapeFile->Extent);

  if (GisFileExistsNoRaise(PathSHX())) {
    if (!indexFile) {
      indexFile = std::make_unique<TGIS_FileSHX>(PathSHX(), gisStreamRead);
      for (std::size_t c = 0; c < cursorShp.size(); ++c)
        if (cursorShp[c].InUse) indexFile->CursorOpen(static_cast<int>(c));
    }
    indexFile->ReadHeader(0);
  } else {
    // Drops an index held from an earlier set-up whose file is gone, so that its offsets are no
    // longer used.
    indexFile.reset();
  }

  // The table comes before the code page file: its language-driver byte can set FCodePage, and the
  // name in the code page file must have the last word.
  if (!dataFile) dataFile = std::make_unique<TGIS_FileDBF>(PathDBF(), tableFields, gisStreamRead);
  readCodePageFile();
  // Without an index there is no record count at hand to compare. A mismatch is only reported, and
  // opening goes on.
  if (indexFile && indexFile->RecordsCount() != dataFile->RecordsCount())
    AddReadWarning("its table holds " + std::to_string(dataFile->RecordsCount()) + " rows for " +
                   std::to_string(indexFile->RecordsCount()) + " shapes");

  if (GisFileExistsNoRaise(PathPRJ())) SetCSByWKTFile(PathPRJ());
  FAge = GisFileDateTime(Path());

  FFileInfo = "ArcView Shape Files (SHP)";
  if (FSupportedDimensions.Contains(gisDimensionXYZ) ||
      FSupportedDimensions.Contains(gisDimensionXYM) ||
      FSupportedDimensions.Contains(gisDimensionXYZM))
    FFileInfo += " 3D";
}

// A missing or empty code page file keeps the code page set so far. The final check runs in every
// case, so it also covers a page that came from the table.
void TGIS_LayerSHP::readCodePageFile() {
  const std::optional<std::string> name = shp::ReadCpgName(PathCPG());
  if (name && !name->empty()) {
    // A result of 0 means the name is not known, and the current code page stays.
    if (const int codePage = shp::CodePageOfCpgName(*name))
      FCodePage = codePage;
    else
      AddReadWarning("its code page file names \"" + foundation::SanitizeUtf8(*name) +
                     "\", no code page known here: its texts are read in code page " +
                     std::to_string(CodePage()));
  }
  if (!GisCodePageSupported(CodePage()))
    AddReadWarning("its texts are in code page " + std::to_string(CodePage()) +
                   ", which cannot be decoded: characters beyond ASCII read as U+FFFD");
}

// The index -1 makes the table look the field up by name; GetBoundFieldInternal passes an index
// and an empty name instead. Without a table both return an empty value.
TGIS_Variant TGIS_LayerSHP::GetFieldInternal(int _uid, const std::string& _name, int) {
  if (!dataFile) return {};
  return dataFile->GetField(_uid, _name, -1);
}

TGIS_Variant TGIS_LayerSHP::GetBoundFieldInternal(TGIS_Shape* _shape, std::int32_t _index,
                                                  std::int32_t) {
  if (!_shape || !dataFile) return {};
  return dataFile->GetField(_shape->Uid(), "", _index);
}

// The name lookups are cleared together with the list, or they would still lead to fields that are
// gone.
void TGIS_LayerSHP::TableFields::ClearFields() {
  FLayer.FFields.clear();
  FLayer.ClearFieldDictionaries();
}

int TGIS_LayerSHP::TableFields::FindField(std::string_view _name) const {
  return FLayer.FindField(std::string(_name));
}

int TGIS_LayerSHP::TableFields::FindFieldInternal(std::string_view _name) const {
  return FLayer.FindFieldInternal(std::string(_name));
}

void TGIS_LayerSHP::TableFields::AddFieldInternal(const std::string& _name, TGIS_FieldType _type,
                                                  int _width, int _decimal) {
  // The last two arguments mark the field as saved and without a binary width.
  FLayer.AddFieldInternal(_name, _type, _width, _decimal, true, 0);
}

void TGIS_LayerSHP::TableFields::NumberBeyondRange(int _index, std::int32_t _row) {
  // The insertion fails for a field already reported, so a column with thousands of such numbers
  // adds one warning. SetUp empties the set, and the next set-up can report the field again.
  if (!FLayer.fieldsBeyondRange.insert(_index).second) return;
  FLayer.AddReadWarning("field \"" + FLayer.FFields.at(_index)->Name() + "\" holds numbers too " +
                        "large to read, first in row " + std::to_string(_row) +
                        "; they read as empty");
}
