#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/vector/read_warnings.h"
#include "formats/vector/shp/dbf_table_binding.h"
#include "vector/layer_vector.h"

class TGIS_FileDBF;
class TGIS_FileSHP;
class TGIS_FileSHX;
namespace shp {
struct NumbersLost;
}  // namespace shp

// The vector layer of a shapefile: the main file (".shp") with its index (".shx") when there is
// one, the attribute table (".dbf"), and the code-page (".cpg") and coordinate-system (".prj")
// files. Records are read on demand, one per cursor step, and mapped onto shapes that each
// cursor reuses; attribute values come from the table by uid. A shape's uid is the 1-based
// position of its record in the main file (records without geometry count too), and the row of
// its attributes. A table whose row count is not the index's record count is said in the read
// warnings: shapes past the table's rows have no attributes, rows past the shapes are not shown.
// So are, as the records are read, records cut short inside their Z or M values and number
// fields holding values too large for a double (read as Null).
class TGIS_LayerSHP : public TGIS_LayerVector, public TGIS_ReadWarnings {
 public:
  TGIS_LayerSHP();
  ~TGIS_LayerSHP() override;

  std::string PathSHP() const { return Path(); }
  std::string PathDBF() const { return GetPathDBF(); }
  std::string PathSHX() const { return GetPathSHX(); }
  std::string PathPRJ() const { return GetPathPRJ(); }
  std::string PathCPG() const { return GetPathCPG(); }

  // Opens the files: the main file's header sets the supported shapes and dimensions and the
  // extent; the table sets the fields and, with the ".cpg" file, the code page; the ".prj" file
  // the coordinate system. A missing main file or table raises the stream's open error; the
  // other files are optional.
  void SetUp() override;

  std::string GetPathRTree() const override;
  std::string GetPathFLD() const override;

  // The file's records in order, then the shapes added in memory; a record edited in memory is
  // delivered in its edited form. A null shape comes as a shape without geometry; records of no
  // type this layer reads are passed over (and counted). Over the whole layer's extent every
  // record comes, whatever its box.
  std::int32_t CursorOpen() override;
  void CursorClose(std::int32_t _cursor) override;
  void CursorFirst(std::int32_t _cursor, bool _viewerCS, const TGIS_Extent& _extent,
                   const std::string& _query, TGIS_Shape* _shape, const std::string& _de9im,
                   bool _skipDeleted) override;
  void CursorNext(std::int32_t _cursor) override;
  bool CursorEof(std::int32_t _cursor) override;
  TGIS_Shape* CursorShape(std::int32_t _cursor) override;

  using TGIS_LayerVector::GetShape;
  // Straight to the record through the index; without one, a scan from the first record.
  TGIS_Shape* GetShape(std::int32_t _uid, std::int32_t _cursor) override;
  // With an index, the larger of its record count and the last in-memory uid; without one, the
  // uid of the last record, counted once and kept until the next set-up.
  std::int32_t GetLastUid() override;
  int GetNewUid() override;

  TGIS_Variant GetFieldInternal(int _uid, const std::string& _name, int _cursor) override;
  TGIS_Variant GetBoundFieldInternal(TGIS_Shape* _shape, std::int32_t _index,
                                     std::int32_t _cursor) override;

  // ---- Writing ------------------------------------------------------------------------------
  // Every file a writer replaces is written under a temporary name and swapped in only when it
  // is complete; the files it replaces stay under their backup names (name.~shp, .~shx, .~dbf,
  // .~prj). A failure or an abort leaves the layer's files as they were.

  // Creates the files of an empty layer: the main file and its index (headers only), the table
  // and the ".prj" and ".cpg" files. Raises "0033 File "%s" already exist" naming the main file or
  // the table when either exists.
  using TGIS_LayerVector::Build;
  void Build(const std::string& _path, const TGIS_Extent& _extent, TGIS_ShapeType _type,
             TGIS_DimensionType _dim) override;
  // Replaces the layer's files by the shapes of _layer (this layer itself saves its edits so):
  // the first shape written decides the type when _type is unknown. Raises "0086 Layer "%s" can
  // not be saved..." when a file cannot be written. The layer is opened anew afterwards.
  void ImportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent, TGIS_ShapeType _type,
                   const std::string& _scope, bool _truncated) override;
  // Appends the shapes of _layer to the files, record numbers after the last one; the table is
  // rewritten for the merged structure in the layer's own code page. An error or an abort cuts
  // the appended records off again and puts the previous table back.
  void MergeLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent, TGIS_ShapeType _type,
                  const std::string& _scope, bool _truncated, bool _restrict) override;
  // The vector layer's saving, then ImportLayer of the layer itself when it must be saved.
  void SaveData() override;
  // Streaming: new files at _path take the shapes as given, one at a time; they replace what
  // stood there only at FinalizeDirectWrite. No ".cpg" file is written.
  void InitializeDirectWrite(const std::string& _path, const TGIS_Extent& _extent,
                             TGIS_ShapeType _type, TGIS_DimensionType _dim) override;
  void WriteShapeDirect(TGIS_Shape* _shape) override;
  void FinalizeDirectWrite() override;

  // The width export field names are cut to: 11 with the engine setting
  // "TGIS_LayerSHP.SafeFieldName" at "0", else 10.
  static int SafeFieldNameWidth();
  // Writes the code page's name (the first row of the code-page table that has it) as one line;
  // nothing for a code page without a name, which leaves an existing file as it is.
  static void WriteCpgCodePage(const std::string& _path, int _codePage);

  // How often since set-up a record was passed over because this layer cannot read it (a type
  // the format does not define, a negative length); each pass counts it again. A null shape is
  // read, as a shape without geometry.
  std::int64_t UnreadableRecords() const { return unreadableRecords; }

 protected:
  virtual std::string GetPathDBF() const;
  virtual std::string GetPathSHX() const;
  virtual std::string GetPathPRJ() const;
  virtual std::string GetPathCPG() const;
  virtual std::string GetExtDBF() const { return ".dbf"; }
  virtual std::string GetExtSHX() const { return ".shx"; }
  virtual std::string GetExtPRJ() const { return ".prj"; }
  virtual std::string GetExtFLD() const { return ".fld"; }
  virtual std::string GetExtCPG() const { return ".cpg"; }

 private:
  // The table reads its structure into this layer's fields and its language-driver byte into
  // the layer's code page (as the file's own setting, not a forced one).
  class TableFields : public shp::TableBinding {
   public:
    explicit TableFields(TGIS_LayerSHP& _layer) : FLayer(_layer) {}
    int CodePage() const override { return FLayer.FCodePage; }
    void SetCodePage(int _codePage) override { FLayer.FCodePage = _codePage; }
    void ClearFields() override;
    int FieldCount() const override { return FLayer.FieldsCount(); }
    TGIS_FieldInfo& Field(int _index) override { return *FLayer.FFields.at(_index); }
    int FindField(std::string_view _name) const override;
    int FindFieldInternal(std::string_view _name) const override;
    void AddFieldInternal(const std::string& _name, TGIS_FieldType _type, int _width,
                          int _decimal) override;
    // Said once per field, with the first row met.
    void NumberBeyondRange(int _index, std::int32_t _row) override;

   private:
    TGIS_LayerSHP& FLayer;
  };

  // The reading state of one cursor: its current shape (null at the end), the reusable shapes
  // records are mapped onto (point, multipoint, arc, polygon), and the type of the record read
  // last (unknown for a record without geometry).
  struct CursorShp {
    bool InUse = false;
    TGIS_Shape* CurrShape = nullptr;
    std::array<std::unique_ptr<TGIS_Shape>, 5> Shapes;
    TGIS_ShapeType LastType = gisShapeTypeUnknown;
    // Fresh reusable shapes, no current one: the old shapes, mapped onto a main file's buffers,
    // go first.
    void Renew();
  };

  CursorShp& cursorEntry(std::int32_t _cursor);
  // The code page the ".cpg" file names overrides the table's; a name that stands for no known
  // code page, and a code page whose texts cannot be decoded, are said in the read warnings.
  void readCodePageFile();
  // Reads the record at byte _offset of the main file (from the index), or at the main file's
  // position when _offset is -1, for the cursor: its shape becomes the cursor's current shape (or
  // the edited version of it); a record without geometry leaves it as it is.
  void readRecordShape(std::int32_t _uid, std::int32_t _cursor, std::int64_t _offset);
  // What a record read as far as it goes can show: its content ends inside its Z or M block
  // (read without it), multipatch parts of no kind (left out of its faces), a line or ring of
  // a single point, a polygon ring that does not end where it starts.
  enum class RecordDamage { ZOrMCutShort, PartsOfNoKind, SinglePointParts, UnclosedRings };
  static constexpr std::size_t kRecordDamages = 4;
  // Each damage is said in the read warnings once per record: the first few records by number,
  // the rest in one sentence.
  void noteRecordDamage(std::int32_t _uid, RecordDamage _damage);
  static constexpr std::size_t kDamagedRecordsListed = 10;

  struct Writing;
  // Frees the open files (their cursors' shapes first), so that they can be replaced.
  void closeFiles();
  // Reads the layer's files again after they were replaced or appended to.
  void reloadFiles();
  // Says, among the layer's warnings, how many numbers a save wrote as missing values, or
  // rounded to fewer decimals, because their columns were too narrow; nothing for none.
  void warnNumbersLost(const shp::NumbersLost& _lost);

  std::unique_ptr<Writing> directWriting;
  std::unique_ptr<TGIS_FileSHP> shapeFile;
  std::unique_ptr<TGIS_FileSHX> indexFile;
  TableFields tableFields{*this};
  std::unique_ptr<TGIS_FileDBF> dataFile;
  std::int32_t lastUid = -1;
  std::int64_t unreadableRecords = 0;
  std::array<std::set<std::int32_t>, kRecordDamages> damagedRecords;
  std::set<int> fieldsBeyondRange;
  std::vector<CursorShp> cursorShp;
};
