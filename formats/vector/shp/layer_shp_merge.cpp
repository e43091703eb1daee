// Appending the shapes of another layer to a shapefile layer's files.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "formats/vector/shp/dbf_field_table.h"
#include "formats/vector/shp/layer_shp_writing.h"
#include "formats/vector/shp/shp_file_internal.h"
#include "formats/vector/shp/shp_geometry_writing.h"
#include "formats/vector/shp/shp_record_copy.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "shapes/shape.h"
#include "viewer/viewer.h"

namespace {

// A record file that is appended to in place: its length and header before the merge, so that
// a failed or aborted merge can cut it back to them.
struct AppendedFile {
  std::string Path;
  std::int64_t Size = -1;
  std::array<std::uint8_t, TGIS_FileSHPInternal::kHeaderSize> Header{};

  void Remember(TGIS_FileSHPInternal& _file) {
    Path = _file.filePath();
    Size = _file.Size();
    _file.SetPosition(0);
    _file.ReadBuffer(Header.data(), static_cast<std::int32_t>(Header.size()));
  }
  // Best effort: it runs while another error is on its way.
  void Restore() const {
    if (Size < 0) return;
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    if (::ftruncate(fd, Size) == 0 &&
        ::pwrite(fd, Header.data(), Header.size(), 0) == static_cast<ssize_t>(Header.size()))
      ::fsync(fd);
    ::close(fd);
  }
};

}  // namespace

void TGIS_LayerSHP::MergeLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                               TGIS_ShapeType _type, const std::string& _scope, bool _truncated,
                               bool _restrict) {
  if (!_layer || _layer == this) return;
  SaveData();
  if (!IsOpened()) Open();

  const std::int32_t progressEnd = _layer->GetLastUid();
  std::int32_t number = GetLastUid() + 1;
  TGIS_Viewer* viewer = _layer->Viewer();
  if (viewer) viewer->BusyPrepare(_layer, shp::SavingText(Name()));
  bool abort = false;
  if (_layer->OnBusy) _layer->OnBusy(_layer, -1, -1, abort);
  abort = false;
  struct BusyLevel {
    TGIS_Viewer* Viewer;
    TGIS_LayerVector* Sender;
    ~BusyLevel() {
      if (Viewer) Viewer->BusyRelease(Sender);
      bool ignored = false;
      if (Sender->OnBusy) Sender->OnBusy(Sender, -1, -1, ignored);
    }
  } busy{viewer, _layer};

  MergeStructure(_layer, _restrict);
  PrepareExportFieldNames(SafeFieldNameWidth());
  const bool usedRTree = _layer->UseRTree();
  closeFiles();
  SetUseRTree(false);

  AppendedFile mainBefore, indexBefore;
  bool merged = false;
  shp::NumbersLost numbersLost;
  try {
    auto main = std::make_unique<TGIS_FileSHP>(Path(), gisStreamAppend);
    main->TGIS_FileSHPInternal::ReadHeader();
    mainBefore.Remember(*main);
    main->Seek(0, TGIS_SeekOrigin::End);
    // Without an index the layer reads its records in order; an index of the new records alone
    // would misplace them.
    std::unique_ptr<TGIS_FileSHX> index;
    if (GisFileExistsNoRaise(PathSHX())) {
      index = std::make_unique<TGIS_FileSHX>(PathSHX(), gisStreamAppend);
      index->TGIS_FileSHPInternal::ReadHeader();
      indexBefore.Remember(*index);
      index->Seek(0, TGIS_SeekOrigin::End);
    }

    // The table is written anew for the merged structure: the old rows, read and written in
    // the layer's own code page, then the new ones. It replaces the old table at the end.
    foundation::AtomicFileSave tableSave(PathDBF());
    shp::FieldTable oldFields;
    auto table = std::make_unique<TGIS_FileDBF>(tableSave.TakeFile(), tableFields);
    {
      TGIS_FileDBF old(PathDBF(), oldFields, gisStreamRead);
      oldFields.SetCodePage(CodePage());
      old.CopyHeader(*table);
      table->SetCodePage(CodePage());
      table->WriteHeader();
      table->WriteStructure();
      table->WriteHeader();
      old.CopyRecords(table.get(), &tableFields);
    }

    // A shapefile holds shapes of one type: a file that has its type already takes only shapes
    // of that type and keeps its header's code, which its older records were written for.
    const std::int32_t fileCode = main->ShapeType;
    const shp::ShapeKind fileKind = shp::ShapeKindOfCode(fileCode);
    const bool typedFile = fileKind.ShapeType != gisShapeTypeUnknown;
    shp::CopiedRecords records{typedFile ? fileKind.ShapeType : _type,
                               _layer->GetDefaultDimension()};
    const std::string savedScope = _layer->Scope();
    struct ScopeBack {
      TGIS_LayerVector* Layer;
      std::string Scope;
      ~ScopeBack() { Layer->SetScope(Scope); }
    } scopeBack{_layer, savedScope};
    abort = !shp::CopyRecords(
        *_layer, _extent, _scope, formats::ExportTarget::Of(*this, *_layer), _truncated, records,
        [&](const TGIS_Shape& _exported, TGIS_Shape& _source) {
          Writing::WriteRecordTo(*main, index.get(), number++, _exported);
          if (!shp::IsNullRecord(_exported))
            main->Extent = GisExtent3DUnion(main->Extent, _exported.Extent3D());
          // The stored value: a missing one is written blank and reads back missing, not as its
          // type's default.
          table->AddRecord([&](const std::string& _name) { return _source.GetFieldEx(_name); });
        },
        [&](TGIS_Shape& _source) {
          bool stop = false;
          if (viewer) viewer->BusyShake(_layer, _source.Uid(), progressEnd, stop);
          if (!stop && _layer->OnBusy) _layer->OnBusy(_layer, _source.Uid(), progressEnd, stop);
          return stop;
        });

    if (!abort) {
      std::int32_t code = fileCode;
      if (!typedFile && records.Type != gisShapeTypeUnknown)
        code = TGIS_FileSHPInternal::ShapeTypeToInt(records.Type, records.Dimension);
      table->WriteHeader();
      table->WriteEndMarker();
      numbersLost = {table->NumbersTooWide(), table->NumbersRounded()};
      table.reset();
      main->ShapeType = code;
      main->WriteHeader();
      main->Flush();
      if (index) {
        index->ShapeType = code;
        index->Extent = main->Extent;
        index->WriteHeader();
        index->Flush();
      }
      main.reset();
      index.reset();
      tableSave.Commit();
      merged = true;
    }
  } catch (...) {
    mainBefore.Restore();
    indexBefore.Restore();
    reloadFiles();
    SetUseRTree(usedRTree);
    throw;
  }
  if (!merged) {
    mainBefore.Restore();
    indexBefore.Restore();
  }
  reloadFiles();
  SetUseRTree(usedRTree);
  warnNumbersLost(numbersLost);
  if (viewer) viewer->InvalidateExtent(Extent());
}
