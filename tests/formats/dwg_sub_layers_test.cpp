// A drawing's layers are the DWG layer's sub-layers, as a DXF drawing's are: one per layer of its
// table, in the table's order and switched off where the drawing has the layer off or frozen (as
// ezdxf reads the table of the drawing's companion DXF), each with the shapes of its layer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/vector/dwg/layer_dwg.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/support/command_output.h"
#include "vector/sub_layer_vector.h"

namespace {

namespace fs = std::filesystem;

// Each sub-layer as "name on" or "name off", in order.
std::vector<std::string> SubLayerRows(const TGIS_LayerDWG& _layer) {
  std::vector<std::string> rows;
  if (_layer.SubLayers())
    for (const auto& sub : *_layer.SubLayers())
      rows.push_back(sub->Name() + (sub->Active() ? " on" : " off"));
  return rows;
}

bool HaveEzdxf() {
  static const bool present =
      std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
  return present;
}

// The LAYER table of a DXF file as ezdxf reads it, in the same rows.
std::vector<std::string> EzdxfLayerRows(const fs::path& _dxf) {
  const std::string out = test_support::CommandOutput(
      "/usr/bin/python3 -c 'import ezdxf,sys\n"
      "for l in ezdxf.readfile(sys.argv[1]).layers:\n"
      "  print(l.dxf.name + (\" on\" if l.is_on() and not l.is_frozen() else \" off\"))' '" +
      _dxf.string() + "' 2>&1");
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

// Companions saved later by a program that adds the "Defpoints" layer to every drawing: no byte of
// the R14 and 2000 drawings among them names it, at any bit position of their object data.
const std::set<std::string> kCompanionAddsDefpoints = {
    "2000/Leader.dwg",  "2000/PolyLine3D.dwg", "2004/Constraints.dwg", "2004/Leader.dwg",
    "2004/Surface.dwg", "2004/Underlay.dwg",   "2004/material.dwg",    "r14/Leader.dwg",
    "sample_2000.dwg",
};

TEST(DwgSubLayers, AreTheLayersOfTheDrawingsTableAsEzdxfReadsTheCompanion) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  if (!HaveEzdxf()) GTEST_SKIP() << "ezdxf is not installed";
  const auto pairs = DwgCompanionPairs();
  ASSERT_FALSE(pairs.empty());
  for (const auto& [dwg, dxf] : pairs) {
    const std::string name = fs::relative(dwg, DwgSampleFolder()).string();
    SCOPED_TRACE(name);
    const auto layer = OpenDrawing(dwg);
    std::vector<std::string> expected = EzdxfLayerRows(dxf);
    if (kCompanionAddsDefpoints.count(name)) std::erase(expected, "Defpoints on");
    EXPECT_EQ(SubLayerRows(*layer), expected);
    // Each shape on a layer points at that layer's sub-layer, one of the layer's own.
    for (const auto& shape : layer->Items()) {
      const auto* sub = dynamic_cast<const TGIS_SubLayerVector*>(shape->Layer());
      ASSERT_NE(sub, nullptr) << GisVarToStrOrEmpty(shape->GetField("DWG_HANDLE"));
      EXPECT_EQ(sub->ParentLayer(), layer.get());
      EXPECT_EQ(sub->Name(), GisVarToStrOrEmpty(shape->GetField("DWG_LAYER")));
    }
  }
}

// Switching a sub-layer off leaves its shapes out of the layer's walks, the others' in; a Rebuild
// for another layout keeps the sub-layers and their switches.
TEST(DwgSubLayers, ASubLayerSwitchedOffHidesItsShapesThroughARebuild) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const auto layer = OpenDrawing(DwgSampleFolder() / "example_2000.dwg");
  const auto walked = [&] {
    std::map<std::string, int> counts;
    for (layer->CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
         !layer->CursorEof(0); layer->CursorNext(0))
      ++counts[GisVarToStrOrEmpty(layer->CursorShape(0)->GetField("DWG_LAYER"))];
    return counts;
  };
  std::map<std::string, int> all = walked();
  ASSERT_GT(all["Tavolo 2"], 0);
  ASSERT_GT(all["0"], 0);
  ASSERT_NE(layer->SubLayers(), nullptr);
  TGIS_LayerAbstract* table2 = nullptr;
  for (const auto& sub : *layer->SubLayers())
    if (sub->Name() == "Tavolo 2") table2 = sub.get();
  ASSERT_NE(table2, nullptr);
  table2->SetActive(false);
  std::map<std::string, int> shown = walked();
  all.erase("Tavolo 2");
  EXPECT_EQ(shown, all);

  const std::vector<std::string> rows = SubLayerRows(*layer);
  layer->Rebuild();
  EXPECT_EQ(SubLayerRows(*layer), rows);
  EXPECT_EQ(walked(), all);
}

}  // namespace
