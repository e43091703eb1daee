/*
 * Sets values on a bare TestLayer and reads them back, and fills a TestViewer to check layer names
 * and order. AddLayer puts each new layer on top, and order numbers run against the list: 0 is the
 * top layer, which Items() holds last. Sub-layers are numbered the same way, but within their
 * parent's own list and apart from the viewer's. The order tests build on this, each move starting
 * from the order the previous one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/small_values.h"
#include "styling/params_list.h"
#include "tests/viewer/test_layer.h"

namespace {

// The names of the viewer's layers from the top down.
std::vector<std::string> TopDown(const TGIS_Viewer& _viewer) {
  // Items() starts with the bottom layer, so it is walked backwards: the name at index n belongs
  // to the layer whose ZOrder() is n.
  std::vector<std::string> names;
  const std::vector<TGIS_LayerAbstract*> items = _viewer.Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) names.push_back((*it)->Name());
  return names;
}

}  // namespace

TEST(LayerProperties, Defaults) {
  TestLayer layer;
  EXPECT_EQ(layer.Transparency(), 100);
  EXPECT_EQ(layer.Addition(), 0);
  EXPECT_TRUE(layer.Active());
  EXPECT_TRUE(layer.LabelsOnTop());
  EXPECT_TRUE(layer.CachedPaint());
  EXPECT_TRUE(layer.UseConfig());
  EXPECT_FALSE(layer.IncrementalPaint());
  EXPECT_EQ(layer.DormantMode(), gisLayerDormantStandard);
  // A fresh layer's extent is reversed, with XMin 1 above XMax -1, so no X lies within it until
  // SetExtent is called.
  EXPECT_EQ(layer.Extent().XMin, 1);
  EXPECT_EQ(layer.Extent().XMax, -1);
  EXPECT_EQ(layer.CS(), GisCSUnknownCoordinateSystem());
  EXPECT_EQ(layer.MaxTileSize(), (TPoint{2147483647, 2147483647}));
  EXPECT_EQ(layer.View3D.Mode, gis3DLayerTypeOff);
  // Section 0 exists before any Add(), so Params() has something to point to from the start.
  EXPECT_EQ(layer.ParamsList().Count(), 1);
  EXPECT_EQ(layer.Params(), &layer.ParamsList().getItem(0));
  // Without a viewer.
  EXPECT_EQ(layer.ZOrder(), -1);
  // With no viewer there is no list to count in, hence -1 rather than 0, which would mean the top
  // place.
  EXPECT_EQ(layer.ZOrderEx(), -1);
  EXPECT_FALSE(layer.DirectMode());
  EXPECT_EQ(layer.CodePage(), GisSystemCodePage());
  EXPECT_EQ(layer.OutCodePage(), GisSystemCodePage());
}

TEST(LayerProperties, PathAndDriver) {
  TestLayer layer;
  layer.SetPath("/data/roads.xyz?SHAPEFILE");
  EXPECT_EQ(layer.Path(), "/data/roads.xyz");
  EXPECT_EQ(layer.Driver(), "SHAPEFILE");
  EXPECT_EQ(layer.PathWithDriver(), "/data/roads.xyz?SHAPEFILE");
  // The query of a web address is no driver name: it stays in the path, and the driver set by the
  // earlier call is kept rather than cleared.
  layer.SetPath("http://example.org/map?layers=roads");
  EXPECT_EQ(layer.Path(), "http://example.org/map?layers=roads");
  EXPECT_EQ(layer.Driver(), "SHAPEFILE");
}

TEST(LayerProperties, NamesAreUniqueInAViewer) {
  TestViewer viewer;
  TestLayer* roads = viewer.AddLayer("Roads", {0, 0, 1, 1});
  TestLayer* rivers = viewer.AddLayer("Rivers", {0, 0, 1, 1});
  // Names are compared without regard to letter case, so "ROADS" collides with "Roads"; the
  // refused call leaves the old name in place.
  EXPECT_THROW(rivers->SetName("ROADS"), EGIS_Exception);
  EXPECT_EQ(rivers->Name(), "Rivers");
  // Setting exactly the name the layer already has is let through, unlike the change of letter
  // case below.
  EXPECT_NO_THROW(roads->SetName("Roads"));
  try {
    roads->SetName("roads");  // the viewer finds the layer itself
    ADD_FAILURE();
  } catch (const EGIS_Exception& e) {
    EXPECT_STREQ(e.what(), "0080 Layer \"roads\" already exist");
  }
  // A renamed layer is found by its new name only, and its old name is free again; a layer
  // taken out of the list leaves its name free too.
  rivers->SetName("Canals");
  EXPECT_EQ(viewer.Get("CANALS"), rivers);
  EXPECT_EQ(viewer.Get("Rivers"), nullptr);
  TestLayer* second = viewer.AddLayer("Rivers", {0, 0, 1, 1});
  EXPECT_EQ(viewer.Get("rivers"), second);
  viewer.Delete("Roads");
  EXPECT_EQ(viewer.Get("Roads"), nullptr);
  EXPECT_NE(viewer.AddLayer("ROADS", {0, 0, 1, 1}), nullptr);
}

TEST(LayerProperties, ValuesAndSetterEffects) {
  TestLayer layer;
  // Percentages are clamped to 0..100 instead of being refused: 150 becomes 100 and -5 becomes 0.
  layer.SetTransparency(150);
  EXPECT_EQ(layer.Transparency(), 100);
  layer.SetTransparency(-5);
  EXPECT_EQ(layer.Transparency(), 0);
  layer.SetAddition(101);
  EXPECT_EQ(layer.Addition(), 100);

  // A flat extent gives the 3D one zero heights, and with no viewer to project into, the projected
  // extent equals the layer's own.
  layer.SetExtent({1, 2, 3, 4});
  EXPECT_EQ(layer.Extent3D().ZMin, 0);
  EXPECT_EQ(layer.Extent3D().ZMax, 0);
  EXPECT_EQ(layer.Extent3D().XMax, 3);
  EXPECT_TRUE(GisExtentsEqual(layer.ProjectedExtent(), {1, 2, 3, 4}));

  TGIS_CSCoordinateSystem wgs(4326, "WGS 84");
  layer.SetCS(&wgs);
  // A different object with the same EPSG code counts as the same system, so the layer keeps its
  // pointer to the first one.
  TGIS_CSCoordinateSystem other(4326, "another WGS 84");
  layer.SetCS(&other);
  EXPECT_EQ(layer.CS(), &wgs);
  // Null selects the unknown system. It also drops the layer's pointer to wgs, which is destroyed
  // before the layer is.
  layer.SetCS(nullptr);
  EXPECT_EQ(layer.CS(), GisCSUnknownCoordinateSystem());

  layer.SetCodePage(1250);
  EXPECT_EQ(layer.CodePage(), 1250);
  layer.SetSubType(GisLayerSubTypeSetOf(GIS_LAYER_SUBTYPE_PERSISTENT));
  EXPECT_TRUE(layer.IsPersistent());
  EXPECT_FALSE(layer.IsExportable());
}

TEST(LayerProperties, ZOrderBounds) {
  TestViewer viewer;
  for (const char* name : {"a", "b", "c"}) viewer.AddLayer(name, {0, 0, 1, 1});
  EXPECT_EQ(viewer.Get("c")->ZOrder(), 0);
  EXPECT_EQ(viewer.Get("a")->ZOrder(), 2);
  // Positions outside the list are clamped to its ends: among three layers -4 acts as 0 (top) and
  // 17 as 2 (bottom).
  viewer.Get("a")->SetZOrder(-4);
  EXPECT_EQ(TopDown(viewer), (std::vector<std::string>{"a", "c", "b"}));
  viewer.Get("a")->SetZOrder(17);
  EXPECT_EQ(TopDown(viewer), (std::vector<std::string>{"c", "b", "a"}));
  // Move() is relative and counts downwards: c goes from 0 to 1, below b.
  viewer.Get("c")->Move(1);
  EXPECT_EQ(TopDown(viewer), (std::vector<std::string>{"b", "c", "a"}));
  // None of these layers is persistent, so reordering them leaves the viewer unmodified.
  EXPECT_FALSE(viewer.IsModified());
}

TEST(LayerProperties, MovingPersistentLayersMarksTheViewer) {
  TestViewer viewer;
  for (const char* name : {"a", "b", "c"}) viewer.AddLayer(name, {0, 0, 1, 1});
  viewer.Get("a")->SetSubType(GisLayerSubTypeSetOf(GIS_LAYER_SUBTYPE_PERSISTENT));
  viewer.Get("b")->SetSubType(GisLayerSubTypeSetOf(GIS_LAYER_SUBTYPE_PERSISTENT));
  // From the top the order goes from c, b, a to b, a, c: b is still above a, so nothing that
  // counts has changed.
  viewer.Get("c")->SetZOrder(2);  // the persistent layers keep their order
  EXPECT_FALSE(viewer.IsModified());
  // Now a rises above b, which changes the order of the persistent layers and marks the viewer.
  viewer.Get("a")->SetZOrder(0);
  EXPECT_TRUE(viewer.IsModified());
}

TEST(LayerProperties, LegendOrderMovesALayerWithTheHiddenLayersAboveIt) {
  TestViewer viewer;
  // Bottom to top: a, b, h (hidden), c.
  for (const char* name : {"a", "b", "h", "c"}) viewer.AddLayer(name, {0, 0, 1, 1});
  viewer.Get("h")->SetHideFromLegend(true);
  // The legend position matches the number of visible layers above. The hidden h adds nothing to
  // the count, so it shares 1 with b, the visible layer right below it, and a gets 2 rather than
  // 3.
  EXPECT_EQ(viewer.Get("c")->ZOrderEx(), 0);
  EXPECT_EQ(viewer.Get("b")->ZOrderEx(), 1);
  EXPECT_EQ(viewer.Get("h")->ZOrderEx(), 1);
  EXPECT_EQ(viewer.Get("a")->ZOrderEx(), 2);

  // From c, h, b, a the layer b goes to the last legend place and takes h along, still directly
  // above it.
  viewer.Get("b")->SetZOrderEx(2);
  EXPECT_EQ(TopDown(viewer), (std::vector<std::string>{"c", "a", "h", "b"}));
  viewer.Get("b")->SetZOrderEx(0);
  EXPECT_EQ(TopDown(viewer), (std::vector<std::string>{"h", "b", "c", "a"}));
  // The legend order is b, c, a, so a stands at 2; 2 - 5 is clamped to 0. It lands above h and not
  // between h and b, because h belongs to b's group.
  viewer.Get("a")->MoveEx(-5);
  EXPECT_EQ(TopDown(viewer), (std::vector<std::string>{"a", "h", "b", "c"}));
}

TEST(LayerProperties, DirectModeForUncachedLayersUnderOtherUncachedOnes) {
  TestViewer viewer;
  for (const char* name : {"a", "b", "c"}) viewer.AddLayer(name, {0, 0, 1, 1});
  viewer.Get("b")->SetCachedPaint(false);
  viewer.Get("c")->SetCachedPaint(false);
  // Both conditions are needed: b is uncached with the uncached c above it, c has nothing above
  // it, and a is cached itself.
  EXPECT_TRUE(viewer.Get("b")->DirectMode());
  EXPECT_FALSE(viewer.Get("c")->DirectMode());
  EXPECT_FALSE(viewer.Get("a")->DirectMode());
}

TEST(LayerProperties, WalkOfSubLayers) {
  TestLayer root("root");
  auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
  subs->push_back(std::make_unique<TestLayer>("one"));
  subs->push_back(std::make_unique<TestLayer>("two"));
  (*subs)[0]->SetParentLayer(&root);
  // Ownership passes to root and subs is left null, so the parent has to be set before this call
  // and the children are reached through SubLayers() after it.
  root.SetSubLayers(std::move(subs));
  std::vector<std::string> seen;
  root.ForEachSubLayer([&](TGIS_LayerAbstract* _layer, bool&) { seen.push_back(_layer->Name()); });
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "one", "two"}));
  seen.clear();
  // The walk starts with the layer itself, and the flag is looked at after each call, so "root" is
  // seen and no sub-layer is.
  root.ForEachSubLayer([&](TGIS_LayerAbstract* _layer, bool& _abort) {
    seen.push_back(_layer->Name());
    _abort = true;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"root"}));
  EXPECT_EQ((*root.SubLayers())[0]->RootLayer(), &root);
  EXPECT_TRUE((*root.SubLayers())[0]->IsSubLayer());
}

TEST(LayerProperties, SubLayersOrderWithinTheirParent) {
  TestViewer viewer;
  TestLayer* parent = viewer.AddLayer("parent", {0, 0, 1, 1});
  auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
  for (const char* name : {"s0", "s1", "s2"}) {
    subs->push_back(std::make_unique<TestLayer>(name));
    subs->back()->SetParentLayer(parent);
    // The sub-layer is told its viewer directly and never added to the viewer's list, which is why
    // Items() still holds one layer at the end.
    subs->back()->SetViewer(&viewer);
  }
  parent->SetSubLayers(std::move(subs));
  TGIS_LayerAbstract* first = (*parent->SubLayers())[0].get();
  // The parent's list runs from the bottom up as well, so s0 at index 0 has order 2; moving it to
  // 0 puts it at the end of the list.
  EXPECT_EQ(first->ZOrder(), 2);
  first->SetZOrder(0);
  std::vector<std::string> order;
  for (const auto& sub : *parent->SubLayers()) order.push_back(sub->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"s1", "s2", "s0"}));
  EXPECT_EQ(viewer.Items().size(), 1u);
}
