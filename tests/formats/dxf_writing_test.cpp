// DXF writing: the exact frame of an empty drawing, the entities of points, texts, lines and
// polygons with their justification, colour and height, a drawing read and saved again keeping
// its content, and saves that fail half-way leaving the previous file as it was.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/dxf/layer_dxf.h"
#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "tests/formats/shp_test_support.h"
#include "tests/support/command_output.h"
#include "tests/support/shared_testdata.h"
#include "tests/vector/memory_layer.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

std::string bytesOf(const fs::path& _path) {
  const std::vector<std::uint8_t> bytes = shp_test::ReadBytes(_path);
  return std::string(bytes.begin(), bytes.end());
}

// The lines joined with CR LF, each ended by one.
std::string crlf(std::initializer_list<const char*> _lines) {
  std::string text;
  for (const char* line : _lines) text += std::string(line) + "\r\n";
  return text;
}

std::size_t countOf(const std::string& _text, const std::string& _part) {
  std::size_t n = 0;
  for (std::size_t at = _text.find(_part); at != std::string::npos;
       at = _text.find(_part, at + 1))
    ++n;
  return n;
}

std::unique_ptr<TGIS_LayerDXF> openDxf(const fs::path& _path) {
  auto layer = std::make_unique<TGIS_LayerDXF>();
  layer->SetPath(_path.string());
  layer->Open();
  return layer;
}

// Exports the layer into a new drawing and gives its text.
std::string exported(TGIS_LayerVector& _source, const fs::path& _path) {
  TGIS_LayerDXF target;
  target.SetPath(_path.string());
  target.ImportLayer(&_source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  return bytesOf(_path);
}

// The entities a written file holds, as the two outside readers count them.
std::size_t entitiesWritten(const std::string& _text) {
  return countOf(_text, "  0\r\nPOINT\r\n") + countOf(_text, "0\r\nTEXT\r\n") +
         countOf(_text, "  0\r\nPOLYLINE\r\n");
}

bool haveOgr() {
  static const bool present = std::system("ogrinfo --version >/dev/null 2>&1") == 0;
  return present;
}
// Debian's python, whose ezdxf the dependency script installs.
bool haveEzdxf() {
  static const bool present =
      std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
  return present;
}

// Both outside readers read the file to the entities written.
void expectOutsideReadersAgree(const fs::path& _path) {
  const std::size_t written = entitiesWritten(bytesOf(_path));
  if (haveEzdxf()) {
    const std::string count = test_support::CommandOutput(
        "/usr/bin/python3 -c 'import ezdxf,sys; print(len(ezdxf.readfile(sys.argv[1]).modelspace()))' '" +
        _path.string() + "' 2>&1");
    EXPECT_EQ(count, std::to_string(written) + "\n") << _path;
  }
  if (haveOgr()) {
    const std::string info =
        test_support::CommandOutput("ogrinfo -ro -al -so '" + _path.string() + "' 2>&1");
    EXPECT_NE(info.find("Feature Count: " + std::to_string(written) + "\n"), std::string::npos)
        << info;
    EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
  }
}

class BusyViewer : public TGIS_Viewer {
 public:
  BusyViewer() { SetWindowClientSize({100, 100}); }
  void Update() override {}
};

TEST(DxfWriting, AnEmptyDrawingIsExactlyTheFrame) {
  const fs::path dir = shp_test::ScratchDir("dxf_build");
  TGIS_LayerDXF layer;
  layer.Build((dir / "new.dxf").string(), {0, -2.5, 10, 20}, gisShapeTypeUnknown,
              gisDimensionXY);
  EXPECT_EQ(bytesOf(dir / "new.dxf"),
            crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9",
                  "$DWGCODEPAGE", "  3", "ANSI_1252", "  9", "$EXTMIN", " 10", "0", " 20", "-2.5",
                  "  9", "$EXTMAX", " 10", "10", " 20", "20", "  0", "ENDSEC", "  0", "SECTION",
                  "   2", "TABLES", "  0", "TABLE", "   2", "APPID", " 70", "     1", "  0",
                  "APPID", "  2", "ADE", " 70", "    64", "  0", "ENDTAB", "  0", "ENDSEC",
                  "  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}));
  expectOutsideReadersAgree(dir / "new.dxf");

  // A second Build on the same path refuses and leaves the file alone.
  const std::string before = bytesOf(dir / "new.dxf");
  TGIS_LayerDXF again;
  try {
    again.Build((dir / "new.dxf").string(), {0, 0, 1, 1}, gisShapeTypeUnknown, gisDimensionXY);
    ADD_FAILURE() << "Build over an existing drawing";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("0033 File", 0), 0u) << e.what();
  }
  EXPECT_EQ(bytesOf(dir / "new.dxf"), before);
}

TEST(DxfWriting, APolygonOfTwoPartsGivesTwoClosedPolylines) {
  const fs::path dir = shp_test::ScratchDir("dxf_polygon");
  MemoryLayer source;
  source.SetName("parcels");
  TGIS_Shape* polygon = AddPath(source, gisShapeTypePolygon, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
  polygon->Lock(gisLockProjection);
  polygon->AddPart();
  for (const TGIS_Point& p : {TGIS_Point{10, 10}, {12, 10}, {12, 12}, {10, 10}})
    polygon->AddPoint(p);
  polygon->Unlock();
  AddPath(source, gisShapeTypeArc, {{0, 0}, {5, 5}});

  const std::string text = exported(source, dir / "out.dxf");
  EXPECT_EQ(countOf(text, "  0\r\nPOLYLINE\r\n  8\r\nparcels\r\n"), 3u);
  EXPECT_EQ(countOf(text, " 70\r\n     1\r\n"), 2u + 1u);  // two closed rings, the APPID table
  EXPECT_EQ(countOf(text, "  0\r\nVERTEX\r\n"), 10u);
  EXPECT_EQ(countOf(text, "  0\r\nSEQEND\r\n"), 3u);
  expectOutsideReadersAgree(dir / "out.dxf");

  const auto back = openDxf(dir / "out.dxf");
  std::map<TGIS_ShapeType, int> kinds;
  for (const auto& shape : back->Items()) ++kinds[shape->ShapeType()];
  EXPECT_EQ(kinds[gisShapeTypePolygon], 2);
  EXPECT_EQ(kinds[gisShapeTypeArc], 1);
}

TEST(DxfWriting, TextsCarryJustificationHeightAndColour) {
  struct Case {
    TGIS_LabelPositions Position;
    const char* Justification;
    bool AlignmentPoint;
  };
  const std::vector<Case> cases{
      {TGIS_LabelPositions{gisLabelPositionMiddleCenter}, "72\r\n1\r\n73\r\n0\r\n", true},
      {TGIS_LabelPositions{gisLabelPositionUpRight}, "72\r\n0\r\n73\r\n1\r\n", true},
      {TGIS_LabelPositions{}, "72\r\n2\r\n73\r\n0\r\n", true},
      {TGIS_LabelPositions{gisLabelPositionMiddleRight}, "72\r\n0\r\n73\r\n0\r\n", false},
      {TGIS_LabelPositions{gisLabelPositionDownLeft, gisLabelPositionUpCenter},
       "72\r\n1\r\n73\r\n1\r\n", true},
  };
  const fs::path dir = shp_test::ScratchDir("dxf_text");
  for (const Case& c : cases) {
    MemoryLayer source;
    source.AddField("DXF_LABEL", gisFieldTypeString, 40, 0);
    source.AddField("DXF_LABEL_HEIGHT", gisFieldTypeNumber, 5, 0);
    source.AddField("DXF_COLOR", gisFieldTypeNumber, 5, 0);
    TGIS_Shape* point = AddPoint(source, 3, 4);
    point->SetField("DXF_LABEL", TGIS_Variant(std::string("two\r\nlines")));
    point->SetField("DXF_LABEL_HEIGHT", TGIS_Variant(0));
    point->SetField("DXF_COLOR", TGIS_Variant(5));
    point->Params().Labels().SetPosition(c.Position);
    const std::string text = exported(source, dir / "out.dxf");
    SCOPED_TRACE(c.Justification);
    EXPECT_NE(text.find("0\r\nTEXT\r\n1\r\ntwo  lines\r\n40\r\n0.5\r\n50\r\n0\r\n" +
                        std::string(c.Justification) + " 10\r\n3\r\n 20\r\n4\r\n 30\r\n0\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(" 11\r\n3\r\n 21\r\n4\r\n 31\r\n0\r\n") != std::string::npos,
              c.AlignmentPoint);
    EXPECT_NE(text.find(" 62\r\n5\r\n"), std::string::npos);
    // The texts differ only in two numbers: one file for the outside readers is enough.
    if (&c == &cases.front()) expectOutsideReadersAgree(dir / "out.dxf");
  }
}

TEST(DxfWriting, ColourFallsToTheNearestPaletteEntryAndValuesStayOnTheirLines) {
  const fs::path dir = shp_test::ScratchDir("dxf_colour");
  MemoryLayer source;
  source.SetName("roads");
  source.AddField("NOTE", gisFieldTypeString, 40, 0);
  TGIS_Shape* line = AddPath(source, gisShapeTypeArc, {{0, 0}, {1, 1}});
  line->Params().Line().SetColor(GisMakeRGBColor(255, 0, 0));
  line->SetField("NOTE", TGIS_Variant(std::string("a=b\n  0\nEOF")));
  const std::string text = exported(source, dir / "out.dxf");
  EXPECT_NE(text.find("  8\r\nroads\r\n 62\r\n1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1000\r\nNOTE=a=b   0 EOF\r\n"), std::string::npos) << text;
  expectOutsideReadersAgree(dir / "out.dxf");

  const auto back = openDxf(dir / "out.dxf");
  ASSERT_EQ(back->Items().size(), 1u);
  EXPECT_EQ(GisVarToStrOrEmpty(back->Items()[0]->GetField("NOTE")), "a=b   0 EOF");
}

// What a drawing shows of its shapes: kind, drawing layer, colour, label and the other fields.
// Handles, entity names, line weights and elevations are not written (the drawing is a minimal
// one; vertices keep their own heights).
std::multiset<std::string> contentOf(TGIS_LayerDXF& _layer) {
  std::multiset<std::string> content;
  for (const auto& shape : _layer.Items()) {
    std::string line = std::to_string(shape->ShapeType());
    for (const auto& field : _layer.Fields())
      if (field->NewName() != "DXF_HANDLE" && field->NewName() != "DXF_TYPE" &&
          field->NewName() != "DXF_WEIGHT" && field->NewName() != "DXF_ELEVATION")
        line += "|" + field->NewName() + "=" + GisVarToStrOrEmpty(shape->GetField(field->NewName()));
    // Every part is a polyline of its own.
    for (int part = 0; part < std::max(1, shape->GetNumParts()); ++part) content.insert(line);
  }
  return content;
}

// The shapes one side has and the other lacks.
void expectSameContent(const std::multiset<std::string>& _now,
                       const std::multiset<std::string>& _before) {
  std::vector<std::string> gained, lost;
  std::set_difference(_now.begin(), _now.end(), _before.begin(), _before.end(),
                      std::back_inserter(gained));
  std::set_difference(_before.begin(), _before.end(), _now.begin(), _now.end(),
                      std::back_inserter(lost));
  for (const std::string& line : gained) ADD_FAILURE() << "gained " << line;
  for (const std::string& line : lost) ADD_FAILURE() << "lost " << line;
}

TEST(DxfWriting, ADrawingSavedInPlaceKeepsItsContentAndItsBackup) {
  const fs::path samples = SharedTestDataFolder("cad");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/cad");
  const fs::path dir = shp_test::ScratchDir("dxf_resave");
  fs::copy_file(samples / "example_2000.dxf", dir / "example_2000.dxf");
  fs::permissions(dir / "example_2000.dxf", fs::perms::owner_write, fs::perm_options::add);
  const std::string original = bytesOf(dir / "example_2000.dxf");

  auto layer = openDxf(dir / "example_2000.dxf");
  const std::multiset<std::string> before = contentOf(*layer);
  ASSERT_FALSE(before.empty());
  layer->ImportLayer(layer.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  EXPECT_TRUE(bytesOf(dir / "example_2000.~dxf") == original);
  expectSameContent(contentOf(*layer), before);
  expectOutsideReadersAgree(dir / "example_2000.dxf");

  // A write failing half-way leaves the saved file as it is.
  const std::string saved = bytesOf(dir / "example_2000.dxf");
  foundation::SetFileSaveWriteFault([](const std::string&, std::int64_t _position) {
    return _position > 200 ? ENOSPC : 0;
  });
  EXPECT_THROW(
      layer->ImportLayer(layer.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false),
      EGIS_Exception);
  foundation::SetFileSaveWriteFault(nullptr);
  EXPECT_TRUE(bytesOf(dir / "example_2000.dxf") == saved);
  expectSameContent(contentOf(*layer), before);

  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("~tmp"), std::string::npos) << entry.path();

  // An abort through the viewer's busy handler.
  {
    BusyViewer viewer;
    auto* shown = static_cast<TGIS_LayerDXF*>(viewer.Add(openDxf(dir / "example_2000.dxf")));
    int reports = 0;
    viewer.OnBusy = [&](void*, std::int32_t _pos, std::int32_t, bool& _abort) {
      if (_pos > 0) _abort = ++reports == 1;
    };
    shown->ImportLayer(shown, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    // Reading the drawing again reports its progress too.
    EXPECT_GE(reports, 1);
    expectSameContent(contentOf(*shown), before);
  }
  EXPECT_TRUE(bytesOf(dir / "example_2000.dxf") == saved);

  // A process killed between writing and renaming.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    foundation::SetFileSaveWriteFault([](const std::string&, std::int64_t _position) {
      if (_position > 200) ::_exit(0);
      return 0;
    });
    layer->ImportLayer(layer.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(bytesOf(dir / "example_2000.dxf") == saved);
  // Every save that starts takes the present file as the backup, the failed ones too.
  EXPECT_TRUE(bytesOf(dir / "example_2000.~dxf") == saved);
}


// The fields a drawing's extended data give its shapes survive saving it in place, though its
// shapes belong to the sub-layers of the drawing's layers.
TEST(DxfWriting, ExtendedFieldsSurviveASaveInPlace) {
  const fs::path dir = shp_test::ScratchDir("dxf_resave_fields");
  const fs::path path = dir / "fields.dxf";
  std::ofstream(path, std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nMarks\n10\n1\n20\n2\n1001\nADE\n1000\n"
         "NOTE=buoy\n0\nLWPOLYLINE\n8\nWalls\n10\n0\n20\n0\n10\n4\n20\n0\n1001\nADE\n"
         "1000\nNOTE=quay\n0\nENDSEC\n0\nEOF\n";
  auto layer = openDxf(path);
  layer->ImportLayer(layer.get(), GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  ASSERT_EQ(layer->Items().size(), 2u);
  EXPECT_EQ(GisVarToStrOrEmpty(layer->Items()[0]->GetField("NOTE")), "buoy");
  EXPECT_EQ(GisVarToStrOrEmpty(layer->Items()[1]->GetField("NOTE")), "quay");
  EXPECT_EQ(GisVarToStrOrEmpty(layer->Items()[1]->GetField("DXF_LAYER")), "Walls");
}

// Shapes merged into a drawing are edits like any other: the viewer's save writes them, a lookup
// between the merge and the save reads nothing again over them, and OGR reads the saved drawing
// with the merged shapes beside its own.
TEST(DxfWriting, MergedShapesAreSavedWithTheDrawing) {
  const fs::path dir = shp_test::ScratchDir("dxf_merge");
  const fs::path path = dir / "drawing.dxf";
  MemoryLayer own;
  AddPath(own, gisShapeTypeArc, {{0, 0}, {10, 0}});
  exported(own, path);
  MemoryLayer more;
  AddPath(more, gisShapeTypeArc, {{-5, 5}, {10.5, 5}, {10.5, 8}});
  AddPoint(more, 3, -4);

  BusyViewer viewer;
  auto* layer = static_cast<TGIS_LayerDXF*>(viewer.Add(openDxf(path)));
  layer->MergeLayer(&more, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
  EXPECT_TRUE(layer->MustSave());
  ASSERT_NE(layer->Locate({3, -4}, 0.1), nullptr);
  EXPECT_EQ(contentOf(*layer).size(), 3u);
  viewer.SaveAll();
  EXPECT_FALSE(layer->MustSave());
  EXPECT_EQ(contentOf(*layer).size(), 3u);

  expectOutsideReadersAgree(path);
  if (!haveOgr()) GTEST_SKIP() << "ogrinfo is not installed";
  const std::string all = test_support::CommandOutput("ogrinfo -ro -q -al -geom=ISO_WKT '" +
                                                      path.string() + "' 2>&1");
  for (const char* wkt : {"LINESTRING Z (0 0 0,10 0 0)", "LINESTRING Z (-5 5 0,10.5 5.0 0,10.5 8.0 0)",
                          "POINT Z (3 -4 0)"})
    EXPECT_NE(all.find(std::string("  ") + wkt + "\n"), std::string::npos) << wkt << "\n" << all;
}

}  // namespace
