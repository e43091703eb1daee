/*
 * Checks the table of header rows and the reading of header variables release by release.
 * MinimalHeader walks kDwgHeaderRows to write a bit stream, TDWG_HeaderVariables::Read takes it
 * back, and values are then looked up by row name. Since the rows have no separators, one row too
 * many or too few shifts what follows, which the CRC value at the end brings to light.
 */
#include "formats/vector/dwg/dwg_header_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/vector/dwg/dwg_header_rows.h"
#include "tests/formats/dwg_test_bits.h"

namespace {

TEST(DwgHeaderVariables, TheTableHoldsEveryRowInStreamOrder) {
  EXPECT_EQ(kDwgHeaderRows.size(), 302u);
  EXPECT_EQ(kDwgHeaderRows.front().row, 1);
  EXPECT_STREQ(kDwgHeaderRows.front().name, "UNKNOWN_0");
  EXPECT_EQ(kDwgHeaderRows.back().row, 98);
  EXPECT_STREQ(kDwgHeaderRows.back().name, "CRC");
  EXPECT_EQ(kDwgHeaderRows.back().form, TDWG_HeaderForm::RS);
  // Row numbers may repeat but never fall: 302 entries share numbers from 1 to 98, hence the
  // comparison with "not less" instead of "greater".
  int row = 0;
  for (const TDWG_HeaderRow& r : kDwgHeaderRows) {
    EXPECT_GE(r.row, row);
    row = r.row;
    const std::string name = r.name;
    if (name == "LTSCALE") {
      EXPECT_EQ(r.row, 29);
      EXPECT_EQ(r.form, TDWG_HeaderForm::BD);
      EXPECT_EQ(r.releases, kDwgAll);
    } else if (name == "EXTMIN_MSPACE") {
      EXPECT_EQ(r.form, TDWG_HeaderForm::Point3BD);
    } else if (name == "PROXYGRAPHICS") {
      EXPECT_EQ(r.releases, kDwgIn1014 | kDwgIn2000);
    } else if (name == "CPSNID") {
      EXPECT_TRUE(r.onlyWhenPlotStyleByHandle);
    }
  }
}

// A header of the release in the shortest forms (zeros, empty texts, null handles), with
// CEPSNTYPE as given, the CPSNID handle 5.31 when stored, and CRC 0xBEEF.
std::vector<std::uint8_t> MinimalHeader(std::uint32_t _version, std::uint8_t _cepsntype) {
  DwgTestBits w;
  const std::uint8_t release = DwgReleaseBit(_version);
  for (const TDWG_HeaderRow& r : kDwgHeaderRows) {
    // A row's releases are a mask of bits: one marked kDwgIn1014 | kDwgIn2000 is left out of a
    // header for 1018.
    if ((r.releases & release) == 0) continue;
    if (r.onlyWhenPlotStyleByHandle && _cepsntype != 3) continue;
    const std::string name = r.name;
    switch (r.form) {
      case TDWG_HeaderForm::B:
        w.Bits("0");
        break;
      case TDWG_HeaderForm::RC:
        w.RC(0);
        break;
      case TDWG_HeaderForm::RS:
        w.RS(name == "CRC" ? 0xBEEF : 0);
        break;
      case TDWG_HeaderForm::BS:
        if (name == "CEPSNTYPE")
          w.SmallBS(_cepsntype);
        else
          w.Bits("10");
        break;
      // The two-bit prefix 10 stands for zero with no data after it. For a text it is the length,
      // so no characters follow.
      case TDWG_HeaderForm::BL:
      case TDWG_HeaderForm::BD:
      case TDWG_HeaderForm::T:
        w.Bits("10");
        break;
      case TDWG_HeaderForm::H:
        // 0x51 holds the handle code 5 and a byte count of 1, and 0x1F is the value, 31. A null
        // handle is a single zero byte.
        if (name == "CPSNID")
          w.RC(0x51).RC(0x1F);
        else
          w.RC(0);
        break;
      case TDWG_HeaderForm::CMC:
        w.Bits("10");
        // From 1018 on a colour takes 12 bits here instead of 2; without the extra ones every
        // later row would be read out of step.
        if (_version >= 1018) w.Bits("10").RC(0);
        break;
      case TDWG_HeaderForm::Point2RD:
        w.Bytes(std::vector<std::uint8_t>(16, 0));
        break;
      case TDWG_HeaderForm::Point3BD:
        w.Bits("10 10 10");
        break;
    }
  }
  // The byte after the CRC is a marker: reading 0x77 next shows that Read stopped exactly at the
  // end of the header.
  return w.RC(0x77).Data();
}

TEST(DwgHeaderVariables, EachReleaseReadsItsOwnRows) {
  struct Case {
    std::uint32_t version;
    bool saveImages, proxyGraphics, unknown54, blipMode, unknown11;
  };
  // The flags are written out by hand because the bytes come from the table itself, so a wrong
  // release mask there would alter the header too. 1012 and 1013 differ only in SAVEIMAGES.
  const Case cases[] = {
      {1012, true, false, false, true, false}, {1013, false, false, false, true, false},
      {1014, false, true, true, true, false},  {1015, false, true, true, false, false},
      {1018, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TDWG_Bits bits(MinimalHeader(c.version, 0), c.version);
    TDWG_HandleRefList refs;
    TDWG_HeaderVariables hdr;
    hdr.Read(bits, refs);
    EXPECT_EQ(hdr.Integer("CRC"), 0xBEEFu);  // the stream stayed aligned to the end
    EXPECT_EQ(bits.ReadRC(), 0x77);
    EXPECT_EQ(hdr.Has("SAVEIMAGES"), c.saveImages);
    EXPECT_EQ(hdr.Has("PROXYGRAPHICS"), c.proxyGraphics);
    EXPECT_EQ(hdr.Has("UNKNOWN_54"), c.unknown54);
    EXPECT_EQ(hdr.Has("BLIPMODE"), c.blipMode);
    EXPECT_EQ(hdr.Has("UNKNOWN_11"), c.unknown11);
    EXPECT_FALSE(hdr.Has("CPSNID"));
  }
}

TEST(DwgHeaderVariables, PlotStyleByHandleStoresOneMoreHandle) {
  for (const std::uint32_t version : {1015u, 1018u}) {
    SCOPED_TRACE(version);
    TDWG_Bits bits(MinimalHeader(version, 3), version);
    TDWG_HandleRefList refs;
    TDWG_HeaderVariables hdr;
    hdr.Read(bits, refs);
    EXPECT_EQ(hdr.Integer("CRC"), 0xBEEFu);
    ASSERT_NE(hdr.Ref("CPSNID"), nullptr);
    EXPECT_EQ(hdr.Ref("CPSNID")->absoluteRef, 31u);
    TDWG_Bits without(MinimalHeader(version, 0), version);
    TDWG_HandleRefList otherRefs;
    TDWG_HeaderVariables other;
    other.Read(without, otherRefs);
    // Counted against a header without the handle, so the check does not depend on how many other
    // handles the release stores.
    EXPECT_EQ(refs.Items().size(), otherRefs.Items().size() + 1);
  }
}

TEST(DwgHeaderVariables, AShortSectionIsReadToItsEndWithoutSpinning) {
  // The first byte, 0x40, starts with the bits 01, which give the first row its 1.0. The eight
  // bytes run out long before the last row.
  TDWG_Bits bits(std::vector<std::uint8_t>{0x40, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 1015);
  TDWG_HandleRefList refs;
  TDWG_HeaderVariables hdr;
  hdr.Read(bits, refs);
  EXPECT_TRUE(bits.PastEnd());
  EXPECT_EQ(hdr.Double("UNKNOWN_0"), 1.0);  // prefix 01
  EXPECT_EQ(hdr.Text("MENUNAME"), "");
  // Rows past the end still get an entry, with a zero or empty value, so Ref returns an object
  // here and not null.
  EXPECT_EQ(hdr.Ref("HANDSEED")->absoluteRef, 0u);
  EXPECT_EQ(hdr.Point3D("EXTMAX_MSPACE").x, 0.0);
}

}  // namespace
