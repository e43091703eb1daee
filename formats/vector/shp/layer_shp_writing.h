#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "formats/vector/shp/dbf_file.h"
#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/shp/shp_index_file.h"
#include "formats/vector/shp/shp_main_file.h"
#include "foundation/file_save.h"

namespace shp {

// The writers report progress once per this many shapes met.
inline constexpr std::int64_t kBusyStep = 100;

// The numbers a table's writing could not write whole: as missing values, or rounded to fewer
// decimals than their columns have.
struct NumbersLost {
  std::int64_t TooWide = 0;
  std::int64_t Rounded = 0;
};

// The busy text of a save: "Saving "name"".
std::string SavingText(const std::string& _name);

}  // namespace shp

// The new files of one shapefile save: main file, index, table and, when the layer has a
// coordinate system, the ".prj" file, each written under a temporary name. Commit swaps them in
// together; freed uncommitted, they are deleted and the files they were to replace stay.
struct TGIS_LayerSHP::Writing {
  // Creates the temporary files for the layer's paths, writes the provisional headers of the
  // record files, the table's header and structure and the ".prj".
  Writing(TGIS_LayerSHP& _layer, const TGIS_Extent3D& _extent, std::int32_t _shapeTypeCode);

  // Appends one record: index entry, record header and geometry of _exported (a null record
  // for a shape without points), the table row of _source's values; the main file's extent
  // takes in the shape's. Gives the record number.
  std::int32_t WriteShape(const TGIS_Shape& _exported, const TGIS_Shape& _source);

  // Writes one record to a main file (and its index entry when there is an index) at their
  // current positions.
  static void WriteRecordTo(TGIS_FileSHP& _main, TGIS_FileSHX* _index, std::int32_t _number,
                            const TGIS_Shape& _shape);

  // Writes the final headers (main header with _shapeTypeCode and its extent, the index header
  // with _indexExtent) and the table's, and closes the streams.
  void Finish(std::int32_t _shapeTypeCode, const TGIS_Extent3D& _indexExtent);
  // Makes the finished files the layer's, all or none.
  void Commit();

  foundation::AtomicFileSave MainSave;
  foundation::AtomicFileSave IndexSave;
  foundation::AtomicFileSave TableSave;
  std::optional<foundation::AtomicFileSave> PrjSave;
  std::unique_ptr<TGIS_FileSHP> Main;
  std::unique_ptr<TGIS_FileSHX> Index;
  std::unique_ptr<TGIS_FileDBF> Table;
  std::int32_t NextRecord = 1;
  // Whether the main file's extent holds a written shape's (null records have none).
  bool AnyShape = false;
  // The numbers the table could not write whole, their columns too narrow (known once
  // finished).
  shp::NumbersLost NumbersLost;
};
