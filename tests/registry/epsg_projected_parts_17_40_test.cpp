// The second half of the EPSG projected table (parts 17 to 40): the cut into parts, the order of
// codes, the make-up of each stretch and rows whose values are easy to get wrong.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <span>
#include <vector>

#include "geodesy/cs_abstract.h"
#include "registry/projected/epsg_projected_parts.h"

namespace {

using registry::EpsgProjectedRow;
using Rows = std::span<const EpsgProjectedRow>;

// One part of the table with what is expected of it: its number, a view of its rows, and the codes
// of its first and last row. The view owns nothing, so pointers to its rows point into the table
// itself.
struct PartCut {
  int number;
  Rows rows;
  int first, last;
};

// The list is built on the first call and then shared by reference. Its entries must stay in
// ascending part order, because the cut test carries the last code of one part over to the next.
const std::vector<PartCut>& Parts() {
  static const std::vector<PartCut> parts = {
      {17, registry::kEpsgProjectedPart17, 3612, 3711},
      {18, registry::kEpsgProjectedPart18, 3712, 3832},
      {19, registry::kEpsgProjectedPart19, 3833, 4399},
      {20, registry::kEpsgProjectedPart20, 4400, 4540},
      {21, registry::kEpsgProjectedPart21, 4541, 4872},
      {22, registry::kEpsgProjectedPart22, 4873, 5300},
      {23, registry::kEpsgProjectedPart23, 5301, 5589},
      {24, registry::kEpsgProjectedPart24, 5596, 6065},
      {25, registry::kEpsgProjectedPart25, 6066, 20071},
      {26, registry::kEpsgProjectedPart26, 20072, 21475},
      {27, registry::kEpsgProjectedPart27, 21476, 23836},
      {28, registry::kEpsgProjectedPart28, 23837, 25393},
      {29, registry::kEpsgProjectedPart29, 25394, 26779},
      {30, registry::kEpsgProjectedPart30, 26780, 26920},
      {31, registry::kEpsgProjectedPart31, 26921, 27226},
      {32, registry::kEpsgProjectedPart32, 27227, 28475},
      {33, registry::kEpsgProjectedPart33, 28476, 30492},
      {34, registry::kEpsgProjectedPart34, 30493, 31996},
      {35, registry::kEpsgProjectedPart35, 31997, 32126},
      {36, registry::kEpsgProjectedPart36, 32127, 32245},
      {37, registry::kEpsgProjectedPart37, 32246, 32425},
      {38, registry::kEpsgProjectedPart38, 32426, 32605},
      {39, registry::kEpsgProjectedPart39, 32606, 32739},
      {40, registry::kEpsgProjectedPart40, 32740, 32766},
  };
  return parts;
}

// Collects the rows of parts _from to _to, both ends included, in table order. The vector is new
// on each call, but the pointers in it lead to the table's own rows and outlive it. Parts 17 to 40
// give 23 * 100 + 23 = 2323 pointers.
std::vector<const EpsgProjectedRow*> RowsOfParts(int _from, int _to) {
  std::vector<const EpsgProjectedRow*> rows;
  for (const PartCut& part : Parts())
    if (part.number >= _from && part.number <= _to)
      for (const EpsgProjectedRow& row : part.rows) rows.push_back(&row);
  return rows;
}

// Scans the parts from 17 to 40 and returns the first row with the code, or nullptr when there is
// none. The cut test requires strictly ascending codes, so the first match is also the only one.
// The result stays valid after the temporary vector is gone.
const EpsgProjectedRow* Find(int _code) {
  for (const EpsgProjectedRow* row : RowsOfParts(17, 40))
    if (row->epsg == _code) return row;
  return nullptr;
}

// The 19 values in record order.
std::array<double, 19> Values(const registry::ProjectedRowParameters& _p) {
  // The position in this list is the number printed when a parameter differs, so index 8 is the
  // scale factor and index 11 the azimuth. The zone is cast explicitly because a braced list of
  // doubles refuses an implicit narrowing from an integer.
  return {_p.central_meridian,
          _p.latitude_of_origin,
          _p.false_easting,
          _p.false_northing,
          _p.standard_parallel_1,
          _p.standard_parallel_2,
          _p.pseudo_standard_parallel_1,
          double(_p.zone),
          _p.scale_factor,
          _p.longitude_of_center,
          _p.latitude_of_center,
          _p.azimuth,
          _p.longitude_of_point_1,
          _p.latitude_of_point_1,
          _p.longitude_of_point_2,
          _p.latitude_of_point_2,
          _p.x_scale,
          _p.y_scale,
          _p.xy_plane_rotation};
}

// Counts how often each value of one int field occurs; the member pointer picks the field. A value
// seen for the first time starts at 0 through operator[], and a value that never occurs has no key
// at all, which is why the results can be compared with whole maps.
std::map<int, int> Tally(int _from, int _to, int EpsgProjectedRow::*_field) {
  std::map<int, int> tally;
  for (const EpsgProjectedRow* row : RowsOfParts(_from, _to)) ++tally[row->*_field];
  return tally;
}

}  // namespace

TEST(EpsgProjectedParts17To40, CutIntoPartsInAscendingCodeOrder) {
  int previous = 3611;  // the last code of part 16
  for (const PartCut& part : Parts()) {
    SCOPED_TRACE(part.number);
    // Parts 17 to 39 hold 100 rows each and part 40 holds the remaining 23. This has to be an
    // assertion, since front() and back() below need a part that is not empty.
    ASSERT_EQ(part.rows.size(), part.number == 40 ? 23u : 100u);
    EXPECT_EQ(part.rows.front().epsg, part.first);
    EXPECT_EQ(part.rows.back().epsg, part.last);
    for (const EpsgProjectedRow& row : part.rows) {
      // The previous code is kept across parts, so the order is also checked at each seam: part 18
      // must open with a code above 3711, the last of part 17.
      EXPECT_GT(row.epsg, previous);
      previous = row.epsg;
    }
  }
  EXPECT_EQ(previous, 32766);
  EXPECT_EQ(RowsOfParts(17, 40).size(), 2323u);
}

TEST(EpsgProjectedParts17To40, NamesInRegistryFormAndNoFlagsOrZones) {
  for (const EpsgProjectedRow* row : RowsOfParts(17, 40)) {
    SCOPED_TRACE(row->epsg);
    // A stored name must come back unchanged from the normaliser, so the table has to hold names
    // already in their final form.
    EXPECT_EQ(GisNormalizeWKTName(row->wkt), row->wkt);
    EXPECT_FALSE(row->reversed);
    EXPECT_EQ(row->parameters.zone, 0);
  }
}

// The make-up of each stretch: a lost, doubled or misread row moves one of these counts.
TEST(EpsgProjectedParts17To40, MethodsAndUnitsOfEachStretch) {
  // Maps are compared whole, so a method that is not listed fails just like a wrong count. The
  // counts of a stretch add up to its rows: 800 for parts 17 to 24, 1200 for parts 25 to 36 and
  // 323 for parts 37 to 40. Moving a row between stretches means changing two sets of
  // expectations.
  const std::map<int, int> methods17 = {
      {9807, 590}, {9802, 152}, {9801, 9}, {9810, 8}, {9822, 5}, {9804, 5}, {9829, 4}, {9820, 4},
      {9818, 3},   {9809, 2},   {1027, 2}, {9805, 2}, {1041, 2}, {1042, 2}, {1043, 2}, {9841, 1},
      {9823, 1},   {1024, 1},   {1028, 1}, {1029, 1}, {9828, 1}, {9812, 1}, {9819, 1}};
  const std::map<int, int> methods25 = {{9807, 860}, {9802, 244}, {9801, 50}, {9808, 18}, {9809, 5},
                                        {9815, 5},   {810132, 4}, {9806, 4},  {9812, 3},  {9804, 2},
                                        {9818, 2},   {9817, 1},   {9811, 1},  {9803, 1}};
  const std::map<int, int> methods37 = {{9807, 320}, {9810, 2}, {9823, 1}};
  EXPECT_EQ(Tally(17, 24, &EpsgProjectedRow::projection), methods17);
  EXPECT_EQ(Tally(25, 36, &EpsgProjectedRow::projection), methods25);
  EXPECT_EQ(Tally(37, 40, &EpsgProjectedRow::projection), methods37);

  // The units must add up to the same totals as the methods, for example 319 + 4 = 323 in the last
  // stretch.
  const std::map<int, int> units17 = {{9001, 689}, {9003, 99}, {9002, 10}, {9037, 1}, {9005, 1}};
  const std::map<int, int> units25 = {{9001, 1014}, {9003, 162}, {9031, 8}, {9084, 6},
                                      {9002, 3},    {9040, 2},   {9005, 1}, {9039, 1},
                                      {9041, 1},    {9042, 1},   {9062, 1}};
  const std::map<int, int> units37 = {{9001, 319}, {9003, 4}};
  EXPECT_EQ(Tally(17, 24, &EpsgProjectedRow::units), units17);
  EXPECT_EQ(Tally(25, 36, &EpsgProjectedRow::units), units25);
  EXPECT_EQ(Tally(37, 40, &EpsgProjectedRow::units), units37);

  // Only the number of distinct geographic systems is fixed here, plus the count for 4759; at()
  // throws if that system is absent.
  EXPECT_EQ(Tally(17, 24, &EpsgProjectedRow::geogcs).size(), 94u);
  EXPECT_EQ(Tally(17, 24, &EpsgProjectedRow::geogcs).at(4759), 126);
  EXPECT_EQ(Tally(25, 36, &EpsgProjectedRow::geogcs).size(), 115u);
}

TEST(EpsgProjectedParts17To40, SpotRows) {
  // One expected row. The parameters are filled by position, so the ninth number is the scale
  // factor and the tenth the longitude of the centre; a number left out in the middle would shift
  // those behind it.
  struct Case {
    int code;
    const char* name;
    int geogcs, units, projection;
    // The UTM cases follow central meridian = 6 * zone - 183: zone 45 gives 87, zone 1 gives -177
    // and zone 60 gives 177. Southern zones add a false northing of 10000000. Six-degree
    // Gauss-Kruger zone 4 gives 6 * 4 - 3 = 21 with the zone number leading the false easting,
    // 4500000. The Krovak centre is 24.8333 from Greenwich and 42.5 from Ferro, a difference of
    // 17.6667 degrees.
    registry::ProjectedRowParameters p;
    // The cases up to 32245, the last code of part 36, expect 0 here; those from 32246, the first
    // code of part 37, expect a real area code.
    int area;
  };
  // clang-format off
  const Case cases[] = {
      // US survey feet: false easting and northing stay in metres.
      {3612, "NAD83_NSRS2007_Nevada_West_ft_US", 4759, 9003, 9807,
       {-118.583333333333, 34.75, 800000.00001016, 3999999.99998984, 0, 0, 0, 0, 0.9999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // Albers without a scale factor.
      {3665, "NAD83_NSRS2007_Texas_Centric_Albers_Equal_Area", 4759, 9001, 9822,
       {-100, 18, 1500000, 6000000, 27.5, 35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // An empty parameter cell: every value 0, the scale factor too.
      {3786, "World_Equidistant_Cylindrical_Sphere", 4047, 9001, 9823, {}, 0},
      {4087, "WGS_84_World_Equidistant_Cylindrical", 4326, 9001, 1028, {}, 0},
      // Krovak on Ferro: the longitude of the centre counts from Ferro.
      {5221, "S_JTSK_Ferro_Krovak_East_North", 4818, 9001, 1041,
       {0, 0, 0, 0, 0, 0, 78.5, 0, 0.9999, 42.5, 49.5, 30.2881397222222, 0, 0, 0, 0, 0, 0, 0}, 0},
      {5513, "S_JTSK_Krovak", 4156, 9001, 9819,
       {0, 0, 0, 0, 0, 0, 78.5, 0, 0.9999, 24.8333333333333, 49.5, 30.2881397222222, 0, 0, 0, 0, 1, 1, 0}, 0},
      {6066, "GR96_EPSG_Arctic_zone_7_13", 4747, 9001, 9802,
       {-34, 65.3510393055555, 13500000, 7500000, 67, 63.6666666666667, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // Feet with metre offsets, and the 2011 Cayman grid's central meridian east as the dataset
      // writes it for this code.
      {6141, "Cayman_Islands_National_Grid_2011", 6135, 9002, 9802,
       {80.5666666666667, 19.3333333333333, 899160, 579120, 19.3333333333333, 19.7, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // Rows written as parameter rules: UTM-N 31, GK-Z6 4, GK-Z6 1 (also GK-Z3 1), GK-CM 123.
      {23031, "ED50_UTM_zone_31N", 4230, 9001, 9807,
       {3, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {20004, "Pulkovo_1995_Gauss_Kruger_zone_4", 4200, 9001, 9807,
       {21, 0, 4500000, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {31461, "DHDN_3_degree_Gauss_zone_1", 4314, 9001, 9807,
       {3, 0, 1500000, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {24571, "Kertau_R_S_O_Malaya_ch", 4245, 9062, 9812,
       {0, 0, 804671.299775035, 0, 0, 0, 0, 0, 0.99984, 102.25, 4, 323.0257905, 0, 0, 0, 0, 0, 0, 323.130102361111}, 0},
      {26729, "NAD27_Alabama_East", 4267, 9003, 9807,
       {-85.8333333333333, 30.5, 152400.30480061, 0, 0, 0, 0, 0, 0.99996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // On the Paris meridian: the central meridian is 0 from it.
      {27572, "NTF_Paris_Lambert_zone_II", 4807, 9001, 9801,
       {0, 46.8, 600000, 2200000, 0, 0, 0, 0, 0.99987742, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {32245, "WGS_72_UTM_zone_45N", 4322, 9001, 9807,
       {87, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // The zone families and the rows outside them, with their areas of use.
      {32246, "WGS_72_UTM_zone_46N", 4322, 9001, 9807,
       {93, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1963},
      {32301, "WGS_72_UTM_zone_1S", 4322, 9001, 9807,
       {-177, 0, 500000, 10000000, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1874},
      {32402, "WGS_72BE_UTM_zone_2N", 4324, 9001, 9807,
       {-171, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1876},
      {32433, "WGS_72BE_UTM_zone_33N", 4324, 9001, 9807,
       {15, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3464},
      {32435, "WGS_72BE_UTM_zone_35N", 4324, 9001, 9807,
       {27, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1941},
      {32549, "WGS_72BE_UTM_zone_49S", 4324, 9001, 9807,
       {111, 0, 500000, 10000000, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1995},
      {32601, "WGS_84_UTM_zone_1N", 4326, 9001, 9807,
       {-177, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2000},
      {32631, "WGS_84_UTM_zone_31N", 4326, 9001, 9807,
       {3, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2060},
      {32661, "WGS_84_UPS_North_N_E", 4326, 9001, 9810,
       {0, 90, 2000000, 2000000, 0, 0, 0, 0, 0.994, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1996},
      {32662, "WGS_84_Plate_Carree", 4326, 9001, 9823, {}, 1262},
      {32664, "WGS_84_BLM_14N_ftUS", 4326, 9003, 9807,
       {-99, 0, 500000.001016002, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2171},
      {32760, "WGS_84_UTM_zone_60S", 4326, 9001, 9807,
       {177, 0, 500000, 10000000, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2119},
      {32761, "WGS_84_UPS_South_N_E", 4326, 9001, 9810,
       {0, -90, 2000000, 2000000, 0, 0, 0, 0, 0.994, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1997},
      {32766, "WGS_84_TM_36_SE", 4326, 9001, 9807,
       {36, 0, 500000, 10000000, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1726},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const EpsgProjectedRow* row = Find(c.code);
    // Ends the whole test on a missing row, because the checks below dereference the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->wkt, c.name);
    EXPECT_EQ(row->geogcs, c.geogcs);
    EXPECT_EQ(row->units, c.units);
    EXPECT_EQ(row->projection, c.projection);
    EXPECT_EQ(row->area, c.area);
    // Expected and stored parameters pass through the same function, so they line up index by
    // index. The comparison is exact: -118.5833 in place of -118.583333333333 would fail, and a
    // value worked out by a rule must round to the same double as the literal.
    const std::array<double, 19> got = Values(row->parameters), want = Values(c.p);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(got[i], want[i]) << "parameter " << i;
  }
}

TEST(EpsgProjectedParts17To40, CodesWithoutRows) {
  // Each of these codes lies between the first and last code of some part, so the range checks
  // alone would not notice a row for it. 32663, for instance, falls between the rows 32662 and
  // 32664.
  for (int code : {6126, 6127, 20000, 26800, 26816, 26900, 32261, 32300, 32663, 32700, 32762})
    EXPECT_EQ(Find(code), nullptr) << code;
}
