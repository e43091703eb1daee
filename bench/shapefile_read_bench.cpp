// Reads every record and every attribute of a large shapefile, once through the record readers
// (the index entry, the record header and content, every point of the decoded geometry, every
// field value of the row) and once through the shapefile layer as the program reads it; next to
// them, in the same process, OGR's C API reading every feature, every point and every
// attribute (linked into this benchmark only). The file is made by shapefile_read_bench.sh (set
// CORVAXA_SHP_BENCH to its path); without it the benchmarks report an error and measure nothing.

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

#ifdef CORVAXA_HAVE_GDAL
#include <gdal.h>
#include <ogr_api.h>
#endif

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

#ifdef CORVAXA_HAVE_GDAL

// Every point of a geometry, rings and parts included.
double SumOfPoints(OGRGeometryH _geometry) {
  double sum = 0;
  const int children = OGR_G_GetGeometryCount(_geometry);
  if (children > 0) {
    for (int i = 0; i < children; ++i) sum += SumOfPoints(OGR_G_GetGeometryRef(_geometry, i));
    return sum;
  }
  for (int i = 0; i < OGR_G_GetPointCount(_geometry); ++i)
    sum += OGR_G_GetX(_geometry, i) + OGR_G_GetY(_geometry, i);
  return sum;
}

// The same walk through OGR: each feature, each point of its geometry, each field's value in its
// own type.
void BM_OgrReadEveryFeatureAndAttribute(benchmark::State& state) {
  const std::filesystem::path shp = benchFile();
  if (!std::filesystem::exists(shp)) {
    state.SkipWithError("run bench/shapefile_read_bench.sh first: it makes the shapefile");
    return;
  }
  GDALAllRegister();
  std::int64_t features = 0;
  for (auto _ : state) {
    GDALDatasetH dataset = GDALOpenEx(shp.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr,
                                      nullptr, nullptr);
    if (!dataset) return state.SkipWithError("OGR cannot open the shapefile");
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int fieldCount = OGR_FD_GetFieldCount(definition);
    std::vector<OGRFieldType> types;
    for (int f = 0; f < fieldCount; ++f)
      types.push_back(OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, f)));
    double sum = 0;
    features = 0;
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
      if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) sum += SumOfPoints(geometry);
      for (int f = 0; f < fieldCount; ++f) {
        switch (types[static_cast<size_t>(f)]) {
          case OFTInteger: benchmark::DoNotOptimize(OGR_F_GetFieldAsInteger(feature, f)); break;
          case OFTInteger64: benchmark::DoNotOptimize(OGR_F_GetFieldAsInteger64(feature, f)); break;
          case OFTReal: benchmark::DoNotOptimize(OGR_F_GetFieldAsDouble(feature, f)); break;
          case OFTDate: {
            int y = 0, m = 0, d = 0, h = 0, mi = 0, tz = 0;
            float sec = 0;
            OGR_F_GetFieldAsDateTimeEx(feature, f, &y, &m, &d, &h, &mi, &sec, &tz);
            benchmark::DoNotOptimize(y + m + d);
            break;
          }
          default: benchmark::DoNotOptimize(OGR_F_GetFieldAsString(feature, f)); break;
        }
      }
      OGR_F_Destroy(feature);
      ++features;
    }
    GDALClose(dataset);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["features"] = static_cast<double>(features);
}

BENCHMARK(BM_OgrReadEveryFeatureAndAttribute)->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

}  // namespace
