// Writing a shapefile layer's files: building an empty layer, importing (and so saving) shapes
// into new files, and streaming shapes into new files.
#include "formats/vector/shp/layer_shp_writing.h"

#include <memory>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/wkt_file.h"
#include "formats/vector/shp/shp_geometry_writing.h"
#include "formats/vector/shp/shp_record_copy.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/name_value_lines.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/settings_list.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace {

[[noreturn]] void RaiseCannotSave(const std::string& _path) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERSAVERROR), _path, 0);
}

bool HasCoordinateSystem(TGIS_CSCoordinateSystem* _cs) {
  return _cs && !dynamic_cast<TGIS_CSUnknownCoordinateSystem*>(_cs);
}

void WriteAll(foundation::AtomicFileSave& _save, const std::string& _bytes) {
  const std::unique_ptr<TGIS_FileStream> file = _save.TakeFile();
  file->WriteBuffer(_bytes.data(), static_cast<std::int32_t>(_bytes.size()));
}

}  // namespace

namespace shp {

std::string SavingText(const std::string& _name) {
  std::string text = GisResourceText(GIS_RS_BUSY_SAVE);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, _name);
  return text;
}

}  // namespace shp

// ---- The new files of one save ----------------------------------------------------------------

TGIS_LayerSHP::Writing::Writing(TGIS_LayerSHP& _layer, const TGIS_Extent3D& _extent,
                                std::int32_t _shapeTypeCode)
    : MainSave(_layer.PathSHP()), IndexSave(_layer.PathSHX()), TableSave(_layer.PathDBF()) {
  Main = std::make_unique<TGIS_FileSHP>(MainSave.Path(), MainSave.TakeFile());
  Main->ShapeType = _shapeTypeCode;
  Main->Extent = _extent;
  Main->WriteHeader();
  Index = std::make_unique<TGIS_FileSHX>(IndexSave.Path(), IndexSave.TakeFile());
  Index->ShapeType = _shapeTypeCode;
  Index->Extent = _extent;
  Index->WriteHeader();
  Table = std::make_unique<TGIS_FileDBF>(TableSave.TakeFile(), _layer.tableFields);
  Table->SetCodePage(_layer.CodePage());
  Table->SetOutCodePage(_layer.OutCodePage());
  Table->WriteHeader();
  Table->WriteStructure();
  Table->WriteHeader();
  if (HasCoordinateSystem(_layer.CS())) {
    PrjSave.emplace(_layer.PathPRJ());
    WriteAll(*PrjSave, crs::TextLinesBytes(_layer.CS()->FullWKT()));
  }
}

void TGIS_LayerSHP::Writing::WriteRecordTo(TGIS_FileSHP& _main, TGIS_FileSHX* _index,
                                           std::int32_t _number, const TGIS_Shape& _shape) {
  TGIS_RecordSHP record;
  record.RecordNumber = _number;
  record.ContentLength = shp::RecordContentLength(_shape);
  record.ShapeType = shp::RecordShapeType(_shape);
  record.Dimension = _shape.Dimension();
  const std::int64_t offset = _main.Position();
  if (_index) _index->WriteRecord(offset, TGIS_RecordSHX{offset, record.ContentLength});
  _main.WriteRecord(record);
  _main.WriteGeometry(_shape);
}

std::int32_t TGIS_LayerSHP::Writing::WriteShape(const TGIS_Shape& _exported,
                                                const TGIS_Shape& _source) {
  WriteRecordTo(*Main, Index.get(), NextRecord, _exported);
  // A null record has no place to take in.
  if (!shp::IsNullRecord(_exported)) {
    const TGIS_Extent3D extent = _exported.Extent3D();
    Main->Extent = AnyShape ? GisExtent3DUnion(Main->Extent, extent) : extent;
    AnyShape = true;
  }
  // The stored value: a missing one is written blank and reads back missing, not as its
  // type's default.
  Table->AddRecord([&](const std::string& _name) { return _source.GetFieldEx(_name); });
  return NextRecord++;
}

void TGIS_LayerSHP::Writing::Finish(std::int32_t _shapeTypeCode,
                                    const TGIS_Extent3D& _indexExtent) {
  Main->ShapeType = _shapeTypeCode;
  Main->WriteHeader();
  Main->Flush();
  Main.reset();
  Index->ShapeType = _shapeTypeCode;
  Index->Extent = _indexExtent;
  Index->WriteHeader();
  Index->Flush();
  Index.reset();
  Table->WriteHeader();
  Table->WriteEndMarker();
  NumbersLost = {Table->NumbersTooWide(), Table->NumbersRounded()};
  Table.reset();
}

void TGIS_LayerSHP::Writing::Commit() {
  std::vector<foundation::AtomicFileSave*> saves{&MainSave, &IndexSave, &TableSave};
  if (PrjSave) saves.push_back(&*PrjSave);
  foundation::CommitTogether(saves);
}

// ---- The layer's writers ----------------------------------------------------------------------

int TGIS_LayerSHP::SafeFieldNameWidth() {
  return foundation::ValueOfName(GisSettingsList(), "TGIS_LayerSHP.SafeFieldName") == "0" ? 11
                                                                                           : 10;
}

void TGIS_LayerSHP::closeFiles() {
  // The cursors' shapes are mapped onto the main file's buffers: they go first. A cursor still
  // open reads the files again with fresh ones.
  for (CursorShp& entry : cursorShp)
    if (entry.InUse) entry.Renew();
  shapeFile.reset();
  indexFile.reset();
  dataFile.reset();
  lastUid = -1;
}

void TGIS_LayerSHP::reloadFiles() {
  closeFiles();
  RevertShapes();
  FFields.clear();
  ClearFieldDictionaries();
  SetIsModified(false);
  FIsOpened = false;
  Open();
}

void TGIS_LayerSHP::Build(const std::string& _path, const TGIS_Extent& _extent,
                          TGIS_ShapeType _type, TGIS_DimensionType _dim) {
  TGIS_LayerVector::Build(_path, _extent, _type, _dim);
  PrepareExportFieldNames(SafeFieldNameWidth());
  for (const std::string& path : {Path(), PathDBF()})
    if (GisFileExistsNoRaise(path))
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEEXIST), path, 0);
  const std::int32_t code = TGIS_FileSHPInternal::ShapeTypeToInt(_type, _dim);
  const TGIS_Extent3D extent = GisExtentTo3D(_extent);
  // The index goes with the main file even when empty: other readers refuse a main file
  // without one.
  Writing files(*this, extent, code);
  files.Finish(code, extent);
  files.Commit();
  WriteCpgCodePage(PathCPG(), CodePage());
}

void TGIS_LayerSHP::SaveData() {
  TGIS_LayerVector::SaveData();
  if (MustSave()) ImportLayer(this, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
}

void TGIS_LayerSHP::ImportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                                TGIS_ShapeType _type, const std::string& _scope,
                                bool _truncated) {
  if (!_layer) return;
  if (!GisCanWriteFiles(Path(), true, true, true) || !GisCanWriteFiles(PathDBF(), true, true, true) ||
      !GisCanWriteFiles(PathSHX(), true, true, true) ||
      !GisCanWriteFiles(PathRTree(), false, true, true))
    RaiseCannotSave(Path());

  const std::int32_t progressEnd = _layer->GetLastUid();
  TGIS_Viewer* viewer = _layer->Viewer();
  if (viewer) viewer->BusyPrepare(_layer, shp::SavingText(Name()));
  struct BusyLevel {
    TGIS_Viewer* Viewer;
    void* Sender;
    ~BusyLevel() {
      if (Viewer) Viewer->BusyRelease(Sender);
    }
  } busy{viewer, _layer};

  ImportStructure(_layer);
  PrepareExportFieldNames(SafeFieldNameWidth());
  const bool ownFiles = SharesStoreWith(_layer);
  // The shapes of the layer's own files are written back as stored, whichever layer object holds
  // them: the rectification stays the files' and applies once, when they are read.
  const formats::ExportTarget target = formats::ExportTarget::Of(*this, *_layer);
  shp::CopiedRecords records{_type, _layer->GetDefaultDimension()};

  Writing files(*this, GisMakeEmptyExtent3D(),
                TGIS_FileSHPInternal::ShapeTypeToInt(records.Type, records.Dimension));
  ExportStructureToFLD();

  // Every shape is saved into the layer's own files, whatever scope it is shown with.
  const std::string savedScope = _layer->Scope();
  if (ownFiles) _layer->SetScope("");
  bool abort = false;
  try {
    abort = !shp::CopyRecords(
        *_layer, _extent, _scope, target, _truncated, records,
        [&](const TGIS_Shape& _exported, TGIS_Shape& _source) {
          files.WriteShape(_exported, _source);
        },
        [&](TGIS_Shape& _source) {
          bool stop = false;
          if (viewer) viewer->BusyShake(_layer, _source.Uid(), progressEnd, stop);
          return stop;
        });
  } catch (...) {
    _layer->SetScope(savedScope);
    throw;  // the temporary files go with `files`
  }
  _layer->SetScope(savedScope);
  if (abort) return;

  // A layer without shapes keeps its kind: a copy of an empty line layer is an empty line file.
  if (records.Type == gisShapeTypeUnknown) records.Type = _layer->DefaultShapeType();
  // A save without shapes keeps the type and extent the file had.
  std::int32_t code = TGIS_FileSHPInternal::ShapeTypeToInt(records.Type, records.Dimension);
  if (!files.AnyShape && shapeFile) {
    code = shapeFile->ShapeType;
    files.Main->Extent = shapeFile->Extent;
  }
  const TGIS_Extent3D extent = files.Main->Extent;
  files.Finish(code, extent);

  const bool usedRTree = _layer->UseRTree();
  if (ownFiles) closeFiles();
  try {
    files.Commit();
    // The spatial index of the replaced files no longer fits them: it is set aside and built
    // again when the layer is opened.
    if (usedRTree && GisFileExistsNoRaise(PathRTree()))
      GisRenameFile(PathRTree(), GisBackupFileName(PathRTree()));
    WriteCpgCodePage(PathCPG(), CodePage());
  } catch (...) {
    if (ownFiles) reloadFiles();
    throw;
  }
  reloadFiles();
  SetUseRTree(usedRTree);
  warnNumbersLost(files.NumbersLost);
  if (viewer && ownFiles) viewer->InvalidateExtent(Extent());
}

void TGIS_LayerSHP::warnNumbersLost(const shp::NumbersLost& _lost) {
  const auto say = [this](std::int64_t _count, const char* _one, const char* _many) {
    if (_count > 0) AddReadWarning(std::to_string(_count) + (_count == 1 ? _one : _many));
  };
  say(_lost.TooWide, " number too wide for its column was written as missing",
      " numbers too wide for their columns were written as missing");
  say(_lost.Rounded,
      " number too wide for its column with all its decimals was written rounded to fewer",
      " numbers too wide for their columns with all their decimals were written rounded to "
      "fewer");
}

void TGIS_LayerSHP::InitializeDirectWrite(const std::string& _path, const TGIS_Extent& _extent,
                                          TGIS_ShapeType _type, TGIS_DimensionType _dim) {
  // The vector layer's own InitializeDirectWrite would build the files.
  TGIS_LayerVector::Build(_path, _extent, _type, _dim);
  SetDefaultShapeType(_type);
  if (!GisCanWriteFiles(Path(), true, false, false) ||
      !GisCanWriteFiles(PathDBF(), true, false, false) ||
      !GisCanWriteFiles(PathSHX(), true, false, false))
    RaiseCannotSave(Path());
  PrepareExportFieldNames(SafeFieldNameWidth());
  closeFiles();
  directWriting = std::make_unique<Writing>(
      *this, GisExtentTo3D(_extent), TGIS_FileSHPInternal::ShapeTypeToInt(_type, _dim));
  // Streamed shapes widen the extent given at the start.
  directWriting->AnyShape = true;
  lastUid = 1;
}

void TGIS_LayerSHP::WriteShapeDirect(TGIS_Shape* _shape) {
  if (!directWriting)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), "WriteShapeDirect", 0);
  if (!_shape) return;
  lastUid = directWriting->WriteShape(*_shape, *_shape) + 1;
}

void TGIS_LayerSHP::FinalizeDirectWrite() {
  if (!directWriting) return;
  const std::unique_ptr<Writing> files = std::move(directWriting);
  // The header keeps the type and dimension the stream was started with: its records were
  // written for them.
  files->Finish(files->Main->ShapeType, GisExtentTo3D(Extent()));
  files->Commit();
  lastUid = -1;
  warnNumbersLost(files->NumbersLost);
}
