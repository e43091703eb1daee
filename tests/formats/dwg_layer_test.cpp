#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/vector/dwg/dwg_dimensions.h"
#include "formats/vector/dwg/dwg_mline.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "formats/vector/vector_layers.h"
#include "foundation/buffered_stream.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/support/c_numeric_locale.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;

std::vector<TGIS_Shape*> ShapesOfHandle(const TGIS_LayerDWG& _layer, std::uint32_t _handle) {
  std::vector<TGIS_Shape*> found;
  for (const auto& shape : _layer.Items())
    if (static_cast<std::uint32_t>(GisVarToDoubleOrZero(shape->GetField("DWG_HANDLE"))) == _handle)
      found.push_back(shape.get());
  return found;
}

TEST(DwgLayer, ANewLayerHasNoLayoutsAndIgnoresAChoice) {
  TGIS_LayerDWG layer;
  EXPECT_EQ(layer.LayoutCount(), 0);
  EXPECT_EQ(layer.LayoutIndex(), -1);
  EXPECT_EQ(layer.LayoutName(0), "");
  layer.SetLayoutIndex(1);
  EXPECT_EQ(layer.LayoutIndex(), -1);
  layer.Rebuild();
  EXPECT_TRUE(layer.Items().empty());
}

TEST(DwgLayer, AnUnsupportedReleaseFailsWithTheBusyLevelClosed) {
  const fs::path path =
      fs::path(CORVAXA_SOURCE_DIR) / "tests/fuzz/corpus/dwg_read/unsupported_1021.dwg";
  TGIS_Viewer viewer;
  auto layer = std::make_unique<TGIS_LayerDWG>();
  layer->SetPath(path.string());
  try {
    viewer.Add(std::move(layer));
    FAIL() << "an AC1021 drawing opened";
  } catch (const EGIS_Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Unsupported DWG version"), std::string::npos) << e.what();
  }
  EXPECT_EQ(viewer.BusyLevel(), 0);
}

// A drawing handed to the layer as a stream is read from the stream's start instead of the file
// at the path (none, or one that is not there): the shapes of the file, handle by handle.
TEST(DwgLayer, DrawingsReadFromAStreamInsteadOfAFile) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const fs::path path = DwgSampleFolder() / "example_2000.dwg";
  const auto expected = OpenDrawing(path);
  ASSERT_GT(expected->Items().size(), 10u);
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  for (const char* name : {"", "/no/such/folder/drawing.dwg"}) {
    SCOPED_TRACE(name);
    TGIS_MemoryStream memory(bytes);
    memory.Seek(0, TGIS_SeekOrigin::End);
    TGIS_BufferedStream stream(&memory);
    TGIS_LayerDWG layer;
    layer.SetPath(name);
    layer.SetStream(&stream);
    layer.Open();
    ASSERT_EQ(layer.Items().size(), expected->Items().size());
    for (std::size_t i = 0; i < layer.Items().size(); ++i) {
      TGIS_Shape& ours = *layer.Items()[i];
      TGIS_Shape& file = *expected->Items()[i];
      EXPECT_EQ(GisVarToDoubleOrZero(ours.GetField("DWG_HANDLE")),
                GisVarToDoubleOrZero(file.GetField("DWG_HANDLE")));
      EXPECT_EQ(ours.ShapeType(), file.ShapeType());
      EXPECT_EQ(ours.Extent().XMin, file.Extent().XMin);
      EXPECT_EQ(ours.Extent().YMax, file.Extent().YMax);
    }
    EXPECT_EQ(layer.FileInfo(), "AutoCAD DWG");
  }
}

TEST(DwgLayer, IsRegisteredForDrawingFilesAsNotCommon) {
  formats::RegisterVectorLayers();
  int found = 0;
  for (const TGIS_RegistredLayer& entry : TGIS_RegistredLayers::Entries()) {
    if (entry.DriverName != "ZQ-DWG") continue;
    ++found;
    EXPECT_EQ(entry.DriverInfo, "AutoCAD DWG");
    EXPECT_EQ(entry.Extensions, ".dwg");
    EXPECT_EQ(entry.Operations, 2);
    EXPECT_FALSE(entry.Common);
    EXPECT_NE(dynamic_cast<TGIS_LayerDWG*>(entry.LayerClass().get()), nullptr);
  }
  EXPECT_EQ(found, 1);
}

TEST(DwgLayer, LayoutsOfA2000DrawingCanBeChosenAndRebuilt) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const auto layer = OpenDrawing(DwgSampleFolder() / "example_2000.dwg");
  EXPECT_EQ(layer->FileInfo(), "AutoCAD DWG");
  // The drawing's layouts in reading order: Model and the paper layouts.
  const std::int32_t count = layer->LayoutCount();
  ASSERT_GE(count, 2);
  std::int32_t model = -1, paper = -1;
  for (std::int32_t i = 0; i < count; ++i) {
    if (layer->LayoutName(i) == "Model") model = i;
    if (layer->LayoutName(i) == "Layout1") paper = i;
  }
  ASSERT_GE(model, 0);
  ASSERT_GE(paper, 0);
  EXPECT_EQ(layer->LayoutName(count), "");
  EXPECT_EQ(layer->LayoutName(-1), "");
  EXPECT_EQ(layer->LayoutIndex(), model);
  const std::size_t modelShapes = layer->Items().size();
  EXPECT_GT(modelShapes, 100u);

  layer->SetLayoutIndex(paper);
  layer->Rebuild();
  EXPECT_EQ(layer->LayoutIndex(), paper);
  EXPECT_LT(layer->Items().size(), modelShapes);
  for (const char* field : {"DWG_HANDLE", "DWG_LAYER", "DWG_LABEL"}) {
    int count = 0;
    for (const auto& info : layer->Fields()) count += info->Name() == field ? 1 : 0;
    EXPECT_EQ(count, 1) << field;
  }
  // A position outside the layouts counts as none chosen: model space again.
  layer->SetLayoutIndex(count + 5);
  layer->Rebuild();
  EXPECT_EQ(layer->LayoutIndex(), model);
  EXPECT_EQ(layer->Items().size(), modelShapes);
}

// An entity as the program that made a sample lists it: its handle, layer and named points.
struct ListedEntity {
  std::uint32_t Handle = 0;
  std::string Layer;
  std::map<std::string, std::vector<std::string>> Points;
  std::map<std::string, std::string> Values;  // the others, quoted ones without their quotes
};

std::vector<ListedEntity> ReadEntityList(const fs::path& _path) {
  std::vector<ListedEntity> entities;
  std::ifstream in(_path);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.starts_with("<DwgEntity")) entities.emplace_back();
    const std::size_t equals = line.find(" = ");
    if (entities.empty() || !line.starts_with(";") || equals == std::string::npos) continue;
    std::string name = line.substr(1, equals - 1);
    name.erase(0, name.find_first_not_of(' '));
    if (name.ends_with(" (RO)")) name.resize(name.size() - 5);
    const std::string value = line.substr(equals + 3);
    if (name == "Handle") {
      entities.back().Handle = static_cast<std::uint32_t>(std::stoul(value.substr(1, value.size() - 2), nullptr, 16));
    } else if (name == "Layer") {
      entities.back().Layer = value.substr(1, value.size() - 2);
    } else if (value.size() >= 2 && value.starts_with("\"") && value.ends_with("\"")) {
      entities.back().Values[name] = value.substr(1, value.size() - 2);
    } else if (!value.starts_with("(")) {
      entities.back().Values[name] = value;
    } else {
      std::istringstream numbers(value.substr(1, value.size() - 2));
      std::vector<std::string> items;
      for (std::string item; numbers >> item;) items.push_back(item);
      entities.back().Points[name] = items;
    }
  }
  return entities;
}

// Half a unit of the last digit the list printed.
void ExpectPrinted(double _actual, const std::string& _printed, const std::string& _what) {
  const test_support::CNumericLocale cNumbers;
  const double value = std::strtod(_printed.c_str(), nullptr);
  const std::size_t dot = _printed.find('.');
  const std::size_t end = _printed.find_first_of("eE");
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>((end == std::string::npos ? _printed.size() : end) - dot - 1);
  int exponent = 0;
  if (end != std::string::npos) exponent = std::atoi(_printed.c_str() + end + 1);
  EXPECT_NEAR(_actual, value, 0.5 * std::pow(10.0, exponent - decimals) + 1e-12) << _what << " " << _printed;
}

void ExpectPoint(const TGIS_Point3D& _p, const std::vector<std::string>& _printed, const std::string& _what) {
  ASSERT_GE(_printed.size(), 2u) << _what;
  ExpectPrinted(_p.X, _printed[0], _what + " x");
  ExpectPrinted(_p.Y, _printed[1], _what + " y");
}

TEST(DwgLayer, EntitiesAgreeWithTheListsOfTheProgramThatMadeThem) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  struct Sample {
    const char* Name;
    const char* FirstPoint;  // the listed point our shape starts with
    const char* LastPoint;   // the listed point it ends with ("" when not listed)
  };
  const Sample samples[] = {
      {"Line", "StartPoint", "EndPoint"},     {"Arc", "StartPoint", "EndPoint"},
      {"circle", "Center", ""},               {"Point", "Coordinates", "Coordinates"},
      {"Ellipse", "StartPoint", "EndPoint"},  {"Spline", "ControlPoints", ""},
      {"RAY", "BasePoint", "SecondPoint"},    {"ConstructionLine", "BasePoint", ""},
  };
  int compared = 0;
  for (const char* release : {"2000", "2004"}) {
    for (const Sample& sample : samples) {
      const fs::path list = DwgSampleFolder() / release / (std::string(sample.Name) + ".txt");
      if (!fs::exists(list)) continue;
      SCOPED_TRACE(list.string());
      const auto layer = OpenDrawing(fs::path(list).replace_extension(".dwg"));
      for (const ListedEntity& entity : ReadEntityList(list)) {
        const std::vector<TGIS_Shape*> shapes = ShapesOfHandle(*layer, entity.Handle);
        ASSERT_EQ(shapes.size(), 1u) << entity.Handle;
        TGIS_Shape& shape = *shapes[0];
        EXPECT_EQ(GisVarToStrOrEmpty(shape.GetField("DWG_LAYER")), entity.Layer);
        const int last = shape.GetPartSize(0) - 1;
        const std::string name = sample.Name;
        if (name == "circle") {
          // The first point lies at 0 degrees, a radius from the centre, the middle one at 180.
          TGIS_Point3D centre = shape.GetPoint3D(0, 0);
          const TGIS_Point3D opposite = shape.GetPoint3D(0, last / 2);
          centre.X = (centre.X + opposite.X) / 2;
          centre.Y = (centre.Y + opposite.Y) / 2;
          ExpectPoint(centre, entity.Points.at("Center"), "centre");
        } else {
          ExpectPoint(shape.GetPoint3D(0, 0), entity.Points.at(sample.FirstPoint), "first point");
        }
        if (*sample.LastPoint)
          ExpectPoint(shape.GetPoint3D(0, last), entity.Points.at(sample.LastPoint), "last point");
        if (name == "ConstructionLine") {
          // Drawn backwards from the base point along the direction.
          const TGIS_Point3D base = shape.GetPoint3D(0, 0), p = shape.GetPoint3D(0, 1);
          const auto& dir = entity.Points.at("DirectionVector");
          const test_support::CNumericLocale cNumbers;
          EXPECT_NEAR(p.X - base.X, -std::strtod(dir[0].c_str(), nullptr), 1e-6);
          EXPECT_NEAR(p.Y - base.Y, -std::strtod(dir[1].c_str(), nullptr), 1e-6);
        }
        ++compared;
      }
    }
  }
  EXPECT_GE(compared, 14);
}

// Whether _p is the listed point to the list's printed digits.
bool IsPrinted(const TGIS_Point3D& _p, const std::string& _x, const std::string& _y) {
  const test_support::CNumericLocale cNumbers;
  const auto near = [](double _actual, const std::string& _printed) {
    const std::size_t dot = _printed.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(_printed.size() - dot - 1);
    return std::fabs(_actual - std::strtod(_printed.c_str(), nullptr)) <= 0.5 * std::pow(10.0, -decimals) + 1e-12;
  };
  return near(_p.X, _x) && near(_p.Y, _y);
}

TEST(DwgLayer, PolylinesAndTextsAgreeWithTheListsOfTheProgramThatMadeThem) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  // The listed vertices (x y, or x y z for a 3D polyline and a multiline; the list ends its long
  // ones with "...") are our shape's points in order, bulge arcs sampled between them; a closed
  // one ends where it starts. A multi-line text is our label at its insertion point.
  int polylines = 0, texts = 0;
  for (const char* release : {"2000", "2004"}) {
    for (const char* name : {"Polyline", "Polygon", "Donut", "PolyLine3D", "Multiline", "Text"}) {
      const fs::path list = DwgSampleFolder() / release / (std::string(name) + ".txt");
      if (!fs::exists(list)) continue;
      SCOPED_TRACE(list.string());
      const auto layer = OpenDrawing(fs::path(list).replace_extension(".dwg"));
      for (const ListedEntity& entity : ReadEntityList(list)) {
        const std::vector<TGIS_Shape*> shapes = ShapesOfHandle(*layer, entity.Handle);
        ASSERT_EQ(shapes.size(), 1u) << entity.Handle;
        TGIS_Shape& shape = *shapes[0];
        EXPECT_EQ(GisVarToStrOrEmpty(shape.GetField("DWG_LAYER")), entity.Layer);
        if (entity.Values.count("TextString")) {
          EXPECT_EQ(GisVarToStrOrEmpty(shape.GetField("DWG_LABEL")), entity.Values.at("TextString"));
          ExpectPoint(shape.GetPoint3D(0, 0), entity.Points.at("InsertionPoint"), "insertion point");
          ++texts;
          continue;
        }
        const std::vector<std::string>& listed = entity.Points.at("Coordinates");
        const bool triples = std::string(name) == "PolyLine3D" || std::string(name) == "Multiline";
        const std::size_t stride = triples ? 3 : 2;
        const int count = shape.GetPartSize(0);
        int at = 0, found = 0;
        for (std::size_t i = 0; i + stride <= listed.size() && listed[i] != "..."; i += stride) {
          while (at < count && !IsPrinted(shape.GetPoint3D(0, at), listed[i], listed[i + 1])) ++at;
          EXPECT_LT(at, count) << "vertex " << i / stride << " (" << listed[i] << " " << listed[i + 1] << ") not in order";
          ++found;
        }
        EXPECT_GE(found, 2);
        const TGIS_Point3D first = shape.GetPoint3D(0, 0), last = shape.GetPoint3D(0, count - 1);
        // A multiline's list does not tell whether it is closed: the companions do.
        if (entity.Values.count("Closed")) {
          EXPECT_EQ(first.X == last.X && first.Y == last.Y, entity.Values.at("Closed") == "-1");
        }
        ++polylines;
      }
    }
  }
  EXPECT_EQ(polylines, 9);
  EXPECT_EQ(texts, 2);
}

// The multiline of the drawings with companions, as ezdxf reads it from the companion: closed
// (flags 3), scale 20, justification 0, two lines in its style, four vertices from its start;
// its style reference leads to the multiline style object, so its data was read in step.
TEST(DwgLayer, MultilinesReadWhatTheCompanionHolds) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const double vertices[4][2] = {{3467.902645866067, 1494.544556500557},
                                 {3975.226252728986, 1705.812677849884},
                                 {4186.611141609217, 1579.051826528455},
                                 {3763.841434098548, 1198.769165123332}};
  for (const char* name : {"example_r13", "example_r14", "example_2000", "example_2004"}) {
    SCOPED_TRACE(name);
    TDWG_Reader reader((DwgSampleFolder() / (std::string(name) + ".dwg")).string());
    reader.Read();
    const TDWG_Object* found = reader.FindObjectByHandle(0x75C);
    const auto* mline = dynamic_cast<const TDWG_MLine*>(found);
    ASSERT_NE(mline, nullptr);
    EXPECT_EQ(mline->openClosed, 3u);
    EXPECT_EQ(mline->scale, 20);
    EXPECT_EQ(mline->justification, 0);
    EXPECT_EQ(mline->linesInStyle, 2);
    ASSERT_EQ(mline->vertices.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(DwgCoordinatesClose(mline->vertices[i].x, vertices[i][0])) << i;
      EXPECT_TRUE(DwgCoordinatesClose(mline->vertices[i].y, vertices[i][1])) << i;
    }
    EXPECT_TRUE(DwgCoordinatesClose(mline->basePoint.x, vertices[0][0]));
    ASSERT_NE(mline->mlineStyle, nullptr);
    ASSERT_NE(mline->mlineStyle->obj, nullptr);
    EXPECT_EQ(mline->mlineStyle->obj->typeId, 73);
  }
}

// The two-line angular dimension of the drawings with companions reads the definition points
// ezdxf reads from the companion (10, 13, 14, 15, 16 and the text's middle 11), and its block.
TEST(DwgLayer, TwoLineAngularDimensionsReadWhatTheCompanionHolds) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const auto expect = [](const auto& _p, double _x, double _y, const char* _what) {
    EXPECT_TRUE(DwgCoordinatesClose(_p.x, _x) && DwgCoordinatesClose(_p.y, _y))
        << _what << " " << _p.x << " " << _p.y;
  };
  for (const char* name : {"example_r13", "example_r14", "example_2000", "example_2004"}) {
    SCOPED_TRACE(name);
    TDWG_Reader reader((DwgSampleFolder() / (std::string(name) + ".dwg")).string());
    reader.Read();
    const auto* dimension = dynamic_cast<const TDWG_DimensionAng2Ln*>(reader.FindObjectByHandle(0x43B));
    ASSERT_NE(dimension, nullptr);
    expect(dimension->_10_pt, 490.6216519543077, 4118.24274338716, "10");
    expect(dimension->_13_pt, 490.6216519543077, 4118.24274338716, "13");
    expect(dimension->_14_pt, -276.8548009664508, 4701.847034571434, "14");
    expect(dimension->_15_pt, 172.7442546208081, 3207.985617767696, "15");
    expect(dimension->_16_pt, 3.542714605046057, 4128.871501442696, "16");
    expect(dimension->text_midpt, 25.89303480087847, 3978.375989332019, "11");
    ASSERT_NE(dimension->block, nullptr);
    ASSERT_NE(dimension->block->obj, nullptr);
    EXPECT_EQ(dimension->block->obj->typeId, kDwgTypeBlockHeader);
  }
}

TEST(DwgLayer, GradientHatchesOpenWithTheirBoundaryRings) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const auto layer = OpenDrawing(DwgSampleFolder() / "2004" / "HatchG.dwg");
  // Two hatches: one bounded by arcs and lines, one by the four line segments of a rectangle
  // drawn as the light-weight polyline 0x28D beside it.
  int hatches = 0;
  for (const auto& shape : layer->Items()) {
    if (shape->ShapeType() != gisShapeTypePolygon) continue;
    ++hatches;
    EXPECT_FALSE(shape->IsDeleted());
    EXPECT_EQ(shape->GetNumParts(), 1);
    EXPECT_GE(shape->GetPartSize(0), 5);
  }
  EXPECT_EQ(hatches, 2);
  const std::vector<TGIS_Shape*> rectangle = ShapesOfHandle(*layer, 0x28D);
  const std::vector<TGIS_Shape*> hatch = ShapesOfHandle(*layer, 0x29F);
  ASSERT_EQ(rectangle.size(), 1u);
  ASSERT_EQ(hatch.size(), 1u);
  const auto corners = [](TGIS_Shape& _shape) {
    std::set<std::pair<double, double>> found;
    for (int i = 0; i < _shape.GetPartSize(0); ++i)
      found.emplace(_shape.GetPoint3D(0, i).X, _shape.GetPoint3D(0, i).Y);
    return found;
  };
  EXPECT_EQ(corners(*hatch[0]), corners(*rectangle[0]));
  EXPECT_EQ(corners(*hatch[0]).size(), 4u);
}



// The texts a drawing shows, sorted: texts, multi-line texts, the inserts' attribute values and
// the texts of the dimensions' blocks: the labels of the layer's shapes.
std::vector<std::string> ShownLabels(const TGIS_LayerVector& _layer, const char* _field) {
  std::vector<std::string> labels;
  for (const auto& shape : _layer.Items())
    if (std::string label = GisVarToStrOrEmpty(shape->GetField(_field)); !label.empty())
      labels.push_back(label);
  std::sort(labels.begin(), labels.end());
  return labels;
}

// A drawing and its DXF show the same texts: the attributes' values, and the tags of the
// attribute definitions standing in the drawing's space, but never the tags of the definitions
// inside an inserted block; the measurements the dimensions' blocks write.
TEST(DwgLayer, TextsAreTheSameAsInTheDxfOfTheDrawing) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  formats::RegisterVectorLayers();
  for (const char* name : {"example_2000", "example_2004"}) {
    SCOPED_TRACE(name);
    const auto dwg = OpenDrawing(DwgSampleFolder() / (std::string(name) + ".dwg"));
    std::unique_ptr<TGIS_LayerAbstract> dxf =
        GisCreateLayerOrRaise(name, (DwgSampleFolder() / (std::string(name) + ".dxf")).string());
    dxf->Open();
    const auto* companion = dynamic_cast<const TGIS_LayerVector*>(dxf.get());
    ASSERT_NE(companion, nullptr);
    const std::vector<std::string> shown = ShownLabels(*dwg, "DWG_LABEL");
    EXPECT_EQ(shown, ShownLabels(*companion, "DXF_LABEL"));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "108\u00b0"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "valoro de la teksto en bloko"), shown.end());
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& label) { return label.starts_with("Teksto"); }),
              1);
    // The definition of the block's attribute has the same tag as one in the space: the
    // drawing shows it once.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "ATRIBUTO"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "ETIKEDO"), 1);
  }
}

// The attribute definitions standing in the drawing's space are points labelled with their tags
// at their insertion points (where OGR places them), in the drawing and in its DXF alike; the
// definition of the same tag inside the inserted block "bloko" is not placed with it.
TEST(DwgLayer, AttributeDefinitionsOfTheSpaceShowTheirTagsAtTheirPoints) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  formats::RegisterVectorLayers();
  struct Definition {
    const char* Tag;
    std::uint32_t Handle;
    double X, Y;
  };
  const Definition definitions[] = {{"ATRIBUTO", 0x178, 0, 0},
                                    {"ETIKEDO", 0x185, 1190.160488594556, 4832.124366847817}};
  for (const char* file : {"example_2000.dwg", "example_2000.dxf", "example_2004.dwg",
                           "example_2004.dxf"}) {
    SCOPED_TRACE(file);
    const bool drawing = std::string(file).ends_with(".dwg");
    const char* labelField = drawing ? "DWG_LABEL" : "DXF_LABEL";
    std::unique_ptr<TGIS_LayerAbstract> opened =
        GisCreateLayerOrRaise(file, (DwgSampleFolder() / file).string());
    opened->Open();
    const auto* layer = dynamic_cast<const TGIS_LayerVector*>(opened.get());
    ASSERT_NE(layer, nullptr);
    for (const Definition& d : definitions) {
      SCOPED_TRACE(d.Tag);
      std::vector<TGIS_Shape*> labelled;
      for (const auto& shape : layer->Items())
        if (GisVarToStrOrEmpty(shape->GetField(labelField)) == d.Tag) labelled.push_back(shape.get());
      ASSERT_EQ(labelled.size(), 1u);
      TGIS_Shape& shape = *labelled[0];
      EXPECT_EQ(shape.ShapeType(), gisShapeTypePoint);
      EXPECT_EQ(shape.Params().Labels().Field(), labelField);
      const TGIS_Point3D at = shape.GetPoint3D(0, 0);
      EXPECT_TRUE(DwgCoordinatesClose(at.X, d.X) && DwgCoordinatesClose(at.Y, d.Y))
          << at.X << " " << at.Y;
      if (drawing)
        EXPECT_EQ(static_cast<std::uint32_t>(GisVarToDoubleOrZero(shape.GetField("DWG_HANDLE"))),
                  d.Handle);
      else
        EXPECT_EQ(std::stoul(GisVarToStrOrEmpty(shape.GetField("DXF_HANDLE")), nullptr, 16),
                  d.Handle);
    }
  }
}

// The classes section of an R2000 drawing whose locator gives an address one byte off (byte
// 0x23 changed) is found by its sentinel: the multileader, whose type is a class number, is read
// as from the intact file. With the sentinel itself damaged too the classes cannot be found: the
// drawing reads without its multileader and says so; a class's byte changed fails the section's
// check.
TEST(DwgLayer, ClassesAreFoundByTheirSentinelAndChecked) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  std::ifstream in(DwgSampleFolder() / "2000" / "Leader.dwg", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  const auto open = [](const std::vector<std::uint8_t>& _bytes) {
    TGIS_MemoryStream memory(_bytes);
    memory.Seek(0, TGIS_SeekOrigin::End);
    TGIS_BufferedStream stream(&memory);
    auto layer = std::make_unique<TGIS_LayerDWG>();
    layer->SetStream(&stream);
    layer->Open();
    std::vector<std::string> handles;
    for (const auto& shape : layer->Items())
      handles.push_back(GisVarToStrOrEmpty(shape->GetField("DWG_HANDLE")));
    return std::make_pair(handles, layer->ReadWarnings());
  };
  const auto [intact, none] = open(bytes);
  EXPECT_TRUE(none.empty());
  const std::uint32_t address =
      bytes[0x23] | bytes[0x24] << 8 | bytes[0x25] << 16 | std::uint32_t{bytes[0x26]} << 24;
  ++bytes[0x23];
  const auto [shifted, shiftedWarnings] = open(bytes);
  EXPECT_EQ(shifted, intact);
  EXPECT_TRUE(shiftedWarnings.empty());
  // A class's byte changed: the section fails its check.
  std::vector<std::uint8_t> changed = bytes;
  const std::uint32_t size = changed[address + 16] | changed[address + 17] << 8 |
                             changed[address + 18] << 16 |
                             std::uint32_t{changed[address + 19]} << 24;
  changed[address + 20 + size / 2] ^= 0x10;
  const auto [read, checkWarnings] = open(changed);
  ASSERT_EQ(checkWarnings.size(), 1u);
  EXPECT_NE(checkWarnings[0].find("classes section fails its check"), std::string::npos)
      << checkWarnings[0];
  bytes[address] ^= 0xFF;
  const auto [lost, warnings] = open(bytes);
  EXPECT_EQ(lost.size() + 1, intact.size());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("classes section cannot be found"), std::string::npos) << warnings[0];
}

}  // namespace
