/*
 * Pins down four tables of geographic systems as plain data: counts and order first, then whether
 * the codes a row names exist, then agreement with a CSV dataset, then a few rows spelled out. The
 * reference test walks the groups in the order EPSG, ESRI, alias names, corrections and gathers
 * codes as it goes, so a row may lean only on rows before it. Datum codes come from the separate
 * datum tables. The tests share no mutable state and can run in any order.
 */
#include "registry/geodetic/epsg_datum_rows.h"
#include "registry/geodetic/epsg_geographic_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using registry::GeographicRow;
using registry::GeographicRowKind;
using registry::kEpsgGeographicRows;
using registry::kEsriGeographicRows;
using registry::kGeographicAliasNameRows;
using registry::kGeographicCorrectionRows;

namespace {

long CountKind(std::span<const GeographicRow> rows, GeographicRowKind kind) {
  return std::count_if(rows.begin(), rows.end(), [&](const GeographicRow& r) { return r.kind == kind; });
}

// Gathers the codes that the two datum tables introduce. Only Add rows count, so a system naming a
// datum code found solely in another kind of row fails the reference test.
std::set<int> DatumCodes() {
  std::set<int> codes;
  for (auto step : {registry::kEpsgDatumRows, registry::kEsriDatumRows}) {
    for (const auto& row : step) {
      if (row.kind == registry::DatumRowKind::Add) codes.insert(row.epsg);
    }
  }
  return codes;
}

}  // namespace

TEST(EpsgGeographicRows, GroupCountsAndOrder) {
  ASSERT_EQ(kEpsgGeographicRows.size(), 467u);
  EXPECT_EQ(CountKind(kEpsgGeographicRows, GeographicRowKind::Add), 467);
  ASSERT_EQ(kEsriGeographicRows.size(), 72u);
  EXPECT_EQ(CountKind(kEsriGeographicRows, GeographicRowKind::Add), 35);
  EXPECT_EQ(CountKind(kEsriGeographicRows, GeographicRowKind::AddAlias), 37);
  ASSERT_EQ(kGeographicAliasNameRows.size(), 175u);
  EXPECT_EQ(CountKind(kGeographicAliasNameRows, GeographicRowKind::AddAlias), 175);
  ASSERT_EQ(kGeographicCorrectionRows.size(), 11u);
  // Rows 0 to 3 must be Fix and rows 4 to 10 AddAlias. The size assertion above ends the test
  // before this loop could index past a shorter table.
  for (std::size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(kGeographicCorrectionRows[i].kind, i < 4 ? GeographicRowKind::Fix : GeographicRowKind::AddAlias) << i;
  }
  EXPECT_EQ(kEpsgGeographicRows.front().epsg, 3819);
  EXPECT_EQ(kEpsgGeographicRows.back().epsg, 6135);
  EXPECT_EQ(kEsriGeographicRows.front().epsg, 37001);
  EXPECT_EQ(kEsriGeographicRows.back().epsg, 104305);
  for (auto group : {kEpsgGeographicRows, kEsriGeographicRows}) {
    // Strictly less, so a repeated code fails as well as a misplaced one.
    for (std::size_t i = 1; i < group.size(); ++i) EXPECT_LT(group[i - 1].epsg, group[i].epsg) << group[i].epsg;
  }
  // These rows add a name without a code of their own; the reference test collects positive codes
  // only and so passes over the -1.
  for (const auto& row : kGeographicAliasNameRows) EXPECT_EQ(row.epsg, -1);
}

// Every code a row names must be registered before the row: datums by the
// datum table, masters by an earlier system row; corrections fix known codes.
TEST(EpsgGeographicRows, ReferencesResolve) {
  const auto datums = DatumCodes();
  // Holds the codes of Add rows only, while the set below also takes the codes of aliases. An
  // alias whose master is itself an alias therefore fails, although that code is in use.
  std::set<int> systems;
  std::set<int> codes;
  for (auto group : {kEpsgGeographicRows, kEsriGeographicRows, kGeographicAliasNameRows, kGeographicCorrectionRows}) {
    for (const auto& row : group) {
      SCOPED_TRACE(row.epsg);
      switch (row.kind) {
        case GeographicRowKind::Add:
          EXPECT_EQ(datums.count(row.datum), 1u) << row.datum;
          EXPECT_TRUE(row.reversed);
          EXPECT_TRUE(codes.insert(row.epsg).second);
          systems.insert(row.epsg);
          break;
        case GeographicRowKind::AddAlias:
          EXPECT_EQ(systems.count(row.master), 1u) << row.wkt;
          if (row.epsg > 0) {
            EXPECT_TRUE(codes.insert(row.epsg).second);
          }
          break;
        case GeographicRowKind::Fix:
          // A Fix changes a system that an Add row has already introduced, so it puts nothing into
          // either set.
          EXPECT_EQ(systems.count(row.epsg), 1u);
          EXPECT_EQ(datums.count(row.datum), 1u);
          EXPECT_TRUE(row.reversed);
          break;
      }
    }
  }
  // 467 EPSG codes and 72 ESRI codes, aliases included, give 539. A correction alias with a new
  // positive code of its own would break this total.
  EXPECT_EQ(codes.size(), 467u + 72u);
}

// The datum, prime meridian and angular unit of every EPSG row agree with the
// EPSG dataset (tests/data/epsg_geographic_check.csv). The dataset stores some
// degree axes as sexagesimal DMS-hemisphere (9108), which is the degree here,
// and gives ATF (Paris) the Paris RGS meridian, which the table writes as Paris.
TEST(EpsgGeographicRows, DefinitionsMatchTheDataset) {
  std::ifstream file(CORVAXA_SOURCE_DIR "/tests/data/epsg_geographic_check.csv");
  ASSERT_TRUE(file.is_open());
  std::map<int, std::vector<int>> dataset;
  std::string line;
  // The first line is dropped unparsed, so it can hold column headings that stoi would throw on.
  std::getline(file, line);
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::vector<int> values;
    for (std::string field; std::getline(fields, field, ',');) values.push_back(std::stoi(field));
    ASSERT_EQ(values.size(), 4u) << line;
    // A line of 4326,6326,8901,9108 is stored under 4326 as {6326, 8901, 9122}. A repeated code
    // overwrites the earlier entry, and the size check below then comes up short.
    dataset[values[0]] = {values[1], values[2], values[3] == 9108 ? 9122 : values[3]};
  }
  ASSERT_EQ(dataset.size(), 467u);
  for (const auto& row : kEpsgGeographicRows) {
    SCOPED_TRACE(row.epsg);
    const auto found = dataset.find(row.epsg);
    ASSERT_NE(found, dataset.end());
    EXPECT_EQ((std::vector<int>{row.datum, row.prime_meridian, row.units}), found->second);
  }
}

TEST(EpsgGeographicRows, SpotRows) {
  struct Spot {
    int code;
    const char* name;
    int datum, meridian, units;
  };
  const Spot spots[] = {
      {3819, "HD1909", 1024, 8901, 9122},       {4326, "WGS_84", 6326, 8901, 9122},
      {4803, "Lisbon_Lisbon", 6803, 8902, 9122}, {4807, "NTF_Paris", 6807, 8903, 9105},
      {5229, "S_JTSK_05_Ferro", 1055, 8909, 9122}, {6135, "CIGD11", 1100, 8901, 9122},
      {37002, "Fischer_1960", 906002, 8901, 9122},
  };
  for (const auto& s : spots) {
    SCOPED_TRACE(s.code);
    const GeographicRow* row = nullptr;
    for (auto group : {kEpsgGeographicRows, kEsriGeographicRows}) {
      for (const auto& r : group) {
        // The address is used after the loop, so the groups have to be views over the tables and
        // not copies of the rows.
        if (r.epsg == s.code) row = &r;
      }
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, GeographicRowKind::Add);
    EXPECT_EQ(row->wkt, s.name);
    EXPECT_EQ(row->datum, s.datum);
    EXPECT_EQ(row->prime_meridian, s.meridian);
    EXPECT_EQ(row->units, s.units);
  }
  // Index 6 is the third alias after the four Fix rows; a correction inserted ahead of it shifts
  // this check.
  const GeographicRow& crs84 = kGeographicCorrectionRows[6];
  EXPECT_EQ(crs84.wkt, "CRS84");
  EXPECT_EQ(crs84.master, 4326);
  EXPECT_EQ(kEsriGeographicRows.front().master, 4760);
  EXPECT_EQ(kGeographicAliasNameRows.front().wkt, "TWD_1967");
  EXPECT_EQ(kGeographicAliasNameRows.back().wkt, "Ukraine_2000");
}
