// Each sample drawing with a companion DXF of the same drawing against our DXF layer's reading
// of the companion: per drawing layer, the model-space lines, points, circles, arcs and multilines
// (blocks placed by inserts and dimensions) with their handles, layers, end points and numbers of
// points; hidden shapes exactly on the layers the companion's LAYER table hides. (Ellipses and
// splines our DXF layer samples its own way: their ends are compared with OGR's reading by the
// layerdump_dwg test.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/vector/dwg/layer_dwg.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/formats/dwg_sample_files.h"

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kKinds = {"LINE", "POINT", "CIRCLE", "ARC", "MLINE"};

// The entity kind of every handle of a DXF file, the layers its LAYER table hides (frozen or
// switched off), and the layer of the DIMENSION that draws each entity of a dimension's block: the
// drawing's reader puts a block's entities on the layer of the entity that places the block, our
// DXF layer only those on layer "0".
struct Companion {
  std::map<std::uint32_t, std::string> kinds;
  std::set<std::string> hiddenLayers;
  std::map<std::uint32_t, std::string> dimensionLayers;
};

Companion ReadCompanion(const fs::path& _path) {
  Companion c;
  std::string kind, block;
  std::map<std::string, std::string> groups;
  std::map<std::string, std::vector<std::uint32_t>> blockEntities;
  std::map<std::string, std::string> dimensionLayerOfBlock;
  const auto recordEnds = [&] {
    if (kind == "LAYER" && groups.count("2") &&
        ((std::atoi(groups["70"].c_str()) & 1) || std::atoi(groups["62"].c_str()) < 0))
      c.hiddenLayers.insert(groups["2"]);
    if (kind == "BLOCK") block = groups["2"];
    else if (kind == "ENDBLK") block.clear();
    else if (!block.empty() && groups.count("5"))
      blockEntities[block].push_back(std::stoul(groups["5"], nullptr, 16));
    if (kind == "DIMENSION" && block.empty()) dimensionLayerOfBlock[groups["2"]] = groups["8"];
  };
  ForEachDxfGroup(_path, [&](const std::string& code, const std::string& value) {
    if (code == "0") {
      recordEnds();
      kind = value;
      groups.clear();
    } else {
      groups.emplace(code, value);
      if (code == "5" && !value.empty()) c.kinds.emplace(std::stoul(value, nullptr, 16), kind);
    }
  });
  for (const auto& [name, layer] : dimensionLayerOfBlock)
    for (const std::uint32_t handle : blockEntities[name]) c.dimensionLayers[handle] = layer;
  return c;
}

struct Feature {
  std::uint32_t handle;
  std::string layer;
  TGIS_Point3D first, last;
  int points;
  bool operator<(const Feature& _o) const {
    return std::tie(handle, layer, first.X, first.Y) < std::tie(_o.handle, _o.layer, _o.first.X, _o.first.Y);
  }
};

bool Same(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return DwgCoordinatesClose(_a.X, _b.X) && DwgCoordinatesClose(_a.Y, _b.Y);
}

Feature FeatureOf(TGIS_Shape& _shape, std::uint32_t _handle, const std::string& _layer) {
  const int last = _shape.GetPartSize(0) - 1;
  return {_handle, _layer, _shape.GetPoint3D(0, 0), _shape.GetPoint3D(0, std::max(last, 0)),
          last + 1};
}

// Differences that come from the companions being later saves: R13 kept hatches as anonymous
// blocks of lines inserted into the drawing, which the later save wrote again with new handles,
// so our lines of those blocks have handles the companion does not know (its own lines of them
// are counted against ours).
const std::map<std::string, const char*> kLaterSaveDifferences = {
    {"example_r13.dwg", "hatch lines of R13 anonymous blocks, under new handles in the companion"},
};
// The table and the multileader of these drawings are objects of classes the releases do not
// know (proxies, which build nothing); the later save wrote them as inserts of anonymous blocks,
// whose lines our DXF layer places: that many more shapes in the companion.
const std::map<std::string, std::size_t> kLaterSaveInsertedLines = {
    {"example_r13.dwg", 40},
    {"example_r14.dwg", 40},
};

TEST(DwgCompanions, ModelSpaceShapesAgreeWithOurReadingOfTheCompanionDxf) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  int drawings = 0, compared = 0;
  for (const auto& [dwg, dxf] : DwgCompanionPairs()) {
    SCOPED_TRACE(dwg.string());
    ++drawings;
    const Companion companion = ReadCompanion(dxf);

    TGIS_LayerDWG ours;
    ours.SetPath(dwg.string());
    ours.Open();
    std::vector<Feature> mine;
    int withoutHandle = 0;
    for (const auto& shape : ours.Items()) {
      if (shape->IsDeleted()) continue;
      const auto handle = static_cast<std::uint32_t>(GisVarToDoubleOrZero(shape->GetField("DWG_HANDLE")));
      const auto kind = companion.kinds.find(handle);
      if (kind == companion.kinds.end()) {
        ++withoutHandle;
        continue;
      }
      if (!kKinds.count(kind->second)) continue;
      const std::string layer = GisVarToStrOrEmpty(shape->GetField("DWG_LAYER"));
      EXPECT_EQ(shape->IsHidden(), companion.hiddenLayers.count(layer) != 0) << handle << " " << layer;
      if (!shape->IsHidden()) mine.push_back(FeatureOf(*shape, handle, layer));
    }
    if (withoutHandle > 0) {
      EXPECT_TRUE(kLaterSaveDifferences.count(dwg.filename().string())) << withoutHandle << " shapes";
    }

    TGIS_LayerDXF theirs;
    theirs.SetPath(dxf.string());
    theirs.Open();
    std::vector<Feature> read;
    for (const auto& shape : theirs.Items()) {
      const std::string kind = GisVarToStrOrEmpty(shape->GetField("DXF_TYPE"));
      const std::string handle = GisVarToStrOrEmpty(shape->GetField("DXF_HANDLE"));
      if (!kKinds.count(kind) || handle.empty()) continue;
      const auto number = static_cast<std::uint32_t>(std::stoul(handle, nullptr, 16));
      const auto placed = companion.dimensionLayers.find(number);
      read.push_back(FeatureOf(*shape, number,
                               placed != companion.dimensionLayers.end()
                                   ? placed->second
                                   : GisVarToStrOrEmpty(shape->GetField("DXF_LAYER"))));
    }
    const auto inserted = kLaterSaveInsertedLines.find(dwg.filename().string());
    ASSERT_EQ(mine.size() + static_cast<std::size_t>(withoutHandle) +
                  (inserted == kLaterSaveInsertedLines.end() ? 0 : inserted->second),
              read.size());
    // Every one of ours matches one of theirs of the same handle, layer and number of points, end
    // points equal in either order (curves are sampled alike, lines and points exactly).
    std::vector<bool> used(read.size(), false);
    for (const Feature& f : mine) {
      bool matched = false;
      for (std::size_t i = 0; i < read.size() && !matched; ++i) {
        const Feature& g = read[i];
        if (used[i] || g.handle != f.handle || g.layer != f.layer || g.points != f.points) continue;
        if ((Same(f.first, g.first) && Same(f.last, g.last)) ||
            (Same(f.first, g.last) && Same(f.last, g.first)))
          used[i] = matched = true;
      }
      EXPECT_TRUE(matched) << f.handle << " on " << f.layer << " at " << f.first.X << " " << f.first.Y;
      ++compared;
    }
  }
  EXPECT_GE(drawings, 15);
  EXPECT_GE(compared, 80);
}

}  // namespace
