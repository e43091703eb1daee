// Drawing of the vector layer: the section whose query accepts a shape draws it, the choice
// follows recent matches, thematic rendering colours the shapes, and the scoped passes and
// ForEach walk the shapes as drawing does.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_list.h"
#include "styling/params_render.h"
#include "styling/params_section_vector.h"
#include "styling/style_value_texts.h"
#include "tests/vector/drawing_viewer.h"
#include "tests/vector/memory_layer.h"
#include "vector/memory_table.h"

namespace {

using vector_test::AddPath;
using vector_test::DrawingViewer;
using vector_test::MemoryLayer;

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// A layer of squares in a viewer of 200 x 200 pixels, with the fields CLASS and VALUE.
class DrawnLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<MemoryLayer>();
    owned->SetName("squares");
    owned->SetExtent(GisMakeExtent(0, 0, DrawingViewer::kSize, DrawingViewer::kSize));
    layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));
    viewer.Frame();
    layer->AddField("CLASS", gisFieldTypeString, 10, 0);
    layer->AddField("VALUE", gisFieldTypeNumber, 8, 2);
    Section0().Area().SetOutlineWidth(0);
  }

  // A square of side 40 with its lower-left corner at (x, y).
  TGIS_Shape* Square(double _x, double _y, const std::string& _class, double _value = 0) {
    TGIS_Shape* shape = AddPath(*layer, gisShapeTypePolygon,
                                {{_x, _y}, {_x, _y + 40}, {_x + 40, _y + 40}, {_x + 40, _y}});
    shape->SetField("CLASS", _class);
    shape->SetField("VALUE", _value);
    return shape;
  }

  TGIS_ParamsSectionVector& Section0() {
    return static_cast<TGIS_ParamsSectionVector&>(layer->ParamsList().getItem(0));
  }

  // Appends a section with the query and the fill colour.
  TGIS_ParamsSectionVector& AddSection(const std::string& _query, TColor _color) {
    TGIS_ParamsList& list = layer->ParamsList();
    list.Add();
    auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(list.Count() - 1));
    section.SetQuery(_query);
    section.Area().SetColor(_color);
    return section;
  }

  // Each shape the shape pass hands out, with the fill colour it would be drawn with.
  std::vector<std::pair<int, TColor>> Recorded() {
    std::vector<std::pair<int, TColor>> drawn;
    layer->OnPaintShape = [&drawn](void*, TGIS_Shape* _shape) {
      drawn.emplace_back(_shape->Uid(), _shape->Params().Area().Color());
    };
    layer->DrawEx();
    layer->OnPaintShape = nullptr;
    return drawn;
  }

  DrawingViewer viewer;
  MemoryLayer* layer = nullptr;
};

TEST_F(DrawnLayer, SectionsWithAndWithoutAQueryDrawTheirOwnColours) {
  Square(20, 20, "road");
  Square(120, 120, "field");
  Section0().Area().SetColor(kRed);
  AddSection("CLASS='road'", kBlue);

  EXPECT_TRUE(layer->DrawEx());
  EXPECT_EQ(viewer.ColorAt(40, 40), kBlue);
  EXPECT_EQ(viewer.ColorAt(140, 140), kRed);
  EXPECT_EQ(viewer.ColorAt(90, 90), 0xFFFFFFu);
}

TEST_F(DrawnLayer, ARenderExpressionColoursTheShapeFromItsValue) {
  Square(20, 20, "any", 50);
  TGIS_ParamsRender& render = Section0().Render();
  render.SetExpression("VALUE");
  render.SetMinVal(0);
  render.SetMaxVal(100);
  render.SetZones(5);
  render.SetStartColor(0x000000);
  render.SetEndColor(0xFFFFFF);
  Section0().Area().SetColor(kGisRenderColor);

  EXPECT_TRUE(layer->DrawEx());
  EXPECT_EQ(viewer.ColorAt(40, 40), 0x808080u);
  EXPECT_EQ(Section0().Area().Color(), kGisRenderColor);
}

TEST_F(DrawnLayer, TheLastAcceptingSectionWinsAndRecentMatchesAreTriedFirst) {
  Square(0, 0, "road");
  Square(50, 0, "rail");
  Square(100, 0, "road");
  Square(150, 0, "other");
  Section0().Area().SetColor(kRed);
  AddSection("CLASS='road' OR CLASS='rail'", kGreen);  // A
  AddSection("CLASS='road'", kBlue);                   // B
  // The first road finds B, the later section. The rail finds only A, which then moves to the
  // end and is tried first: the second road is drawn by A. Other shapes fall to section 0.
  EXPECT_EQ(Recorded(), (std::vector<std::pair<int, TColor>>{
                            {1, kBlue}, {2, kGreen}, {3, kGreen}, {4, kRed}}));
}

TEST_F(DrawnLayer, AHiddenOnlySectionDrawsNothing) {
  Square(0, 0, "a");
  Square(50, 0, "b");
  Section0().SetVisible(false);
  EXPECT_FALSE(layer->DrawEx());
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(DrawnLayer, LocatingAVisibleShapeTriesTheSectionsBelowAHiddenOne) {
  Square(20, 20, "road");
  Square(120, 120, "field");
  AddSection("CLASS='road'", kBlue).SetVisible(false);
  // The road's own section is hidden, so it is not drawn; but the default section below it
  // shows it, and a click on it finds it.
  EXPECT_EQ(Recorded(), (std::vector<std::pair<int, TColor>>{{2, Section0().Area().Color()}}));
  TGIS_Shape* found = layer->Locate({40, 40}, 5, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Uid(), 1);
  // With every section hidden nothing is found.
  Section0().SetVisible(false);
  EXPECT_EQ(layer->Locate({40, 40}, 5, true), nullptr);
}

TEST_F(DrawnLayer, TheLabelPassRunsOnlyWhenTheShapePassFoundLabels) {
  Square(20, 20, "road");
  layer->DrawEx();
  EXPECT_FALSE(layer->DrawLabelEx());  // no label has a field or a value
  Section0().Labels().SetField("CLASS");
  layer->DrawEx();
  EXPECT_TRUE(layer->DrawLabelEx());
  EXPECT_FALSE(layer->DrawLabelEx());  // the pass used up what the shape pass found
}

TEST_F(DrawnLayer, IncrementalPaintSkipsLayersThatDoNotTakePart) {
  Square(0, 0, "a");
  viewer.SetInIncrementalPaint(true);
  layer->SetIncrementalPaint(false);
  EXPECT_TRUE(Recorded().empty());
  layer->SetIncrementalPaint(true);
  EXPECT_EQ(Recorded().size(), 1u);
}

TEST_F(DrawnLayer, ScopedDrawDrawsItsQueryAndStyleAndLeavesTheOrdinaryPassAlone) {
  Square(0, 0, "road");
  Square(50, 0, "rail");
  std::vector<int> drawn;
  layer->OnPaintShape = [&drawn](void*, TGIS_Shape* _shape) { drawn.push_back(_shape->Uid()); };
  EXPECT_TRUE(layer->DrawScope("CLASS='rail'", ""));
  EXPECT_EQ(drawn, std::vector<int>{2});
  drawn.clear();
  // No section has the style "night".
  EXPECT_FALSE(layer->DrawScope("", "night"));
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(layer->DrawEx());
  EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
}

TEST_F(DrawnLayer, ForEachStopsWhenTheCallbackAborts) {
  for (int i = 0; i < 5; ++i) Square(i * 30, 0, "a");
  for (TGIS_Viewer* owner : {static_cast<TGIS_Viewer*>(&viewer), static_cast<TGIS_Viewer*>(nullptr)}) {
    layer->SetViewer(owner);
    int calls = 0;
    const bool finished =
        layer->ForEach(layer->Extent(), "", nullptr, "", true, viewer.ScaleAsFloat(),
                       [&calls](TGIS_Shape*, bool& _abort) { _abort = ++calls == 3; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(calls, 3);
  }
  layer->SetViewer(&viewer);
}

TEST_F(DrawnLayer, ForEachPassesOverShapesNoVisibleSectionTakes) {
  Square(0, 0, "road");
  Square(50, 0, "rail");
  AddSection("CLASS='road'", kBlue);  // visible: it starts from section 0's values
  Section0().SetVisible(false);
  std::vector<int> seen;
  const double scale = viewer.ScaleAsFloat();
  EXPECT_TRUE(layer->ForEach(layer->Extent(), "", nullptr, "", true, scale,
                             [&seen](TGIS_Shape* _shape, bool&) { seen.push_back(_shape->Uid()); }));
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_DOUBLE_EQ(viewer.ScaleAsFloat(), scale);
  EXPECT_FALSE(viewer.IsLocked());
}

TEST_F(DrawnLayer, CentroidScopeFallsBackToTheGivenPoint) {
  Square(0, 0, "road");
  const TGIS_Point none = layer->CentroidScope("CLASS='river'", {7, 8});
  EXPECT_EQ(none.X, 7);
  EXPECT_EQ(none.Y, 8);
  const TGIS_Point found = layer->CentroidScope("CLASS='road'", {7, 8});
  EXPECT_NEAR(found.X, 20, 1e-9);
  EXPECT_NEAR(found.Y, 20, 1e-9);
}

// A viewer with a window that counts the requests to repaint part of it.
class WindowViewer : public DrawingViewer {
 public:
  bool WindowExists() const override { return true; }
  void InvalidateWindow(const TRect*, bool) override { ++invalidated; }
  int invalidated = 0;
};

TEST(DrawnLayerSelection, DeselectingRepaintsTheShapesThatLoseTheirSelection) {
  WindowViewer viewer;
  auto owned = std::make_unique<MemoryLayer>();
  owned->SetExtent(GisMakeExtent(0, 0, DrawingViewer::kSize, DrawingViewer::kSize));
  auto* layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));
  viewer.Frame();
  for (int i = 0; i < 3; ++i)
    AddPath(*layer, gisShapeTypeArc, {{10.0 * i, 10}, {10.0 * i + 5, 20}})->SetIsSelected(true);

  viewer.invalidated = 0;
  layer->Deselect(2);
  EXPECT_EQ(viewer.invalidated, 1);
  layer->Deselect(2);  // no longer selected, but still repainted as asked
  layer->DeselectAll();
  EXPECT_EQ(viewer.invalidated, 4);  // the two shapes still selected
  EXPECT_EQ(layer->GetSelectedCount(), 0);
}

TEST_F(DrawnLayer, AFailingPassNamesTheLayerAndThePass) {
  Square(0, 0, "road");
  layer->OnPaintShape = [](void*, TGIS_Shape*) { throw std::runtime_error("no ink"); };
  try {
    layer->DrawEx();
    FAIL() << "the pass should fail";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.RefCode(), 103);
    EXPECT_EQ(e.RefString(), "squares");
    EXPECT_NE(e.Message().find("\"squares\" has wrong format or was corrupted; no ink"),
              std::string::npos)
        << e.Message();
  }
}

// The shape pass keeps the picture's painter open from shape to shape, and gives it back
// however the pass ends, so that other drawing finds the picture free.
TEST_F(DrawnLayer, ThePassGivesThePictureBackWhenAShapeFails) {
  Square(0, 0, "road");
  Square(100, 100, "road");
  QImage& picture = *viewer.bitmap->Pixels();
  int drawn = 0;
  bool freeMeanwhile = true;
  layer->OnPaintShape = [&](void*, TGIS_Shape* _shape) {
    if (drawn++ > 0) {
      freeMeanwhile = QPainter(&picture).isActive();
      throw std::runtime_error("no ink");
    }
    _shape->Draw();
  };
  EXPECT_THROW(layer->DrawEx(), EGIS_Exception);
  EXPECT_FALSE(freeMeanwhile);
  EXPECT_TRUE(QPainter(&picture).isActive());
  EXPECT_EQ(viewer.ColorAt(20, 20), Section0().Area().Color());
}

// Queries bind joined fields by their place in the join table: when the table changes, every
// section's query and render expression binds again before the next pass.
TEST_F(DrawnLayer, SectionQueriesFollowAChangedJoinTable) {
  Square(20, 20, "a", 1);
  Square(120, 20, "b", 2);
  Section0().Area().SetColor(kRed);
  TGIS_ParamsSectionVector& beta = AddSection("PORT = 'beta'", kGisRenderColor);
  beta.Render().SetExpression("PORT_NO");
  beta.Render().SetMinVal(0);
  beta.Render().SetMaxVal(20);
  beta.Render().SetZones(4);
  beta.Render().SetStartColor(kBlue);
  beta.Render().SetEndColor(kGreen);
  layer->SetJoinPrimary("VALUE");
  layer->SetJoinForeign("ID");

  vector::MemoryTable first({"ID", "PORT", "PORT_NO"});
  first.AddRecord({1, "alpha", 15});
  first.AddRecord({2, "beta", 5});
  layer->SetJoinDB(&first);
  const std::vector<std::pair<int, TColor>> before = Recorded();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].second, kRed);
  const TColor rendered = before[1].second;
  EXPECT_NE(rendered, kRed);
  EXPECT_NE(rendered, beta.Render().ColorDefault());

  // The same names in other columns, and the ports swapped.
  vector::MemoryTable second({"ID", "PORT_NO", "NAME", "PORT"});
  second.AddRecord({1, 5, "one", "beta"});
  second.AddRecord({2, 15, "two", "alpha"});
  layer->SetJoinDB(&second);
  EXPECT_EQ(GisVarToStrOrEmpty(layer->GetShape(1)->GetField("PORT")), "beta");
  EXPECT_EQ(Recorded(), (std::vector<std::pair<int, TColor>>{{1, rendered}, {2, kRed}}));
}

}  // namespace
