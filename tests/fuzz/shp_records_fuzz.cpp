// Arbitrary bytes as a shapefile's main file: every record read and decoded, every point
// touched, first record by record, then through the same bytes taken as the index file. The
// readers may refuse the file with their own error and nothing else.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/vector/shp/shp_index_file.h"
#include "formats/vector/shp/shp_main_file.h"
#include "formats/vector/shp/shp_record_geometry.h"
#include "foundation/exception.h"

#include "memory_file.h"

namespace {

double touchRecord(TGIS_FileSHP& file) {
  const TGIS_RecordSHP& header = file.ReadRecord(0);
  const auto g = shp::RecordGeometry::Decode(header, file.ReadOffset(0), file.filePath());
  if (g.ShapeType() == gisShapeTypeUnknown) return 0;
  double sum = g.Box().XMin + g.ZMin() + g.MMax() + g.PartsOfNoKind() +
               (g.HasSinglePointPart() ? 1 : 0) + (g.HasUnclosedRing() ? 1 : 0);
  const bool parted = g.ShapeType() != gisShapeTypePoint && g.ShapeType() != gisShapeTypeMultiPoint;
  for (std::int32_t p = 0; parted && p < g.NumParts(); ++p) {
    if (g.PartStart(p) + g.PartSize(p) > g.NumPoints()) std::abort();
    if (g.ShapeType() == gisShapeTypeMultiPatch) sum += g.PartTypeCode(p);
  }
  for (std::int32_t i = 0; i < g.NumPoints(); ++i) {
    const TGIS_Point3D pt = g.Point(i);
    sum += pt.X + pt.Y + pt.Z + pt.M;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz_support::MemoryFile memory(data, size);
  volatile double sink = 0;
  try {
    TGIS_FileSHP file(memory.Path(), gisStreamRead);
    file.CursorOpen(0);
    while (file.Position() < file.Size()) sink = sink + touchRecord(file);
  } catch (const EGIS_Exception&) {
  }
  try {
    TGIS_FileSHP file(memory.Path(), gisStreamRead);
    TGIS_FileSHX index(memory.Path(), gisStreamRead);
    file.CursorOpen(0);
    index.CursorOpen(0);
    for (std::int32_t uid = 1; uid <= index.RecordsCount(); ++uid) {
      file.PositionAtRecord(index.ReadRecord(uid, 0).Offset);
      sink = sink + touchRecord(file);
    }
  } catch (const EGIS_Exception&) {
  }
  return 0;
}
