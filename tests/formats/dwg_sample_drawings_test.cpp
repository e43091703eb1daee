#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_reader.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/support/c_numeric_locale.h"

namespace {

namespace fs = std::filesystem;

// What a companion DXF says about its drawing: header values by name (the group values in order)
// and the record names of its CLASSES section.
struct DxfFacts {
  std::map<std::string, std::vector<std::string>> header;
  std::vector<std::string> classes;
};

DxfFacts ReadDxfFacts(const fs::path& _path) {
  DxfFacts facts;
  std::string section, variable;
  bool expectSectionName = false;
  ForEachDxfGroup(_path, [&](const std::string& codeText, const std::string& value) {
    const int code = std::atoi(codeText.c_str());
    if (code == 0) {
      variable.clear();
      if (value == "SECTION") expectSectionName = true;
      if (value == "ENDSEC") section.clear();
      return;
    }
    if (code == 2 && expectSectionName) {
      section = value;
      expectSectionName = false;
      return;
    }
    if (section == "HEADER") {
      if (code == 9)
        variable = value;
      else if (!variable.empty())
        facts.header[variable].push_back(value);
    } else if (section == "CLASSES" && code == 1) {
      facts.classes.push_back(value);
    }
  });
  return facts;
}

std::vector<fs::path> SampleDrawings() {
  std::vector<fs::path> drawings;
  const fs::path folder = DwgSampleFolder();
  if (folder.empty()) return drawings;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".dwg") drawings.push_back(entry.path());
  std::sort(drawings.begin(), drawings.end());
  return drawings;
}

void ExpectNearRelative(double _actual, const std::string& _expected, const std::string& _what) {
  const test_support::CNumericLocale cNumbers;
  const double expected = std::strtod(_expected.c_str(), nullptr);
  EXPECT_NEAR(_actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << _what;
}

TEST(DwgSampleDrawings, EveryDrawingReadsWithItsObjectsInsideTheObjectData) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  const std::vector<fs::path> drawings = SampleDrawings();
  ASSERT_GE(drawings.size(), 40u);
  for (const fs::path& path : drawings) {
    SCOPED_TRACE(path.string());
    TDWG_Reader reader(path.string());
    ASSERT_NO_THROW(reader.Read());
    ASSERT_NE(reader.dwgHdr, nullptr);
    EXPECT_FALSE(reader.dwgClasses.empty());
    ASSERT_FALSE(reader.dwgObjectLocations.empty());
    const TDWG_Bits* objects = reader.ObjectData();
    ASSERT_NE(objects, nullptr);
    // Each location starts an object: its size (an MS) ends inside the data, and its own handle
    // (after the type and, from 2000 on, the data size in bits) is an absolute handle below the
    // header's HANDSEED, used by no other object.
    const std::uint32_t handseed = reader.dwgHdr->Ref("HANDSEED")->absoluteRef;
    TDWG_Bits data = *objects;
    std::set<std::uint32_t> handles;
    for (const std::uint32_t location : reader.dwgObjectLocations) {
      ASSERT_LT(location, data.count);
      data.SetPosition(location);
      const std::uint32_t size = data.ReadMS();
      EXPECT_LE(std::uint64_t{data.offset} + size, data.count) << location;
      data.ReadBS();
      if (data.IsVersionAtLeast(kDwg2000)) data.ReadRL();
      const TDWG_Handle handle = data.ReadH();
      EXPECT_EQ(handle.code, 0) << location;
      EXPECT_LT(handle.value, handseed) << location;
      EXPECT_TRUE(handles.insert(handle.value).second) << location;
    }
  }
}

// The companion DXF files were written by later saves of the same drawings, so only some of
// their header values can be compared: handles were allocated in between and their HANDSEED
// differs either way (the objects' own handles check the drawing's HANDSEED instead), one was
// saved after the extents had changed and another after a change of elevation (z), and later
// writers leave the built-in classes ACDBPLACEHOLDER and LAYOUT out of the list, append classes
// of their own, or spell one record name differently.
const std::set<std::string> kCompanionsWithOtherExtents = {"sample_2000.dxf"};

std::vector<std::string> AsLaterWritersListClasses(std::vector<std::string> _names) {
  std::erase_if(_names,
                [](const std::string& n) { return n == "ACDBPLACEHOLDER" || n == "LAYOUT"; });
  for (std::string& n : _names)
    if (n == "DATATABLE") n = "ACDBDATATABLE";
  return _names;
}

TEST(DwgSampleDrawings, HeaderAndClassesAgreeWithTheCompanionDxf) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  int compared = 0;
  int sameClasses = 0;
  for (const auto& [path, dxf] : DwgCompanionPairs()) {
    SCOPED_TRACE(path.string());
    TDWG_Reader reader(path.string());
    reader.Read();
    ASSERT_NE(reader.dwgHdr, nullptr);
    const DxfFacts facts = ReadDxfFacts(dxf);
    const TDWG_HeaderVariables& hdr = *reader.dwgHdr;

    if (!kCompanionsWithOtherExtents.count(dxf.filename().string())) {
      const auto& extmin = facts.header.at("$EXTMIN");
      const auto& extmax = facts.header.at("$EXTMAX");
      const TDWG_3D min = hdr.Point3D("EXTMIN_MSPACE");
      const TDWG_3D max = hdr.Point3D("EXTMAX_MSPACE");
      ExpectNearRelative(min.x, extmin.at(0), "EXTMIN x");
      ExpectNearRelative(min.y, extmin.at(1), "EXTMIN y");
      ExpectNearRelative(max.x, extmax.at(0), "EXTMAX x");
      ExpectNearRelative(max.y, extmax.at(1), "EXTMAX y");
    }
    ExpectNearRelative(hdr.Double("LTSCALE"), facts.header.at("$LTSCALE").at(0), "LTSCALE");
    std::vector<std::string> names;
    for (const TDWG_Classes& c : reader.dwgClasses) names.push_back(c.dxfClassName);
    if (names == facts.classes) ++sameClasses;
    // Apart from the later writers' changes, one list starts with the other, in the same order.
    const std::vector<std::string> ours = AsLaterWritersListClasses(names);
    const std::vector<std::string> theirs = AsLaterWritersListClasses(facts.classes);
    const std::size_t common = std::min(ours.size(), theirs.size());
    EXPECT_GT(common, 0u);
    EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + common, theirs.begin()))
        << ::testing::PrintToString(names) << "\n"
        << ::testing::PrintToString(facts.classes);
    ++compared;
  }
  EXPECT_EQ(compared, 16);
  EXPECT_GE(sameClasses, 8);
}

}  // namespace
