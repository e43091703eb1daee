// Each sample drawing with a companion DXF of the same drawing against our DXF layer's reading
// of the companion: the model-space polylines (light-weight, 2D and 3D; bulge arcs sampled alike
// by both layers) part by part and point by point, and the texts and the attributes of inserts
// by their point and label, as are the attribute definitions standing in the model space.
// Polygon and polyface meshes are left to the comparison with OGR's reading (their DXF form is
// edges, ours a multipatch).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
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

// A polyline flag of the companion's POLYLINE: a polygon or polyface mesh.
constexpr int kMeshFlags = 16 | 64;

const std::set<std::string> kPolylines = {"LWPOLYLINE", "POLYLINE"};
const std::set<std::string> kTexts = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF"};

// The handles of the model-space entities of a DXF file that are polylines (meshes left out) or
// texts.
std::set<std::uint32_t> ComparedHandles(const fs::path& _path) {
  std::set<std::uint32_t> handles;
  std::string section, kind, previous;
  std::uint32_t handle = 0;
  bool modelSpace = true;
  int flags = 0;
  const auto entityEnds = [&] {
    if (section == "ENTITIES" && handle != 0 && modelSpace &&
        ((kPolylines.count(kind) && !(kind == "POLYLINE" && (flags & kMeshFlags))) ||
         kTexts.count(kind)))
      handles.insert(handle);
  };
  ForEachDxfGroup(_path, [&](const std::string& code, const std::string& value) {
    if (code == "0") {
      entityEnds();
      kind = value;
      handle = 0;
      flags = 0;
      modelSpace = true;
    } else if (code == "2" && previous == "SECTION") {
      section = value;
    } else if (code == "5" && !value.empty()) {
      handle = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    } else if (code == "67") {
      modelSpace = std::atoi(value.c_str()) == 0;
    } else if (code == "70" && flags == 0) {
      flags = std::atoi(value.c_str());
    }
    previous = value;
  });
  return handles;
}

bool Same(const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
  return DwgCoordinatesClose(_a.X, _b.X) && DwgCoordinatesClose(_a.Y, _b.Y) &&
         DwgCoordinatesClose(_a.Z, _b.Z);
}

// The parts of a shape, each without repeats of the point before (the two layers repeat the ends
// of bulge arcs differently).
std::vector<std::vector<TGIS_Point3D>> PartsOf(TGIS_Shape& _shape) {
  std::vector<std::vector<TGIS_Point3D>> parts;
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    std::vector<TGIS_Point3D> points;
    for (int i = 0; i < _shape.GetPartSize(part); ++i) {
      const TGIS_Point3D p = _shape.GetPoint3D(part, i);
      if (points.empty() || !Same(points.back(), p)) points.push_back(p);
    }
    parts.push_back(std::move(points));
  }
  return parts;
}

struct Read {
  std::vector<std::vector<TGIS_Point3D>> parts;
  std::string label;
};

TEST(DwgCompanions, PolylinesAndTextsAgreeWithOurReadingOfTheCompanionDxf) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  int drawings = 0;
  std::map<std::string, int> compared;
  for (const auto& [dwg, dxf] : DwgCompanionPairs()) {
    SCOPED_TRACE(dwg.string());
    ++drawings;
    const std::set<std::uint32_t> handles = ComparedHandles(dxf);

    TGIS_LayerDWG ours;
    ours.SetPath(dwg.string());
    ours.Open();
    std::map<std::uint32_t, Read> mine;
    for (const auto& shape : ours.Items()) {
      const auto handle =
          static_cast<std::uint32_t>(GisVarToDoubleOrZero(shape->GetField("DWG_HANDLE")));
      if (handles.count(handle))
        mine[handle] = {PartsOf(*shape), GisVarToStrOrEmpty(shape->GetField("DWG_LABEL"))};
    }

    TGIS_LayerDXF theirs;
    theirs.SetPath(dxf.string());
    theirs.Open();
    std::size_t missing = 0;
    for (const auto& shape : theirs.Items()) {
      const std::string text = GisVarToStrOrEmpty(shape->GetField("DXF_HANDLE"));
      if (text.empty()) continue;
      const auto handle = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
      if (!handles.count(handle)) continue;
      const std::string kind = GisVarToStrOrEmpty(shape->GetField("DXF_TYPE"));
      const auto found = mine.find(handle);
      if (found == mine.end()) {
        ++missing;
        continue;
      }
      SCOPED_TRACE(kind + " " + text);
      const Read& r = found->second;
      const auto parts = PartsOf(*shape);
      ++compared[kind];
      EXPECT_EQ(r.parts.size(), parts.size());
      for (std::size_t p = 0; p < std::min(parts.size(), r.parts.size()); ++p) {
        EXPECT_EQ(r.parts[p].size(), parts[p].size()) << "part " << p;
        if (r.parts[p].size() != parts[p].size()) continue;
        for (std::size_t i = 0; i < parts[p].size(); ++i) {
          EXPECT_TRUE(Same(r.parts[p][i], parts[p][i]))
              << "point " << i << ": " << r.parts[p][i].X << " " << r.parts[p][i].Y << " vs "
              << parts[p][i].X << " " << parts[p][i].Y;
        }
      }
      if (kTexts.count(kind)) {
        EXPECT_EQ(r.label, GisVarToStrOrEmpty(shape->GetField("DXF_LABEL")));
      }
    }
    EXPECT_EQ(missing, 0u);
  }
  EXPECT_GE(drawings, 15);
  for (const auto& [kind, least] : std::map<std::string, int>{
           {"LWPOLYLINE", 43}, {"POLYLINE", 16}, {"TEXT", 11}, {"MTEXT", 7}, {"ATTRIB", 10},
           {"ATTDEF", 10}})
    EXPECT_GE(compared[kind], least) << kind;
}

}  // namespace
