/*
 * Checks the datum tables as data, without building a registry from them. The helpers join the
 * three tables in the order EPSG rows, Esri aliases, Esri rows, and index datums and
 * transformations by code. The tests then compare counts, ordering, uniqueness and cross
 * references, and finally single rows. Since the expected totals are written out, adding or
 * removing a row means updating the numbers in several tests.
 */
#include "registry/geodetic/epsg_datum_rows.h"
#include "registry/geodetic/epsg_transform_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

using registry::DatumRow;
using registry::DatumRowKind;
using registry::kEpsgDatumRows;
using registry::kEsriDatumAliasRows;
using registry::kEsriDatumRows;

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Copies the rows one table after another, so that neighbours within a table stay neighbours; the
// search for a datum's own aliases depends on that.
std::vector<DatumRow> AllRows() {
  std::vector<DatumRow> rows;
  for (auto step : {kEpsgDatumRows, kEsriDatumAliasRows, kEsriDatumRows}) rows.insert(rows.end(), step.begin(), step.end());
  return rows;
}

// Holds the rows as first added: Fix rows are not applied, and emplace keeps the first row if a
// code came twice.
std::map<int, DatumRow> AddedDatums() {
  std::map<int, DatumRow> datums;
  for (const auto& row : AllRows()) {
    if (row.kind == DatumRowKind::Add) datums.emplace(row.epsg, row);
  }
  return datums;
}

long CountKind(std::span<const DatumRow> rows, DatumRowKind kind) {
  return std::count_if(rows.begin(), rows.end(), [&](const DatumRow& r) { return r.kind == kind; });
}

// The EPSG table goes in first, so its row would win if both tables held the same code.
std::map<int, registry::TransformRow> TransformsByCode() {
  std::map<int, registry::TransformRow> out;
  for (auto step : {registry::kEpsgTransformRows, registry::kEsriTransformRows}) {
    for (const auto& row : step) out.emplace(row.epsg, row);
  }
  return out;
}

}  // namespace

TEST(EpsgDatumRows, StepCountsAndOrder) {
  EXPECT_EQ(CountKind(kEpsgDatumRows, DatumRowKind::Add), 476);
  EXPECT_EQ(CountKind(kEpsgDatumRows, DatumRowKind::AddAlias), 265);
  EXPECT_EQ(CountKind(kEpsgDatumRows, DatumRowKind::Fix), 0);
  EXPECT_EQ(kEsriDatumAliasRows.size(), 23u);
  EXPECT_EQ(CountKind(kEsriDatumAliasRows, DatumRowKind::AddAlias), 23);
  // Stops the test on a wrong size, because the fixed indexes used below would then point at the
  // wrong rows or past the end.
  ASSERT_EQ(kEsriDatumRows.size(), 28u + 6u + 168u);
  for (std::size_t i = 0; i < kEsriDatumRows.size(); ++i) {
    // The Esri table has three blocks: new datums at 0 to 27, corrections at 28 to 33 and late
    // aliases from 34 on.
    const DatumRowKind expected = i < 28 ? DatumRowKind::Add : i < 34 ? DatumRowKind::Fix : DatumRowKind::AddAlias;
    EXPECT_EQ(kEsriDatumRows[i].kind, expected) << i;
  }
  ASSERT_EQ(kEpsgDatumRows.front().kind, DatumRowKind::Add);
  EXPECT_EQ(kEpsgDatumRows.front().epsg, 1024);
  EXPECT_EQ(kEsriDatumRows[0].epsg, 906002);
  EXPECT_EQ(kEsriDatumRows[27].epsg, 906263);
  const std::vector<int> fixes = {6055, 6141, 6197, 6234, 6681, 6702};
  for (std::size_t i = 0; i < fixes.size(); ++i) EXPECT_EQ(kEsriDatumRows[28 + i].epsg, fixes[i]);
}

// Datums come in ascending code order, each followed at once by its own names.
TEST(EpsgDatumRows, AliasesFollowTheirDatum) {
  int last_code = 0;
  for (const auto& row : kEpsgDatumRows) {
    if (row.kind == DatumRowKind::Add) {
      EXPECT_GT(row.epsg, last_code);
      last_code = row.epsg;
    } else {
      // An alias has no code of its own and names its datum through master, which must be the
      // datum added last.
      EXPECT_EQ(row.epsg, -1);
      EXPECT_EQ(row.master, last_code) << row.wkt;
    }
  }
  EXPECT_EQ(last_code, 6904);
}

// The registry demands unique codes and names: no registration may repeat one.
TEST(EpsgDatumRows, CodesAndNamesAreUniqueAndMastersExist) {
  std::set<int> codes;
  std::set<std::string> names;
  const auto datums = AddedDatums();
  for (const auto& row : AllRows()) {
    // A correction refers to a datum that was already added, so its code and name are kept out of
    // the uniqueness sets; only the existence of its target is checked.
    if (row.kind == DatumRowKind::Fix) {
      EXPECT_EQ(datums.count(row.epsg), 1u) << row.epsg;
      continue;
    }
    // Compared in lower case, so two names that differ only in case count as a repeat. Aliases and
    // main names share one set.
    EXPECT_TRUE(names.insert(Lower(row.wkt)).second) << row.wkt;
    if (row.kind == DatumRowKind::Add) {
      EXPECT_TRUE(codes.insert(row.epsg).second) << row.epsg;
    } else {
      EXPECT_EQ(datums.count(row.master), 1u) << row.wkt;
    }
    for (char ch : row.wkt) {
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '+' || ch == '-') << row.wkt;
    }
  }
  // 476 EPSG and 28 Esri datums make 504 codes. With 265, 23 and 168 aliases on top there are 960
  // names.
  EXPECT_EQ(codes.size(), 504u);
  EXPECT_EQ(names.size(), 960u);
}

// A datum's transformation converts on the datum's own ellipsoid; codes the
// transformation table lacks are the known gaps, which leave the datum unshifted.
TEST(EpsgDatumRows, TransformationsMatchTheTransformTable) {
  const auto transforms = TransformsByCode();
  std::set<int> missing;
  for (const auto& row : AllRows()) {
    // Aliases carry no transformation to check, and 0 means the datum has none. Corrections do go
    // through the comparison, so a changed transformation must match the ellipsoid in its own row.
    if (row.kind == DatumRowKind::AddAlias || row.transform == 0) continue;
    const auto found = transforms.find(row.transform);
    if (found == transforms.end()) {
      missing.insert(row.transform);
    } else {
      EXPECT_EQ(found->second.ellipsoid, row.ellipsoid) << row.epsg;
    }
  }
  // Compared as an exact set: a new gap fails the test, and so does a gap that has been closed but
  // is still listed here.
  const std::set<int> expected = {1211, 1282, 1316, 1329, 1548, 1598, 1836,  1894,
                                  1915, 1919, 1920, 1934, 1996, 15821, 15973, 901118};
  EXPECT_EQ(missing, expected);

  const auto datums = AddedDatums();
  // Codes from 900000 up are left out, which keeps the Esri additions such as 906002 from being
  // counted.
  EXPECT_EQ(std::count_if(datums.begin(), datums.end(),
                          [](const auto& d) { return d.first < 900000 && d.second.transform == 0; }),
            133);
}

// What one Add row should hold, with the aliases that directly follow it in table order.
struct SpotDatum {
  int code;
  const char* name;
  int ellipsoid, transform;
  std::vector<std::string> aliases;
};

// These are values before any correction: 6234 is still Garoua_A and 6055 still uses 15973,
// although later Fix rows change both.
TEST(EpsgDatumRows, SpotRows) {
  const SpotDatum spots[] = {
      {1024, "Hungarian_Datum_1909", 7004, 3817, {"HD1909"}},
      {1043, "China_2000", 1024, 0, {}},
      {6001, "Not_specified_based_on_Airy_1830_ellipsoid", 7001, 0, {}},
      {6030, "Not_specified_based_on_WGS_84_ellipsoid", 7030, 0, {}},
      {6055, "Popular_Visualisation_Datum", 7059, 15973, {}},
      {6124, "Rikets_koordinatsystem_1990", 7004, 1895, {"RT90"}},
      {6141, "Israel", 7019, 1073, {"New_Israeli_Datum", "NID"}},
      {6150, "CH1903+", 7004, 1647, {}},
      {6152, "NAD83_High_Accuracy_Reference_Network", 7019, 1580,
       {"NAD83_HARN", "NAD83_High_Precision_Geodetic_Network", "NAD83_HPGN", "Guam_Geodetic_Network_1993",
        "NAD83_High_Accuracy_Regional_Network"}},
      {6230, "European_Datum_1950", 7022, 1133, {"ED50"}},
      {6234, "Garoua_A", 7011, 0, {}},
      {6258, "European_Terrestrial_Reference_System_1989", 7019, 1149,
       {"ETRF89", "European_Terrestrial_Reference_Frame_1989", "ETRS89"}},
      {6269, "North_American_Datum_1983", 7019, 1188, {"NAD83_1986", "NAD83"}},
      {6277, "OSGB_1936", 7001, 1195, {}},
      {6326, "World_Geodetic_System_1984", 7030, 0, {"WGS_84"}},
      {6801, "CH1903_Bern", 7004, 1646, {}},
      {6904, "Lisbon_1890_Lisbon", 7004, 1986, {}},
      {906218, "DOS_1968", 7022, 901118, {}},
  };
  const auto rows = AllRows();
  for (const auto& s : spots) {
    SCOPED_TRACE(s.code);
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const DatumRow& r) { return r.kind == DatumRowKind::Add && r.epsg == s.code; });
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->wkt, s.name);
    EXPECT_EQ(it->ellipsoid, s.ellipsoid);
    EXPECT_EQ(it->transform, s.transform);
    std::vector<std::string> own;
    // Stops at the first row that is not an alias of this datum, so names from the later tables
    // are not collected: 6001 expects none here, though Airy_1830 is added to it later.
    for (++it; it != rows.end() && it->kind == DatumRowKind::AddAlias && it->master == s.code; ++it) own.emplace_back(it->wkt);
    EXPECT_EQ(own, s.aliases);
  }
}

TEST(EpsgDatumRows, CorrectionsAndLateNames) {
  // The corrections start at index 28, and 6234 is the fourth of them.
  const DatumRow& garoua = kEsriDatumRows[28 + 3];
  EXPECT_EQ(garoua.epsg, 6234);
  EXPECT_EQ(garoua.wkt, "Garoua");
  // Replacements for the transformations of 6055 and 6141, which the spot rows above list as 15973
  // and 1073.
  EXPECT_EQ(kEsriDatumRows[28].transform, 901163);
  EXPECT_EQ(kEsriDatumRows[29].transform, 901166);
  EXPECT_EQ(kEsriDatumRows[34].wkt, "Airy_1830");
  EXPECT_EQ(kEsriDatumRows[34].master, 6001);
  EXPECT_EQ(kEsriDatumRows.back().wkt, "ISTS_073_1969");
  EXPECT_EQ(kEsriDatumAliasRows.front().wkt, "Islands_Network_2004");
  EXPECT_EQ(kEsriDatumAliasRows.back().master, 6896);
}
