// Layers made of layers: compound layers and their members, sub-layers that switch a class of
// their parent's shapes, and the nearest shape through a compound or project layer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "foundation/exception.h"
#include "foundation/small_values.h"
#include "tests/vector/memory_layer.h"
#include "tests/viewer/test_layer.h"
#include "vector/compound_layer_vector.h"
#include "vector/sub_layer_vector.h"
#include "viewer/layers/layer_project.h"
#include "viewer/layers/sub_layer.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

// Returned as a pointer to the base type because Add takes its argument by reference: a unique_ptr
// to MemoryLayer would not bind to it.
std::unique_ptr<TGIS_LayerAbstract> PointLayer(const std::string& _name, double _x, double _y) {
  auto layer = std::make_unique<MemoryLayer>();
  layer->SetName(_name);
  AddPoint(*layer, _x, _y);
  return layer;
}

// Names are matched without regard to case: "bridges" clashes with the member "Bridges", and the
// path "roads.Bridges" leads into the compound named "Roads".
TEST(CompoundLayer, MembersAreReachedByIndexAndThroughTheViewer) {
  TestViewer viewer;
  auto owned = std::make_unique<TGIS_CompoundLayerVector>();
  owned->SetName("Roads");
  for (const char* name : {"Bridges", "Tunnels"}) {
    std::unique_ptr<TGIS_LayerAbstract> member = PointLayer(name, 1, 1);
    // Add empties the caller's pointer when it accepts the member and leaves it filled when it
    // throws, so ownership is clear either way.
    owned->Add(member);
    EXPECT_EQ(member, nullptr);
  }
  std::unique_ptr<TGIS_LayerAbstract> twin = PointLayer("bridges", 2, 2);
  EXPECT_THROW(owned->Add(twin), EGIS_Exception);
  EXPECT_NE(twin, nullptr);  // refused: still the caller's

  // The members joined before the compound had a viewer, so the Viewer() check below shows that
  // adding the compound hands the viewer down to them. The raw pointer stays good while the viewer
  // owns the layer.
  auto* compound = static_cast<TGIS_CompoundLayerVector*>(viewer.Add(std::move(owned)));
  // An index out of range, below zero or one past the last member, gives null and does not throw.
  EXPECT_EQ(compound->Layer(-1), nullptr);
  EXPECT_EQ(compound->Layer(compound->LayersCount()), nullptr);
  ASSERT_EQ(compound->LayersCount(), 2);
  for (int i = 0; i < 2; ++i) {
    TGIS_LayerAbstract* member = compound->Layer(i);
    EXPECT_EQ(member->Viewer(), &viewer);
    EXPECT_EQ(viewer.Get("roads." + member->Name()), member);
  }
  // A path whose first part matches but whose member does not exist gives null; it does not fall
  // back to the compound.
  EXPECT_EQ(viewer.Get("Roads.Ferries"), nullptr);
  EXPECT_EQ(viewer.Get("Roads"), compound);
}

TEST(CompoundLayer, InactiveMembersDrawNothing) {
  TestViewer viewer;
  auto owned = std::make_unique<TGIS_CompoundLayerVector>();
  owned->SetName("All");
  int painted = 0;
  for (const char* name : {"a", "b"}) {
    std::unique_ptr<TGIS_LayerAbstract> member = PointLayer(name, 1, 1);
    // The hook sits on the member object itself, so it goes with it into the compound and counts
    // one call for each time that member is painted.
    member->OnPaintLayer = [&](void*, TGIS_LayerAbstract*) { ++painted; };
    owned->Add(member);
  }
  auto* compound = static_cast<TGIS_CompoundLayerVector*>(viewer.Add(std::move(owned)));
  // The extent takes in the members' point at (1, 1), so both have something in view.
  viewer.SetVisibleExtent({0, 0, 10, 10});
  compound->Draw();
  EXPECT_EQ(painted, 2);
  compound->Layer(0)->SetActive(false);
  compound->Layer(1)->SetActive(false);
  compound->Draw();
  // The count stays at 2 from the first draw: with both members inactive the second draw adds
  // nothing.
  EXPECT_EQ(painted, 2);
}

// Two members with a point each at distance 5 from the origin: the lower member's wins.
// The viewer's copyright text lists what a compound layer's active members carry, not the
// compound layer's own (empty) text.
TEST(CompoundLayer, TheViewersCopyrightTextListsTheActiveMembers) {
  TestViewer viewer;
  auto owned = std::make_unique<TGIS_CompoundLayerVector>();
  owned->SetName("Charts");
  const std::tuple<const char*, const char*> members[] = {
      {"Depths", "Hydrographic office"}, {"Plain", ""}, {"Lights", "Coast guard"}};
  for (const auto& [name, copyright] : members) {
    auto member = std::make_unique<TestLayer>(name);
    member->dataCopyright = copyright;
    std::unique_ptr<TGIS_LayerAbstract> layer = std::move(member);
    owned->Add(layer);
  }
  auto* compound = viewer.Add(std::move(owned));
  auto plain = std::make_unique<TestLayer>("Grid");
  plain->dataCopyright = "Survey";
  viewer.Add(std::move(plain));

  EXPECT_EQ(compound->FileCopyrights(), "Depths: Hydrographic office\r\nLights: Coast guard");
  // The compound's text is taken as one block: "Charts: " stands only before its first line, and
  // the line of "Lights" follows without it.
  EXPECT_EQ(viewer.FileCopyrights(),
            "Charts: Depths: Hydrographic office\r\nLights: Coast guard\r\nGrid: Survey");
  viewer.Get("Charts.Depths")->SetActive(false);
  EXPECT_EQ(viewer.FileCopyrights(), "Charts: Lights: Coast guard\r\nGrid: Survey");
  // An inactive compound drops out as a whole, though its member "Lights" is still active.
  compound->SetActive(false);
  EXPECT_EQ(viewer.FileCopyrights(), "Grid: Survey");
}

TEST(CompositeLocate, TiesGoToTheLowerMember) {
  TestViewer viewer;
  viewer.SetZoom(1);
  auto compound = std::make_unique<TGIS_CompoundLayerVector>();
  TGIS_LayerProject project;
  project.SetName("P");
  // Both points lie 5 from the origin, as 3² + 4² = 25 for either sign of x. Each composite gets
  // layers of its own, since Add takes ownership.
  for (const auto& [name, x, y] : {std::tuple{"lower", 3.0, 4.0}, std::tuple{"upper", -3.0, 4.0}}) {
    std::unique_ptr<TGIS_LayerAbstract> a = PointLayer(name, x, y);
    compound->Add(a);
    std::unique_ptr<TGIS_LayerAbstract> b = PointLayer(name, x, y);
    project.Add(b);
  }
  // The search must not take the incoming distance as a limit to beat: starting from 0, nothing at
  // distance 5 would be found.
  double dist = 0;
  int32_t part = 0;
  TGIS_Point proj{};
  TGIS_Shape* found = compound->LocateEx({0, 0}, 10, -1, dist, part, proj, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Layer(), compound->Layer(0));
  found = project.LocateEx({0, 0}, 10, -1, dist, part, proj, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Layer(), project.Items()[0].get());
  // An inactive member is passed over.
  project.Items()[0]->SetActive(false);
  // With the lower member out of the search there is no tie left, and the upper one's point at the
  // same distance is the answer.
  EXPECT_EQ(project.LocateEx({0, 0}, 10, -1, dist, part, proj, true)->Layer(),
            project.Items()[1].get());
}

// A drawing layer with sub-layers for its drawing layers.
struct Drawing {
  // Each sub-layer is given the address of parent, which then owns the list of them, so a Drawing
  // has to stay where it was built.
  Drawing() {
    parent.SetName("plan");
    auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
    for (const char* name : {"Walls", "Doors", "O'Brien"}) {
      auto sub = std::make_unique<TGIS_SubLayerVector>();
      sub->SetName(name);
      sub->SetCaption(name);
      // The field that the conditions in the parent's scope compare with the sub-layer's name.
      sub->SetSubLayersField("DXF_LAYER");
      sub->SetParentLayer(&parent);
      subs->push_back(std::move(sub));
    }
    parent.SetSubLayers(std::move(subs));
  }
  // Indices follow the order of the constructor's list: 0 is Walls, 1 Doors, 2 O'Brien. The index
  // is not checked.
  TGIS_LayerAbstract& Sub(int _i) { return *(*parent.SubLayers())[static_cast<std::size_t>(_i)]; }
  MemoryLayer parent;
};

TEST(SubLayers, SwitchingOffExcludesTheirShapesFromTheParentsScope) {
  Drawing drawing;
  drawing.Sub(0).SetActive(false);
  drawing.Sub(1).SetActive(false);
  // Each inactive sub-layer adds one condition in brackets, joined by AND; once all are active
  // again the scope is empty, with no bracket or AND left behind.
  EXPECT_EQ(drawing.parent.Scope(), "(DXF_LAYER<>'Walls') AND (DXF_LAYER<>'Doors')");
  drawing.Sub(0).SetActive(true);
  drawing.Sub(1).SetActive(true);
  EXPECT_EQ(drawing.parent.Scope(), "");
  drawing.Sub(2).SetActive(false);
  // A quote inside the name is doubled, as SQL text needs: O'Brien becomes 'O''Brien'. A single
  // one would end the literal after the O.
  EXPECT_EQ(drawing.parent.Scope(), "(DXF_LAYER<>'O''Brien')");
  EXPECT_FALSE(drawing.Sub(2).Active());
  // Only the scope changes on the parent. Were its active flag switched too, the shapes of the
  // other sub-layers would vanish as well.
  EXPECT_TRUE(drawing.parent.Active());
}

TEST(SubLayers, SettingsAreTheParentsButIdentityIsTheirOwn) {
  Drawing drawing;
  TGIS_LayerAbstract& walls = drawing.Sub(0);
  walls.SetTransparency(40);
  EXPECT_EQ(drawing.parent.Transparency(), 40);
  EXPECT_EQ(walls.Transparency(), 40);
  EXPECT_EQ(walls.Caption(), "Walls");
  drawing.parent.SetConfigName("");
  EXPECT_EQ(walls.ConfigName(), drawing.parent.ConfigName());
  auto& vector = static_cast<TGIS_SubLayerVector&>(walls);
  // The field is added after the sub-layers were attached, so they can only know of it by asking
  // the parent at the time of the call.
  drawing.parent.AddFieldInternal("DXF_LAYER", gisFieldTypeString, 20, 0);
  EXPECT_EQ(vector.FindField("dxf_layer"), 0);
  EXPECT_EQ(vector.FieldsCount(), 1);
  // The addresses are compared, not the contents: the sub-layer hands out the parent's own list,
  // not a copy of it.
  EXPECT_EQ(&vector.Fields(), &drawing.parent.Fields());
}

// Settings written through a sub-layer land on the parent and read back from it; the viewer is
// set on both.
TEST(SubLayers, StateAndSettingsAreForwardedToTheParent) {
  Drawing drawing;
  TGIS_LayerAbstract& doors = drawing.Sub(1);
  doors.SetComments("scanned 1998");
  doors.SetHideFromLegend(true);
  doors.SetUseConfig(false);
  doors.SetCodePage(1250);
  // This one goes the other way: set on the parent, it is read through the sub-layer.
  drawing.parent.SetSubType(GisLayerSubTypeSetOf(GIS_LAYER_SUBTYPE_PERSISTENT));
  EXPECT_EQ(drawing.parent.Comments(), "scanned 1998");
  EXPECT_TRUE(drawing.parent.HideFromLegend());
  EXPECT_FALSE(drawing.parent.UseConfig());
  EXPECT_EQ(drawing.parent.CodePage(), 1250);
  EXPECT_EQ(doors.SubType().ToBits(), drawing.parent.SubType().ToBits());
  EXPECT_EQ(doors.IsOpened(), drawing.parent.IsOpened());
  EXPECT_EQ(doors.Params(), drawing.parent.Params());
  EXPECT_EQ(&doors.ParamsList(), &drawing.parent.ParamsList());
  EXPECT_EQ(doors.ConfigFile(), drawing.parent.ConfigFile());
  EXPECT_EQ(doors.Stream(), drawing.parent.Stream());

  TestViewer viewer;
  doors.SetViewer(&viewer);
  EXPECT_EQ(doors.Viewer(), &viewer);
  EXPECT_EQ(drawing.parent.Viewer(), &viewer);
  // The viewer is declared after the drawing and so is destroyed first; both layers let go of it
  // here so that neither keeps a pointer to a viewer that is gone.
  doors.SetViewer(nullptr);
  drawing.parent.SetViewer(nullptr);
}

TEST(SubLayers, WithoutAParentTheyDoNothing) {
  TGIS_SubLayerVector vector;
  TGIS_SubLayer plain;
  EXPECT_FALSE(vector.DrawEx());
  for (TGIS_LayerAbstract* layer : {static_cast<TGIS_LayerAbstract*>(&vector),
                                    static_cast<TGIS_LayerAbstract*>(&plain)}) {
    // The input is not zero, so a result of (0, 0) can't be mistaken for the point handed back
    // unchanged.
    const TGIS_Point p = layer->Project({5, 6});
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
    EXPECT_FALSE(layer->MustSave());
  }
}

TEST(SubLayers, ExtentsWidenAVectorParentAndReplaceAPlainOne) {
  Drawing drawing;
  drawing.parent.SetExtent({0, 0, 10, 10});
  drawing.Sub(0).SetExtent({20, 20, 30, 30});
  // The parent's extent becomes the union: {0, 0, 10, 10} with {20, 20, 30, 30} gives {0, 0, 30,
  // 30}, and the sub-layer reads the same back.
  EXPECT_TRUE(GisExtentsEqual(drawing.parent.Extent(), {0, 0, 30, 30}));
  EXPECT_TRUE(GisExtentsEqual(drawing.Sub(0).Extent(), {0, 0, 30, 30}));

  // With a parent that is no vector layer the new extent takes the place of the old one, so
  // nothing of {0, 0, 10, 10} is left.
  TestLayer parent("web", {0, 0, 10, 10});
  TGIS_SubLayer plain;
  plain.SetParentLayer(&parent);
  plain.SetExtent({20, 20, 30, 30});
  EXPECT_TRUE(GisExtentsEqual(parent.Extent(), {20, 20, 30, 30}));
}

}  // namespace

namespace {

// The viewer weighs the shape a layer made of others finds against the other layers' shapes by
// its distance: a project or compound layer holding the nearest shape gives it.
TEST(CompositeLocate, TheViewerFindsTheNearestShapeInsideLayersMadeOfOthers) {
  // Each function wraps the given member in one kind of composite and returns it as a base
  // pointer, so one loop body serves both kinds.
  const std::function<std::unique_ptr<TGIS_LayerAbstract>(std::unique_ptr<TGIS_LayerAbstract>)>
      composites[] = {
          [](std::unique_ptr<TGIS_LayerAbstract> _member) -> std::unique_ptr<TGIS_LayerAbstract> {
            auto project = std::make_unique<TGIS_LayerProject>();
            project->SetName("P");
            project->Add(_member);
            return project;
          },
          [](std::unique_ptr<TGIS_LayerAbstract> _member) -> std::unique_ptr<TGIS_LayerAbstract> {
            auto compound = std::make_unique<TGIS_CompoundLayerVector>();
            compound->SetName("C");
            compound->Add(_member);
            return compound;
          },
      };
  for (std::size_t i = 0; i < std::size(composites); ++i) {
    // Both orders are tried so that the nearer shape has to win by its distance, 5 against 8, and
    // not by its layer's place in the viewer.
    for (const bool compositeOnTop : {false, true}) {
      TestViewer viewer;
      viewer.SetZoom(1);
      std::unique_ptr<TGIS_LayerAbstract> near = PointLayer("near", 3, 4);
      // Taken before the pointer is moved away: ownership passes to the composite, but the layer
      // object stays the same and can be compared later.
      const TGIS_LayerAbstract* member = near.get();
      std::unique_ptr<TGIS_LayerAbstract> composite = composites[i](std::move(near));
      TGIS_LayerAbstract* added = nullptr;
      if (compositeOnTop) viewer.Add(PointLayer("far", 8, 0));
      added = viewer.Add(std::move(composite));
      if (!compositeOnTop) viewer.Add(PointLayer("far", 8, 0));

      TGIS_Shape* found = viewer.Locate({0, 0}, 10, true);
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(found->Layer(), member) << i << " " << compositeOnTop;

      // The starting values are ones this search cannot give, so the checks below prove that
      // distance, part and nearest point were all written.
      double dist = 1.7e308;
      int32_t part = -1;
      TGIS_Point proj{};
      ASSERT_NE(added->LocateEx({0, 0}, 10, -1, dist, part, proj, true), nullptr);
      EXPECT_DOUBLE_EQ(dist, 5) << i;
      EXPECT_EQ(part, 0) << i;
      EXPECT_DOUBLE_EQ(proj.X, 3) << i;
      EXPECT_DOUBLE_EQ(proj.Y, 4) << i;
    }
  }
}

}  // namespace
