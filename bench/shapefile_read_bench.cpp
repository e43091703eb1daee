// Reads every record and every attribute of a large shapefile, once through the record readers
// (the index entry, the record header and content, every point of the decoded geometry, every
// field value of the row) and once through the shapefile layer as the program reads it. The
// file is made by shapefile_read_bench.sh (set CORVAXA_SHP_BENCH to its path); without it the
// benchmarks report an error and measure nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/vector/shp/dbf_field_table.h"
#include "formats/vector/shp/dbf_file.h"
#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/shp/shp_index_file.h"
#include "formats/vector/shp/shp_main_file.h"
#include "formats/vector/shp/shp_record_geometry.h"
#include "shapes/shape.h"

namespace {

std::filesystem::path benchFile() {
  const char* path = std::getenv("CORVAXA_SHP_BENCH");
  return path ? path : "/tmp/corvaxa_shp_bench/features.shp";
}

void BM_ReadEveryRecordAndAttribute(benchmark::State& state) {
  const std::filesystem::path shp = benchFile();
  if (!std::filesystem::exists(shp)) {
    state.SkipWithError("run bench/shapefile_read_bench.sh first: it makes the shapefile");
    return;
  }
  auto path = [&](const char* ext) { return std::filesystem::path(shp).replace_extension(ext).string(); };
  std::int64_t features = 0;
  for (auto _ : state) {
    TGIS_FileSHP file(shp.string(), gisStreamRead);
    TGIS_FileSHX index(path(".shx"), gisStreamRead);
    shp::FieldTable fields;
    TGIS_FileDBF table(path(".dbf"), fields);
    file.CursorOpen(0);
    index.CursorOpen(0);
    double sum = 0;
    for (std::int32_t uid = 1; uid <= index.RecordsCount(); ++uid) {
      file.PositionAtRecord(index.ReadRecord(uid, 0).Offset);
      const TGIS_RecordSHP& header = file.ReadRecord(0);
      const auto g = shp::RecordGeometry::Decode(header, file.ReadOffset(0), file.filePath());
      for (std::int32_t i = 0; i < g.NumPoints(); ++i) {
        const TGIS_Point3D p = g.Point(i);
        sum += p.X + p.Y;
      }
      for (int f = 0; f < fields.FieldCount(); ++f) benchmark::DoNotOptimize(table.GetField(uid, "", f));
    }
    benchmark::DoNotOptimize(sum);
    features = index.RecordsCount();
  }
  state.counters["features"] = static_cast<double>(features);
}

BENCHMARK(BM_ReadEveryRecordAndAttribute)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every shape and every attribute through the shapefile layer's cursor: the shape mapped onto
// the record, each of its points, each field's value by name.
void BM_ReadEveryShapeAndAttributeThroughTheLayer(benchmark::State& state) {
  const std::filesystem::path shp = benchFile();
  if (!std::filesystem::exists(shp)) {
    state.SkipWithError("run bench/shapefile_read_bench.sh first: it makes the shapefile");
    return;
  }
  std::int64_t features = 0;
  for (auto _ : state) {
    TGIS_LayerSHP layer;
    layer.SetPath(shp.string());
    layer.Open();
    std::vector<std::string> names;
    for (const auto& field : layer.Fields())
      if (!field->Deleted()) names.push_back(field->Name());
    double sum = 0;
    features = 0;
    for (layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !layer.CursorEof(0);
         layer.CursorNext(0)) {
      TGIS_Shape* shape = layer.CursorShape(0);
      for (int part = 0; part < shape->GetNumParts(); ++part)
        for (int i = 0; i < shape->GetPartSize(part); ++i) {
          const TGIS_Point3D p = shape->GetPoint3D(part, i);
          sum += p.X + p.Y;
        }
      for (const std::string& name : names) benchmark::DoNotOptimize(shape->GetField(name));
      ++features;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["features"] = static_cast<double>(features);
}

BENCHMARK(BM_ReadEveryShapeAndAttributeThroughTheLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
