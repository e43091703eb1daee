/*
 * Pins down the process-wide registry of projection prototypes: lookup by code or name, listing by
 * position, and copying. A lookup by code answers an alternative with its master, while a walk by
 * position shows the alternative itself, with the master's code in `MasterEPSG()`. Prototypes are
 * shared by all callers, so settings belong on copies.
 */
#include "geodesy/projection_list.h"

#include <gtest/gtest.h>

#include <set>

// Asking for 9804 must return the entry whose own code is 9805; 810063 and 9830 are masters and
// return themselves.
TEST(ProjectionList, LookupsResolveAlternativesToMasters) {
  struct Case {
    int code;
    int master;
    const char* name;
  } cases[] = {
      {9841, 810133, "Mercator_Auxiliary_Sphere"},
      {1024, 810133, "Mercator_Auxiliary_Sphere"},
      {810127, 810133, "Mercator_Auxiliary_Sphere"},
      {9804, 9805, "Mercator"},
      {810033, 9805, "Mercator"},
      {810062, 9807, "Transverse_Mercator"},
      {810057, 9809, "Double_Stereographic"},
      {9817, 9801, "Lambert_Conformal_Conic_1SP"},
      {810031, 9802, "Lambert_Conformal_Conic_2SP"},
      {9803, 9802, "Lambert_Conformal_Conic_2SP"},
      {810063, 810063, "Universal_Transverse_Mercator"},
      {9830, 9830, "Polar_Stereographic_C"},
      {810128, 810114, "Wagner_I"},
  };
  for (const auto& c : cases) {
    const TGIS_CSProjAbstract* p = GisCSProjList()->ByEPSG(c.code);
    // ASSERT leaves the test here, before a null pointer could be dereferenced below.
    ASSERT_NE(p, nullptr) << c.code;
    EXPECT_EQ(p->EPSG(), c.master) << c.code;
    EXPECT_EQ(p->WKT(), c.name) << c.code;
  }
  // Unregistered codes give null, not a fallback projection.
  for (int code : {0, -5, 810008}) EXPECT_EQ(GisCSProjList()->ByEPSG(code), nullptr) << code;
}

// Spaces match underscores, and an alternative name leads to its master. The whole name has to
// match: a known name with a suffix finds nothing.
TEST(ProjectionList, ByNameFoldsAndIgnoresCase) {
  EXPECT_EQ(GisCSProjList()->ByWKT("Gauss_Kruger")->EPSG(), 9807);
  EXPECT_EQ(GisCSProjList()->ByWKT("transverse mercator")->EPSG(), 9807);
  EXPECT_EQ(GisCSProjList()->ByWKT("Oblique_Stereographic")->EPSG(), 9809);
  EXPECT_EQ(GisCSProjList()->ByWKT(""), nullptr);
  EXPECT_EQ(GisCSProjList()->ByWKT("Transverse_Mercator_Complex"), nullptr);
}

TEST(ProjectionList, ItemsKeepRegistrationOrderAndAlternatives) {
  TGIS_CSProjList* list = GisCSProjList();
  std::set<int> codes;
  int masters = 0;
  for (int i = 0; i < list->Count(); ++i) {
    const TGIS_CSProjAbstract* item = list->Projection(i);
    ASSERT_NE(item, nullptr);
    // `second` is false when the code was already in the set, so this catches duplicates.
    EXPECT_TRUE(codes.insert(item->EPSG()).second) << item->EPSG();
    if (item->MasterEPSG() == 0) {
      ++masters;
    } else {
      // An alternative is listed as itself, after its master.
      EXPECT_TRUE(codes.count(item->MasterEPSG())) << item->EPSG();
    }
  }
  // 136 masters and 21 alternatives; a new row changes these totals.
  EXPECT_EQ(list->Count(), 157);
  EXPECT_EQ(masters, 136);
  const TGIS_CSProjAbstract* alias = list->Projection(2);
  EXPECT_EQ(alias->WKT(), "Albers_Conic_Equal_Area");
  EXPECT_EQ(alias->MasterEPSG(), 9822);
  // Positions through the list: the world projections follow the first few, the grid references
  // close it.
  const struct {
    int index;
    int code;
  } kPositions[] = {{6, 810005},   {7, 810006},   {33, 810027}, {58, 810039},
                    {100, 810072}, {155, 810124}, {156, 810125}};
  for (const auto& p : kPositions) EXPECT_EQ(list->Projection(p.index)->EPSG(), p.code) << p.index;
}

// Zone 33 set on the copy must leave the prototype at 0.
TEST(ProjectionList, CopiesAreIndependentOfPrototypes) {
  TGIS_CSProjAbstract* proto = GisCSProjList()->ByEPSG(810063);
  auto copy = proto->CreateCopy();
  EXPECT_NE(copy.get(), proto);
  EXPECT_EQ(copy->EPSG(), 810063);
  EXPECT_EQ(copy->WKT(), "Universal_Transverse_Mercator");
  EXPECT_EQ(copy->Description(), "(UTM)");
  copy->SetZone(33);
  EXPECT_EQ(proto->Zone(), 0);
  EXPECT_EQ(copy->Zone(), 33);
}

// Compares pointers, so the view must return the very same prototype, not an equal one.
TEST(ProjectionList, ViewSharesTheProcessRegistry) {
  TGIS_CSProjList view;
  EXPECT_FALSE(view.Owns());
  EXPECT_EQ(view.ByEPSG(9807), GisCSProjList()->ByEPSG(9807));
}
