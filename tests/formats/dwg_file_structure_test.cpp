/*
 * Builds small drawings in memory, hands them to TDWG_Reader::ReadBytes and checks the tables the
 * reader is left with. The R13 to 2000 bytes must give section locators, a header, classes and
 * object locations. The 2004 bytes go through a page map first, and the section descriptions must
 * carry the addresses worked out from it. Release numbers the reader does not support must raise
 * an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_reader.h"
#include "foundation/exception.h"
#include "tests/formats/dwg_test_drawings.h"

namespace {

// Keeps the reader's order, so a comparison fails on swapped classes as well as on a missing one.
std::vector<std::string> ClassNames(const TDWG_Reader& _reader) {
  std::vector<std::string> names;
  for (const TDWG_Classes& c : _reader.dwgClasses) names.push_back(c.dxfClassName);
  return names;
}

TEST(DwgFileStructure, R13To2000DrawingsAreReadByRelease) {
  for (const std::uint32_t version : {1012u, 1013u, 1014u, 1015u}) {
    SCOPED_TRACE(version);
    TDWG_Reader reader("");
    reader.ReadBytes(DwgTestR2000("AC" + std::to_string(version)));
    EXPECT_EQ(reader.dwgVersion, version);
    EXPECT_EQ(reader.dwgCodePage, 30u);
    ASSERT_EQ(reader.dwgSections.size(), 3u);
    EXPECT_EQ(reader.dwgSections[1].address, 160u);
    ASSERT_NE(reader.dwgHdr, nullptr);
    EXPECT_EQ(ClassNames(reader), (std::vector<std::string>{"ONE", "TWO"}));
    EXPECT_EQ(reader.dwgClasses[0].cppClassName, "AcDbThing");
    EXPECT_EQ(reader.dwgClasses[1].itemClassId, 0xF2u);
    EXPECT_EQ(reader.dwgObjectLocations, (std::vector<std::uint32_t>{300, 310}));
  }
}

TEST(DwgFileStructure, OtherReleasesRaiseWithTheirNumber) {
  struct Case {
    const char* magic;
    int code;
    const char* message;
  };
  // The code is the number read after AC: ACABCD has no digit there and gives 0, AC10 ends at the
  // zero bytes and gives 10.
  const Case cases[] = {
      {"AC1021", 1021, "000 Unsupported DWG version : 1021"},
      {"AC1009", 1009, "000 Unsupported DWG version : 1009"},
      {"ACABCD", 0, "000 Unsupported DWG version : 0"},
      {"AC10", 10, "000 Unsupported DWG version : 10"},
      {"", 0, "000 Unsupported DWG version : 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magic);
    TDWG_Reader reader("");
    std::vector<std::uint8_t> bytes = DwgTestR2000("AC1015");
    // All six bytes are cleared because the texts differ in length: AC10 copied over AC1015 would
    // leave the 15 behind and read as 1015.
    std::fill(bytes.begin(), bytes.begin() + 6, 0);
    std::copy(c.magic, c.magic + std::string(c.magic).size(), bytes.begin());
    try {
      reader.ReadBytes(bytes);
      ADD_FAILURE() << "no error";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.RefCode(), c.code);
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_TRUE(reader.dwgClasses.empty());
  }
}

TEST(DwgFileStructure, A2004DrawingIsReadThroughItsPageAndSectionMaps) {
  TDWG_Reader reader("");
  reader.ReadBytes(DwgTest2004());
  EXPECT_EQ(reader.dwgVersion, 1018u);
  EXPECT_EQ(reader.dwgCodePage, 30u);

  // Four pages and a gap entry; the partial entry at the end is ignored.
  ASSERT_EQ(reader.dwgSections.size(), 5u);
  EXPECT_EQ(reader.dwgSections[0].address, 0x100u);
  const TDWG_Section& gap = reader.dwgSections[2];
  EXPECT_EQ(gap.number, -5);
  // Addresses add up from 0x100, an entry starting where the one before it ends. The gap takes
  // room too, 0x40 bytes here, which moves the next page on.
  EXPECT_EQ(gap.address, reader.dwgSections[1].address + reader.dwgSections[1].size);
  EXPECT_EQ(gap.parent, 7);
  EXPECT_EQ(gap.x00, 10);
  EXPECT_EQ(reader.dwgSections[3].number, 3);
  EXPECT_EQ(reader.dwgSections[3].address, gap.address + 0x40);

  ASSERT_EQ(reader.dwgSectionInfo.size(), 2u);
  EXPECT_EQ(reader.dwgSectionInfo[1].type_, 3u);
  ASSERT_EQ(reader.dwgSectionInfo[1].sections.size(), 1u);
  EXPECT_EQ(reader.dwgSectionInfo[1].sections[0].address, reader.dwgSections[3].address);

  ASSERT_NE(reader.dwgHdr, nullptr);
  EXPECT_EQ(ClassNames(reader), (std::vector<std::string>{"ONE", "TWO"}));
  // No objects section and no object map: a drawing without objects, and no error.
  EXPECT_TRUE(reader.dwgObjectLocations.empty());
  EXPECT_EQ(reader.ObjectData(), nullptr);
}

TEST(DwgFileStructure, ADescriptionOfTenThousandPagesGetsNoneAndConsumesNoPageRecords) {
  TDWG_Reader reader("");
  reader.ReadBytes(DwgTest2004(true));
  ASSERT_EQ(reader.dwgSectionInfo.size(), 3u);
  EXPECT_EQ(reader.dwgSectionInfo[0].numSections, 10000u);
  EXPECT_TRUE(reader.dwgSectionInfo[0].sections.empty());
  // These two descriptions follow the oversized one. Had it taken page records that are not there,
  // they would be read from the wrong place and their types would not come out as 1 and 3.
  EXPECT_EQ(reader.dwgSectionInfo[1].type_, 1u);
  EXPECT_EQ(reader.dwgSectionInfo[2].type_, 3u);
  ASSERT_NE(reader.dwgHdr, nullptr);
  EXPECT_EQ(ClassNames(reader), (std::vector<std::string>{"ONE", "TWO"}));
}

}  // namespace
