#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_dimensions.h"
#include "formats/vector/dwg/dwg_entities.h"
#include "formats/vector/dwg/dwg_inserts.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/dwg_table_objects.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/formats/dwg_test_objects.h"
#include "tests/support/sweep_seed.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;

constexpr TGIS_Color kWhite = 0xFFFFFF;
// The window colour of the system palette (system colours carry the high bit and an index).
constexpr TGIS_Color kSystemWindowColor = 0x80000005u;
constexpr TGIS_Color kRed = 0x0000FF;
constexpr TGIS_Color kGreen = 0x00FF00;

// A drawing written to a temporary file and opened as a layer.
class DrawingFile {
 public:
  explicit DrawingFile(const std::vector<std::uint8_t>& _bytes, const std::string& _name) {
    path_ = fs::temp_directory_path() / ("corvaxa_dwg_" + _name + "_" + std::to_string(::getpid()) + ".dwg");
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
  }
  ~DrawingFile() { fs::remove(path_); }
  std::unique_ptr<TGIS_LayerDWG> Open(std::int64_t _budget = 1000000) const {
    auto layer = std::make_unique<TGIS_LayerDWG>();
    layer->SetExpansionBudget(_budget);
    layer->SetPath(path_.string());
    layer->Open();
    return layer;
  }

 private:
  fs::path path_;
};

// A build of in-memory objects into a layer of its own.
struct MemoryBuild {
  MemoryBuild() : reader("") {
    reader.dwgVersion = kDwg2000;
    reader.layer = &layer;
    layer.Open();
    layer.AddFieldInternal("DWG_HANDLE", gisFieldTypeNumber, 10, 0);
    layer.AddFieldInternal("DWG_LAYER", gisFieldTypeString, 1, 0);
  }
  TGIS_Shape* Build(TDWG_Object& _entity) {
    _entity.rdr = &reader;
    reader.dwgTransform.PrepareMatrix({0, 0, 1});
    reader.BuildEntity(_entity);
    return _entity.shp;
  }
  TDWG_Reader reader;
  TGIS_LayerVector layer;
};

TEST(DwgShapeBuilding, CurvesYieldTheirSampledPoints) {
  MemoryBuild b;
  TDWG_Circle circle;
  circle.center = {1, 2, 3};
  circle.radius = 2;
  circle.extrusion = {0, 0, 1};
  TGIS_Shape* shape = b.Build(circle);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetPartSize(0), 91);  // steps of 4 degrees
  EXPECT_NEAR(shape->GetPoint3D(0, 0).X, 3, 1e-12);
  EXPECT_NEAR(shape->GetPoint3D(0, 45).X, -1, 1e-12);
  EXPECT_EQ(shape->GetPoint3D(0, 90).Z, 3);

  TDWG_Ellipse ellipse;
  ellipse.majorAxisVector = {2, 0, 0};
  ellipse.axisRatio = 0.5;
  ellipse.endAngle = 2 * std::numbers::pi;
  ellipse.extrusion = {0, 0, 1};
  shape = b.Build(ellipse);
  ASSERT_EQ(shape->GetPartSize(0), 91);
  EXPECT_NEAR(shape->GetPoint3D(0, 45).X, -2, 1e-12);
  // A quarter ends on the minor axis, not half a degree past it.
  ellipse.endAngle = std::numbers::pi / 2;
  shape = b.Build(ellipse);
  ASSERT_EQ(shape->GetPartSize(0), 24);
  EXPECT_NEAR(shape->GetPoint3D(0, 23).X, 0, 1e-12);
  EXPECT_NEAR(shape->GetPoint3D(0, 23).Y, 1, 1e-12);

  TDWG_Ray ray;
  ray.point = {1, 1, 0};
  ray.vector = {0, -1, 0};
  shape = b.Build(ray);
  EXPECT_EQ(shape->GetPoint3D(0, 1).Y, 0);
  TDWG_XLine xline;
  xline.point = {1, 1, 0};
  xline.vector = {0, -1, 0};
  shape = b.Build(xline);
  EXPECT_EQ(shape->GetPoint3D(0, 1).Y, 2);

  TDWG_Spline fitted;
  fitted.fit_pts = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  shape = b.Build(fitted);
  // The cubic through the fit points, not the polyline of them.
  ASSERT_GT(shape->GetPartSize(0), 3);
  double nearest = 1, bend = 0;
  for (int i = 0; i < shape->GetPartSize(0); ++i) {
    const TGIS_Point3D p = shape->GetPoint3D(0, i);
    nearest = std::min(nearest, std::hypot(p.X - 1, p.Y - 1));
    bend = std::max(bend, p.Y - std::min(p.X, 2 - p.X));  // above the polyline's two legs
  }
  EXPECT_LT(nearest, 1e-9);
  EXPECT_GT(bend, 0.05);
  EXPECT_EQ(shape->GetPoint3D(0, shape->GetPartSize(0) - 1).X, 2);
}

// A dimension is drawn by its block (the sample drawings against their companions); one whose
// block is not in the drawing draws nothing and is counted.
TEST(DwgShapeBuilding, ADimensionWithoutItsBlockDrawsNothingAndIsCounted) {
  MemoryBuild b;
  TDWG_DimensionLinear dimension;
  EXPECT_EQ(b.Build(dimension), nullptr);
  EXPECT_TRUE(b.layer.Items().empty());
  EXPECT_EQ(b.reader.dimensionsWithoutBlock, 1);
}

TEST(DwgShapeBuilding, LineTypeNamesGiveThePen) {
  MemoryBuild b;
  const std::pair<const char*, TGIS_PenStyle> cases[] = {
      {"HIDDEN2", gisPsDash}, {"hidden2", gisPsSolid},      {"Center", gisPsDash},
      {"DOT2", gisPsDot},     {"Continuous", gisPsSolid},   {"ISO dash dot", gisPsDashDot},
      {"DASHED", gisPsDash},  {"ISO dash triple-dot", gisPsDashDotDot},
  };
  for (const auto& [name, pen] : cases) {
    TDWG_LineType lineType;
    lineType.typeId = kDwgTypeLineType;
    lineType.entryName = name;
    TDWG_ObjectRef ref;
    ref.obj = &lineType;
    TDWG_Line line;
    line.lineTypeFlags = 1;
    line.ltype = &ref;
    EXPECT_EQ(b.reader.EntityLineStyle(line), pen) << name;
  }
}

TEST(DwgShapeBuilding, ColoursNearTheBackgroundAreInverted) {
  TGIS_Viewer viewer;
  viewer.SetColor(kWhite);
  MemoryBuild b;
  b.layer.SetViewer(&viewer);
  TDWG_Line line;
  line.color.setM(0xC3);
  line.color.setIndex(7);
  EXPECT_EQ(b.reader.EntityColor(line), 0u);  // white on white: black
  line.color.setIndex(9);
  EXPECT_EQ(b.reader.EntityColor(line), 0xC0C0C0u);  // 63 away: stays grey
  // A system colour is compared by the colour it stands for: the window colour is white.
  viewer.SetColor(kSystemWindowColor);
  line.color.setIndex(7);
  EXPECT_EQ(b.reader.EntityColor(line), 0u);
  b.layer.SetViewer(nullptr);
}

TEST(DwgShapeBuilding, InsertScaleFlagsTwoGiveOneScaleForAllAxes) {
  DwgTestDrawing d;
  const std::uint32_t layer = d.AddLayer("0", 0, 7);
  d.AddInsert(layer, 0, 0, 0, 256, 2.5);
  TDWG_Reader reader("");
  reader.ReadBytes(d.File());
  ASSERT_EQ(reader.dwgObjects.size(), 2u);
  const auto* insert = dynamic_cast<const TDWG_Insert*>(reader.dwgObjects[1].get());
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->flags, 2);
  EXPECT_EQ(insert->scale.x, 2.5);
  EXPECT_EQ(insert->scale.y, 2.5);
  EXPECT_EQ(insert->scale.z, 2.5);
}

TEST(DwgShapeBuilding, HandlesResolveWhateverTheMapOrder) {
  TDWG_Reader reader("");
  for (const std::uint32_t handle : {5u, 3u, 9u, 3u}) {
    reader.dwgObjects.push_back(std::make_unique<TDWG_Object>(DWG_SUPERTYPE_OBJECT));
    reader.dwgObjects.back()->handle.value = handle;
    reader.dwgObjects.back()->index = static_cast<std::uint32_t>(reader.dwgObjects.size() - 1);
  }
  TDWG_Bits bits({0x51, 0x03, 0x51, 0x09, 0x51, 0x04, 0x50, 0x51, 0x05}, kDwg2000);
  std::vector<TDWG_ObjectRef*> refs;
  for (int i = 0; i < 5; ++i) refs.push_back(reader.dwgObjectHandleRefs.ReadHandleRef(bits, nullptr));
  reader.ResolveHandleRefs();
  EXPECT_EQ(refs[0]->obj, reader.dwgObjects[1].get());  // the first of two objects of handle 3
  EXPECT_EQ(refs[1]->obj, reader.dwgObjects[2].get());
  EXPECT_EQ(refs[2]->obj, nullptr);
  EXPECT_EQ(refs[3]->obj, nullptr);  // handle 0 never resolves
  EXPECT_EQ(refs[4]->obj, reader.dwgObjects[0].get());
}

// The model space of a test drawing: a layer, a layout named Model, then what _fill adds; the
// model block lists the entities _fill returns (first, last).
template <class Fill>
std::vector<std::uint8_t> ModelDrawing(Fill _fill) {
  DwgTestDrawing d;
  const std::uint32_t layer = d.AddLayer("Walls", 0, 3);
  const std::uint32_t layout = d.AddLayout("Model");
  const auto [first, last] = _fill(d, layer, d.NextHandle());
  d.AddBlock("*Model_Space", first, last, layout);
  return d.File();
}

std::vector<TGIS_Shape*> Visible(const TGIS_LayerDWG& _layer) {
  std::vector<TGIS_Shape*> shapes;
  for (const auto& s : _layer.Items())
    if (!s->IsDeleted()) shapes.push_back(s.get());
  return shapes;
}

TEST(DwgShapeBuilding, ByLayerEntitiesOfABlockTakeTheInsertsColourAndLayer) {
  const auto bytes = ModelDrawing([](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t) {
    const std::uint32_t hidden = _d.AddLayer("Frozen", 1, 5);
    const std::uint32_t byLayer = _d.AddLine(_layer, 0, 0, 1, 1, 256);
    _d.AddLine(_layer, 0, 0, 2, 2, 3);
    const std::uint32_t block = _d.AddBlock("B", byLayer, byLayer + 1);
    const std::uint32_t red = _d.AddInsert(_layer, block, 10, 0, 1);
    _d.AddInsert(hidden, block, 20, 0, 1);
    return std::pair{red, red + 1};
  });
  const DrawingFile file(bytes, "colours");
  const auto layer = file.Open();
  const std::vector<TGIS_Shape*> shapes = Visible(*layer);
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_EQ(shapes[0]->Params().Line().Color(), kRed);
  EXPECT_EQ(shapes[1]->Params().Line().Color(), kGreen);  // its own index 3 stays
  EXPECT_NEAR(shapes[0]->GetPoint3D(0, 1).X, 11, 1e-12);
  EXPECT_FALSE(shapes[0]->IsHidden());
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[0]->GetField("DWG_LAYER")), "Walls");
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[2]->GetField("DWG_LAYER")), "Frozen");
  EXPECT_TRUE(shapes[2]->IsHidden());
}

// An array insert places its block at every cell, in the insert's rotated axes; a vast array of
// a block stops at the expansion's cap with its warning.
TEST(DwgShapeBuilding, ArrayInsertsPlaceACopyAtEveryCell) {
  const auto drawing = [](std::uint8_t _columns, std::uint8_t _rows) {
    return ModelDrawing([=](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t) {
      const std::uint32_t line = _d.AddLine(_layer, 0, 0, 1, 0);
      const std::uint32_t block = _d.AddBlock("B", line, line);
      const std::uint32_t array = _d.AddInsert(_layer, block, 100, 0, 256, 0, {_columns, _rows, 10});
      return std::pair{array, array};
    });
  };
  const DrawingFile grid(drawing(3, 2), "minsert");
  const auto layer = grid.Open();
  std::vector<std::pair<double, double>> starts;
  for (const TGIS_Shape* shape : Visible(*layer))
    starts.emplace_back(shape->GetPoint3D(0, 0).X, shape->GetPoint3D(0, 0).Y);
  const std::vector<std::pair<double, double>> cells = {{100, 0}, {110, 0}, {120, 0},
                                                        {100, 10}, {110, 10}, {120, 10}};
  EXPECT_EQ(starts, cells);

  const DrawingFile vast(drawing(255, 255), "minsert_vast");
  const auto capped = vast.Open(1000);
  EXPECT_LT(Visible(*capped).size(), 1000u);
  const auto& warnings = capped->ReadWarnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& _w) {
    return _w.find("block copies stopped at") == 0;
  })) << (warnings.empty() ? "no warning" : warnings.front());
}

// Each cycle stops where it closes, and is reported.
TEST(DwgShapeBuilding, BlocksInsertingThemselvesPlaceNothing) {
  // A model space that inserts itself; then A -> B -> A.
  const auto selfInsert = ModelDrawing([](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t _first) {
    _d.AddLine(_layer, 0, 0, 1, 0);
    _d.AddInsert(_layer, _first + 2, 5, 5);  // the model block comes right after
    return std::pair{_first, _first + 1};
  });
  const auto cycle = ModelDrawing([](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t _first) {
    // A = (line, insert B) at _first.._first+1, header _first+2; B likewise at _first+3..+5.
    _d.AddLine(_layer, 0, 0, 1, 0);
    _d.AddInsert(_layer, _first + 5, 0, 0);
    _d.AddBlock("A", _first, _first + 1);
    _d.AddLine(_layer, 0, 0, 2, 0);
    _d.AddInsert(_layer, _first + 2, 0, 0);
    _d.AddBlock("B", _first + 3, _first + 4);
    const std::uint32_t insert = _d.AddInsert(_layer, _first + 2, 0, 0);
    return std::pair{insert, insert};
  });
  const std::vector<std::string> recursion = {
      "Dangerous block recursion: blocks that place themselves, directly or through other "
      "blocks, are not placed again inside themselves"};
  const DrawingFile one(selfInsert, "self");
  const auto selfLayer = one.Open();
  EXPECT_EQ(Visible(*selfLayer).size(), 1u);
  EXPECT_EQ(selfLayer->ReadWarnings(), recursion);
  const DrawingFile two(cycle, "cycle");
  const auto cycleLayer = two.Open();
  EXPECT_EQ(Visible(*cycleLayer).size(), 2u);
  EXPECT_EQ(cycleLayer->ReadWarnings(), recursion);
}

TEST(DwgShapeBuilding, WideNestingEndsAtTheExpansionBudget) {
  // Ten levels of ten inserts: 10^9 lines unless the budget stops the expansion.
  const auto bytes = ModelDrawing([](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t) {
    const std::uint32_t line = _d.AddLine(_layer, 0, 0, 1, 0);
    std::uint32_t block = _d.AddBlock("L0", line, line);
    for (int level = 1; level < 10; ++level) {
      const std::uint32_t first = _d.NextHandle();
      for (int i = 0; i < 10; ++i) _d.AddInsert(_layer, block, i, level);
      block = _d.AddBlock("L" + std::to_string(level), first, first + 9);
    }
    const std::uint32_t insert = _d.AddInsert(_layer, block, 0, 0);
    return std::pair{insert, insert};
  });
  const DrawingFile file(bytes, "nesting");
  const auto layer = file.Open(5000);
  const std::size_t built = Visible(*layer).size();
  EXPECT_GT(built, 1000u);
  EXPECT_LE(built, 5000u);
}

TEST(DwgShapeBuilding, CountsBeyondTheObjectMarkItDamagedAndKeepWhatWasRead) {
  const auto bytes = ModelDrawing([](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t) {
    // 2^32 - 1 reactors: the points are read, the references after them are not.
    const std::uint32_t damaged = _d.AddLine(_layer, 1, 2, 3, 4, 256, 0xFFFFFFFF);
    const std::uint32_t whole = _d.AddLine(_layer, 5, 6, 7, 8);
    DwgTestBits dictionary = _d.StartObject(42);
    DwgTestDrawing::LongBL(dictionary, 0xFFFFFFFF);
    dictionary.Bits("10").RC(0);
    _d.Add(dictionary);
    return std::pair{damaged, whole};
  });
  const DrawingFile file(bytes, "counts");
  const auto layer = file.Open();
  const std::vector<TGIS_Shape*> shapes = Visible(*layer);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->GetPoint3D(0, 1).Y, 4);
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[0]->GetField("DWG_LAYER")), "");
  EXPECT_EQ(GisVarToStrOrEmpty(shapes[1]->GetField("DWG_LAYER")), "Walls");
}

// Objects and object map sections carry a check of their bytes: an object whose bytes were
// changed is left out and counted, the entities around it are built (the walk through the
// block still ends at its last entity); a map section whose check fails is reported, its
// objects still read, each checked on its own.
TEST(DwgShapeBuilding, ChangedBytesAreFoundByTheChecksAndReported) {
  const auto bytes = ModelDrawing([](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t) {
    const std::uint32_t first = _d.AddLine(_layer, 1, 2, 3, 4);
    _d.AddLine(_layer, 5, 6, 7, 8);
    const std::uint32_t last = _d.AddLine(_layer, 9, 10, 11, 12);
    return std::pair{first, last};
  });
  TDWG_Reader whole("");
  whole.ReadBytes(bytes);
  ASSERT_EQ(whole.failedObjectChecks, 0);
  ASSERT_EQ(whole.damagedMapSections, 0u);
  // The layer, the layout, then the three lines.
  ASSERT_GE(whole.dwgObjectLocations.size(), 5u);
  const std::uint32_t middle = whole.dwgObjectLocations[3];
  const std::uint32_t map = whole.dwgSections[2].address;

  struct Case {
    const char* what;
    std::size_t at;
    std::size_t shapes;
    const char* warning;
  };
  const Case cases[] = {
      {"a byte of the middle line", middle + 5, 2, "1 drawing objects fail their check"},
      {"the middle line's size", middle, 2, "1 drawing objects fail their check"},
      {"the check of the map's section", map + (bytes[map] << 8 | bytes[map + 1]), 3,
       "the object map fails its check in 1 sections"},
      {"a byte of the header variables", whole.dwgSections[0].address + 30, 3,
       "the header variables fail their check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> changed = bytes;
    changed[c.at] ^= 0x10;
    const DrawingFile file(changed, "checked");
    const auto layer = file.Open();
    const std::vector<TGIS_Shape*> shapes = Visible(*layer);
    ASSERT_EQ(shapes.size(), c.shapes);
    EXPECT_EQ(shapes.back()->GetPoint3D(0, 1).Y, 12);
    const auto& warnings = layer->ReadWarnings();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& _w) {
      return _w.rfind(c.warning, 0) == 0;
    })) << (warnings.empty() ? "no warning" : warnings.front());
  }
  const DrawingFile file(bytes, "checked");
  EXPECT_TRUE(file.Open()->ReadWarnings().empty());

  // A size word that puts the object's check past the data is damage too, not an object
  // without a check.
  std::vector<std::uint8_t> oversized = bytes;
  oversized[middle] = 0xFF;
  oversized[middle + 1] = 0x7F;
  const DrawingFile cut(oversized, "oversized");
  const auto layer = cut.Open();
  EXPECT_EQ(Visible(*layer).size(), 2u);
  ASSERT_FALSE(layer->ReadWarnings().empty());
  EXPECT_EQ(layer->ReadWarnings()[0].rfind("1 drawing objects fail their check", 0), 0u)
      << layer->ReadWarnings()[0];
}

// A model block that names another layout than the drawing's "Model" (as when block headers
// are swapped with their checks recomputed): no space resolves, and the layer says so rather
// than open as an empty drawing.
TEST(DwgShapeBuilding, AModelSpaceResolvingToNoBlockIsReported) {
  DwgTestDrawing d;
  const std::uint32_t layer = d.AddLayer("Walls", 0, 3);
  const std::uint32_t layout = d.AddLayout("Model");
  const std::uint32_t line = d.AddLine(layer, 1, 2, 3, 4);
  d.AddBlock("*Model_Space", line, line, layout + 100);
  // A drawing of no objects at all (its object sections unreadable or absent) has no space either.
  for (const auto& [what, bytes] : {std::pair{"no_space", d.File()}, std::pair{"no_objects", DwgTest2004()}}) {
    const DrawingFile file(bytes, what);
    const auto opened = file.Open();
    EXPECT_TRUE(Visible(*opened).empty()) << what;
    const auto& warnings = opened->ReadWarnings();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& _w) {
      return _w.find("the model space resolves to no block") == 0;
    })) << what << ": " << (warnings.empty() ? "no warning" : warnings.front());
  }

  // A model block whose first and last entities are swapped, or whose first names no object:
  // the walk loses entities, and the layer says so.
  for (const bool swapped : {true, false}) {
    const auto bytes = ModelDrawing([&](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t) {
      const std::uint32_t first = _d.AddLine(_layer, 1, 2, 3, 4);
      _d.AddLine(_layer, 5, 6, 7, 8);
      const std::uint32_t last = _d.AddLine(_layer, 9, 10, 11, 12);
      return swapped ? std::pair{last, first} : std::pair{first + 500, last};
    });
    const DrawingFile broken(bytes, "broken_list");
    const auto layer = broken.Open();
    const auto& said = layer->ReadWarnings();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& _w) {
      return _w.find("the model space's list of entities") == 0;
    })) << swapped << " " << (said.empty() ? "no warning" : said.front());
  }
}

// A map rewritten with its check recomputed, so that its handles lead to other objects: each
// object's own handle tells, and the layer says the map leads elsewhere.
TEST(DwgShapeBuilding, AMapOfOtherHandlesIsReportedThoughItsCheckHolds) {
  const auto bytes = ModelDrawing([](DwgTestDrawing& _d, std::uint32_t _layer, std::uint32_t) {
    const std::uint32_t first = _d.AddLine(_layer, 1, 2, 3, 4);
    const std::uint32_t last = _d.AddLine(_layer, 5, 6, 7, 8);
    return std::pair{first, last};
  });
  TDWG_Reader whole("");
  whole.ReadBytes(bytes);
  ASSERT_EQ(whole.misplacedObjects, 0);
  const std::uint32_t map = whole.dwgSections[2].address;
  std::vector<std::uint8_t> shifted = bytes;
  ASSERT_EQ(shifted[map + 2], 1);  // the first handle, one byte
  shifted[map + 2] = 2;           // every handle one further
  const std::size_t size = shifted[map] << 8 | shifted[map + 1];
  const std::uint16_t check = DwgCrc16(&shifted[map], size);
  shifted[map + size] = static_cast<std::uint8_t>(check >> 8);
  shifted[map + size + 1] = static_cast<std::uint8_t>(check & 0xFF);
  const DrawingFile file(shifted, "shifted");
  const auto layer = file.Open();
  const auto& warnings = layer->ReadWarnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& _w) {
    return _w.find("the object map leads to") == 0;
  })) << (warnings.empty() ? "no warning" : warnings.front());
  EXPECT_TRUE(std::none_of(warnings.begin(), warnings.end(), [](const std::string& _w) {
    return _w.find("fails its check") != std::string::npos;
  }));
}

TEST(DwgShapeBuilding, TruncatedAndBitFlippedSamplesOpenOrFailCleanly) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  std::mt19937 random(SweepSeed());
  // A drawing up to release 2000 finds every section through its file header (release number,
  // section locators, their check: 256 bytes at most); a flip there may leave it refused. A
  // release 2004 drawing finds its sections through maps kept elsewhere in the file, which a
  // flip may damage too.
  constexpr std::size_t kFileHeader = 256;
  int flipped = 0, opened = 0;
  for (const char* name : {"sample_2000.dwg", "example_r14.dwg", "example_2004.dwg", "2000/Spline.dwg"}) {
    std::ifstream in(DwgSampleFolder() / name, std::ios::binary);
    const std::vector<std::uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(whole.empty()) << name;
    for (int variant = 0; variant < 8; ++variant) {
      std::vector<std::uint8_t> bytes = whole;
      bool mayBeRefused = variant < 4 || std::string(name) == "example_2004.dwg";
      if (variant >= 4) {
        for (int flip = 0; flip < 40; ++flip) {
          const auto bit = static_cast<std::uint8_t>(1u << (random() % 8));
          const std::size_t at = random() % bytes.size();
          bytes[at] ^= bit;
          mayBeRefused = mayBeRefused || at < kFileHeader;
        }
        if (!mayBeRefused) ++flipped;
      } else {
        bytes.resize(bytes.size() * (variant + 1) / 5);
      }
      SCOPED_TRACE(std::string(name) + " variant " + std::to_string(variant));
      const DrawingFile file(bytes, "damaged");
      try {
        const auto layer = file.Open(20000);
        if (!mayBeRefused) ++opened;
      } catch (const EGIS_Exception& e) {
        // A damaged release number is refused as unsupported, and a cut drawing or one whose
        // sections cannot be found as corrupted; nothing else raises.
        EXPECT_TRUE(
            e.Message().rfind("0034 ", 0) == 0 ||
            (variant >= 4 && e.Message().find("Unsupported DWG version") != std::string::npos))
            << e.Message();
      }
    }
  }
  // Every copy of a drawing up to release 2000 flipped beyond its file header opens.
  EXPECT_EQ(opened, flipped);
  EXPECT_GT(flipped, 4);
}

}  // namespace
