/*
 * Checks the EPSG and ESRI transformation tables as data: counts, code ranges, unique names, the
 * variant number in a name, and which of the parameters a to j each method may fill. Most checks
 * run over one list that joins both tables, EPSG rows first. Spot rows then fix exact values,
 * looked up by code.
 */
#include "registry/geodetic/epsg_transform_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

using registry::kEpsgTransformRows;
using registry::kEsriTransformRows;
using registry::TransformRow;

namespace {

// Registry form of a name, letter case folded, as the registry compares names.
std::string FoldedKey(std::string_view name) {
  // Each run of other characters becomes a single underscore, none is put at the start, and one
  // trailing underscore is removed. "NTF (Paris)" becomes "ntf_paris", and "MGI_to_ETRS89_#4"
  // becomes "mgi_to_etrs89_4" because the # follows an underscore.
  std::string out;
  for (char ch : name) {
    // The cast matters: isalnum and tolower are undefined for a negative char.
    const bool kept = std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '/' || ch == '_';
    if (kept) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  if (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// Returns copies of the rows of both tables, EPSG first. The order test relies on this sequence to
// cover the step from 15999 to 901109.
std::vector<TransformRow> AllRows() {
  std::vector<TransformRow> rows(kEpsgTransformRows.begin(), kEpsgTransformRows.end());
  rows.insert(rows.end(), kEsriTransformRows.begin(), kEsriTransformRows.end());
  return rows;
}

// Returns the row by value, since the list it searches is a temporary that ends with the loop.
std::optional<TransformRow> Find(int code) {
  for (const auto& row : AllRows()) {
    if (row.epsg == code) return row;
  }
  return std::nullopt;
}

}  // namespace

TEST(EpsgTransformRows, CountsOrderAndCodeRanges) {
  ASSERT_EQ(kEpsgTransformRows.size(), 772u);
  ASSERT_EQ(kEsriTransformRows.size(), 22u);
  EXPECT_EQ(kEpsgTransformRows.front().epsg, 1024);
  EXPECT_EQ(kEpsgTransformRows.back().epsg, 15999);
  EXPECT_EQ(kEsriTransformRows.front().epsg, 901109);
  EXPECT_EQ(kEsriTransformRows.back().epsg, 901166);

  const auto rows = AllRows();
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LT(rows[i - 1].epsg, rows[i].epsg) << "row " << i;
  }
  for (const auto& row : kEpsgTransformRows) EXPECT_LE(row.epsg, 15999);
  for (const auto& row : kEsriTransformRows) EXPECT_GE(row.epsg, 901109);
}

TEST(EpsgTransformRows, FoldedNamesAreUnique) {
  std::set<std::string> seen;
  for (const auto& row : AllRows()) {
    // Names that differ only in case, or only in a # after an underscore, fold to the same key and
    // fail here.
    EXPECT_TRUE(seen.insert(FoldedKey(row.wkt)).second) << row.epsg << " " << row.wkt;
  }
}

TEST(EpsgTransformRows, EpsgNamesCarryTheirVariant) {
  // Rows whose variant differs from the number written in their name.
  const std::set<int> numbered_otherwise = {3894, 4836, 5078, 5194, 15775, 15776, 15777};
  for (const auto& row : kEpsgTransformRows) {
    const std::string name(row.wkt);
    const auto hash = name.rfind("_#");
    // Must stop the test when the mark is missing: npos + 2 wraps round to 1, and the number would
    // be read from the wrong place.
    ASSERT_NE(hash, std::string::npos) << row.epsg;
    EXPECT_NE(name.find("_to_"), std::string::npos) << row.epsg;
    const int in_name = std::stoi(name.substr(hash + 2));
    // The listed codes are excused from this comparison only; their names must still contain both
    // marks.
    if (numbered_otherwise.count(row.epsg) == 0) {
      EXPECT_EQ(in_name, row.number) << row.epsg;
    }
  }
  for (const auto& row : kEsriTransformRows) {
    EXPECT_EQ(std::string(row.wkt).find('#'), std::string::npos) << row.epsg;
  }
}

// Parameters a method does not use are exactly 0, and every value is already in
// computation units: a rotation left in arc-seconds or a scale left in ppm
// would stand out by orders of magnitude.
TEST(EpsgTransformRows, ParametersFitTheirMethod) {
  for (const auto& row : AllRows()) {
    SCOPED_TRACE(row.epsg);
    switch (row.method) {
      case 9603:
        // A 9603 row uses a, b and c alone. It falls through so that h, i and j are required to be
        // 0 as well.
        EXPECT_EQ(row.d, 0.0); EXPECT_EQ(row.e, 0.0); EXPECT_EQ(row.f, 0.0); EXPECT_EQ(row.g, 0.0);
        [[fallthrough]];
      case 9606:
      case 9607:
        EXPECT_EQ(row.h, 0.0); EXPECT_EQ(row.i, 0.0); EXPECT_EQ(row.j, 0.0);
        break;
      case 9636:
        // Row 1078 has the pivot (4098647.674, 442843.139, 4851251.093), whose length is about
        // 6.37e6.
        EXPECT_GT(std::hypot(row.h, row.i, row.j), 6.0e6);  // pivot near the Earth's surface
        break;
      case 9619:
        EXPECT_EQ(row.c, 0.0);
        [[fallthrough]];
      case 9618:
        // Here a and b are angles in radians: row 1447 stores 18 arc-seconds as 8.7266E-5, while a
        // plain 18 would fail.
        EXPECT_LT(std::abs(row.a), 1e-3); EXPECT_LT(std::abs(row.b), 1e-3);
        EXPECT_EQ(row.d, 0.0); EXPECT_EQ(row.e, 0.0); EXPECT_EQ(row.f, 0.0); EXPECT_EQ(row.g, 0.0);
        EXPECT_EQ(row.h, 0.0); EXPECT_EQ(row.i, 0.0); EXPECT_EQ(row.j, 0.0);
        break;
      default:
        // A method without a case of its own fails instead of passing unchecked.
        ADD_FAILURE() << "method " << row.method;
    }
    // Applies to rows of each method. Row 1024 stores a scale of -2.3887 ppm as -2.3887E-6; left
    // as -2.3887 it would exceed the limit.
    EXPECT_LT(std::abs(row.d), 1e-3); EXPECT_LT(std::abs(row.e), 1e-3); EXPECT_LT(std::abs(row.f), 1e-3);
    EXPECT_LT(std::abs(row.g), 1e-3);
    EXPECT_GE(row.number, 1); EXPECT_LE(row.number, 108);
  }
}

TEST(EpsgTransformRows, MethodCounts) {
  auto count = [](std::span<const TransformRow> rows, int method) {
    return std::count_if(rows.begin(), rows.end(), [&](const TransformRow& r) { return r.method == method; });
  };
  EXPECT_EQ(count(kEpsgTransformRows, 9603), 529);
  EXPECT_EQ(count(kEpsgTransformRows, 9636), 12);
  EXPECT_EQ(count(kEpsgTransformRows, 9619), 1);
  // Only the sum of the two is fixed. With it, 529 + 12 + 1 + 230 = 772 accounts for the whole
  // EPSG table.
  EXPECT_EQ(count(kEpsgTransformRows, 9606) + count(kEpsgTransformRows, 9607), 230);
  EXPECT_EQ(count(kEsriTransformRows, 9603), 17);
  EXPECT_EQ(count(kEsriTransformRows, 9606), 4);
  EXPECT_EQ(count(kEsriTransformRows, 9619), 1);
}

struct SpotRow {
  int code;
  const char* name;
  int method, ellipsoid, number, area;
  double a, b, c, d, e, f, g, h, i, j;
};

TEST(EpsgTransformRows, SpotRows) {
  const SpotRow spots[] = {
      {1024, "MGI_to_ETRS89_#4", 9607, 7004, 4, 1543, 601.705, 84.263, 485.227, -2.29578670552609E-5,
       -6.37287583818484E-6, -2.61460018222372E-5, -2.3887E-6, 0, 0, 0},
      {1075, "ED50_to_WGS_84_#38", 9603, 7022, 38, 2896, -89.05, -87.03, -124.56, 0, 0, 0, 0, 0, 0, 0},
      {1078, "Luxembourg_1930_to_ETRS89_#2", 9636, 7022, 2, 1146, -265.983, 76.918, 20.182, 1.98725127886799E-6,
       1.42205548943049E-5, -1.30322765619054E-5, 4.3E-7, 4098647.674, 442843.139, 4851251.093},
      {1149, "ETRS89_to_WGS_84_#1", 9603, 7019, 1, 1298, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {1237, "WGS_72_to_WGS_84_#1", 9606, 7043, 1, 1262, 0, 0, 4.5, 0, 0, 2.68586779334683E-6, 2.263E-7, 0, 0, 0},
      {1447, "Anguilla_1957_to_WGS_84_#1", 9619, 7012, 1, 3214, -8.72664625997164E-5, 2.13318019688196E-5, 0, 0, 0, 0,
       0, 0, 0, 0},
      {15999, "Pulkovo_1942_58_to_WGS_84_#8", 9603, 7024, 8, 3212, 24, -130, -92, 0, 0, 0, 0, 0, 0, 0},
      {901109, "GUX_1_1", 9603, 7022, 1, 907032, 252, -209, -751, 0, 0, 0, 0, 0, 0, 0},
      {901150, "South_Asia_Singapore_1", 9603, 905004, 1, 1210, 7, -10, -26, 0, 0, 0, 0, 0, 0, 0},
      {901163, "Popular_Visualisation_Datum_1", 9619, 7059, 1, 3544, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& s : spots) {
    SCOPED_TRACE(s.code);
    const auto row = Find(s.code);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->wkt, s.name);
    EXPECT_EQ(row->method, s.method);
    EXPECT_EQ(row->ellipsoid, s.ellipsoid);
    EXPECT_EQ(row->number, s.number);
    EXPECT_EQ(row->area, s.area);
    EXPECT_EQ(row->a, s.a); EXPECT_EQ(row->b, s.b); EXPECT_EQ(row->c, s.c);
    EXPECT_EQ(row->d, s.d); EXPECT_EQ(row->e, s.e); EXPECT_EQ(row->f, s.f);
    EXPECT_EQ(row->g, s.g);
    EXPECT_EQ(row->h, s.h); EXPECT_EQ(row->i, s.i); EXPECT_EQ(row->j, s.j);
  }
  // Both codes lie inside the range of their table, so their absence is a real gap and not a value
  // past the end.
  EXPECT_FALSE(Find(15973).has_value());
  EXPECT_FALSE(Find(901118).has_value());
  EXPECT_EQ(Find(15484)->number, 108);
}
