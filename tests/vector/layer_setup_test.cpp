// Set-up and saving of the vector layer: its settings keys, the spatial index switch, the
// compaction of an in-memory layer and the extent recalculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/variant_convert.h"
#include "styling/ini_accessor.h"
#include "styling/params_section_vector.h"
#include "tests/support/sweep_seed.h"
#include "tests/vector/memory_layer.h"
#include "tests/vector/rtree_test_support.h"
#include "vector/layer_rtree.h"
#include "vector/rtree.h"
#include "viewer/viewer.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// A layer the viewer has opened: the index switch works only on opened layers.
class OpenedLayer : public MemoryLayer {
 public:
  OpenedLayer() { FIsOpened = true; }
};

// A layer kept in a file, with its index file beside it, its data of the given age (days).
class FileLayer : public OpenedLayer {
 public:
  // Makes three points with the path and age already in place. The modified flag is cleared last,
  // so that adding the points does not leave the layer looking edited.
  FileLayer(const std::string& _path, double _age) {
    FPath = _path;
    FAge = _age;
    SetSubType(TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_PERSISTENT));
    for (int i = 0; i < 3; ++i) AddPoint(*this, i, i);
    SetIsModified(false);
  }
  // Gives the layer an index file name derived from its own path, which is what makes SetUseRTree
  // open a file instead of an index in memory.
  std::string GetPathRTree() const override { return vector::RTreePathOf(Path()); }
};

// Reads the stored items directly, in storage order, so neither the scope nor a running search can
// affect the result.
std::vector<int> Uids(const TGIS_LayerVector& _layer) {
  std::vector<int> uids;
  for (const auto& item : _layer.Items()) uids.push_back(item->Uid());
  return uids;
}

// Of five points the 2nd and 4th are deleted. Saving closes the gaps and renumbers the rest 1 to
// 3, while the names p1, p3 and p5 show that each shape kept its own values. The deleted field
// leaves the structure as well.
TEST(LayerSetup, SavingAnInMemoryLayerCompactsItsShapesAndFields) {
  MemoryLayer layer;
  layer.AddField("NAME", gisFieldTypeString, 10, 0);
  layer.AddField("GONE", gisFieldTypeNumber, 4, 0);
  for (int i = 1; i <= 5; ++i) AddPoint(layer, i, i)->SetField("NAME", "p" + std::to_string(i));
  layer.GetShape(2)->Delete();
  layer.GetShape(4)->Delete();
  layer.DeleteField("GONE");
  EXPECT_FALSE(layer.MustSave());  // an in-memory layer is never saved to a file

  layer.SaveData();
  EXPECT_EQ(Uids(layer), (std::vector<int>{1, 2, 3}));
  std::vector<std::string> names;
  for (const auto& item : layer.Items()) names.push_back(GisVarToStrOrEmpty(item->GetField("NAME")));
  EXPECT_EQ(names, (std::vector<std::string>{"p1", "p3", "p5"}));
  EXPECT_EQ(layer.FindField("GONE"), -1);
  EXPECT_EQ(layer.FieldsCount(), 1);
  EXPECT_FALSE(layer.IsModified());
}

// Only one of the three points matches the scope, yet all must survive: the scope limits what is
// searched, and a save that obeyed it would lose data.
TEST(LayerSetup, SavingKeepsShapesOutsideTheScope) {
  MemoryLayer layer;
  layer.AddField("CLASS", gisFieldTypeNumber, 4, 0);
  for (int i = 1; i <= 3; ++i) AddPoint(layer, i, i)->SetField("CLASS", i);
  layer.SetScope("CLASS = 1");
  layer.SaveData();
  EXPECT_EQ(Uids(layer), (std::vector<int>{1, 2, 3}));
}

TEST(LayerSetup, RecalcExtentUnitesTheShapesAndKeepsTheExtentWithoutThem) {
  MemoryLayer layer;
  AddPoint(layer, 1, 2);
  AddPoint(layer, 5, -3);
  // The extent is first set far too wide, so the recalculation has to shrink it to x 1 to 5 and y
  // -3 to 2, not merely extend it.
  layer.SetExtent(GisMakeExtent(-100, -100, 100, 100));
  layer.RecalcExtent();
  EXPECT_TRUE(GisExtentsEqual(layer.Extent(), GisMakeExtent(1, -3, 5, 2)));

  MemoryLayer lonely;
  // A deleted shape does not count, which leaves nothing to unite; the extent set by hand then
  // stays instead of becoming empty.
  AddPoint(lonely, 7, 7)->Delete();
  lonely.SetExtent(GisMakeExtent(0, 0, 10, 10));
  lonely.RecalcExtent();
  EXPECT_TRUE(GisExtentsEqual(lonely.Extent(), GisMakeExtent(0, 0, 10, 10)));
}

TEST(LayerSetup, SettingsKeysAreWrittenOnlyWhenChanged) {
  const std::vector<std::string> own = {
      "IgnoreShapeParams", "Scope",       "ScopeExtent.XMin", "ScopeExtent.XMax",
      "ScopeExtent.YMin",  "ScopeExtent.YMax", "JoinPrimary",      "JoinForeign"};
  // Lists the keys a layer writes, in the order of the settings, leaving out those not named in
  // own, so that settings written for other purposes do not disturb the comparison.
  const auto written = [&](TGIS_LayerVector& _layer) {
    TGIS_Ini ini{std::string()};
    _layer.WriteConfigKeys(ini);
    std::vector<std::string> keys;
    for (const auto& [key, value] : ini.SectionPairs())
      if (std::find(own.begin(), own.end(), key) != own.end()) keys.push_back(key);
    return keys;
  };
  MemoryLayer layer;
  EXPECT_TRUE(written(layer).empty());

  layer.SetScope("CLASS = 1");
  layer.SetJoinPrimary("ID");
  EXPECT_EQ(written(layer), (std::vector<std::string>{"Scope", "JoinPrimary"}));

  TGIS_Ini ini{std::string()};
  layer.WriteConfigKeys(ini);
  // A fresh layer reads the same settings, so both values must come from the keys and not from the
  // layer that wrote them.
  MemoryLayer read;
  read.ReadConfigKeys(ini);
  EXPECT_EQ(read.Scope(), "CLASS = 1");
  EXPECT_EQ(read.JoinPrimary(), "ID");
}

TEST(LayerSetup, Layer3DIsWrittenAgainstTheDefaultOfTheLayersDimensions) {
  // Writes a layer with the given mode, reads it into a second one and returns the raw stored
  // value. The mode is set after AfterSetUp, which would otherwise replace it with the default.
  // The reader gets the same dimensions and set-up, because when the key is absent its own default
  // must already equal the mode.
  const auto stored = [](TGIS_DimensionSet _dimensions, TGIS_3DLayerType _mode) {
    OpenedLayer layer;
    layer.SetSupportedDimensions(_dimensions);
    layer.AfterSetUp();
    layer.View3D.Mode = _mode;
    TGIS_Ini ini{std::string()};
    layer.WriteConfigKeys(ini);
    OpenedLayer read;
    read.SetSupportedDimensions(_dimensions);
    read.AfterSetUp();
    read.ReadConfigKeys(ini);
    EXPECT_EQ(read.View3D.Mode, _mode);
    return ini.ReadRaw("Layer3D");  // "nil" when the key is absent
  };
  const TGIS_DimensionSet flat{gisDimensionXY};
  const TGIS_DimensionSet withZ{gisDimensionXY, gisDimensionXYZ};
  // With Z the default is Shapes, so only Off is stored; for a flat layer it is the other way
  // round.
  EXPECT_EQ(stored(withZ, gis3DLayerTypeShapes), "nil");
  EXPECT_NE(stored(withZ, gis3DLayerTypeOff), "nil");
  EXPECT_EQ(stored(flat, gis3DLayerTypeOff), "nil");
  EXPECT_NE(stored(flat, gis3DLayerTypeShapes), "nil");
}

TEST(LayerSetup, BuildingTheIndexCoversEveryShapeWhateverTheScope) {
  OpenedLayer layer;
  layer.AddField("CLASS", gisFieldTypeNumber, 4, 0);
  for (int i = 0; i < 5; ++i) AddPoint(layer, i, i)->SetField("CLASS", i);
  // The scope matches one shape of five, so a count of 5 shows that the building ignored it.
  // Afterwards the scope must be back and the layer still unmodified.
  layer.SetScope("CLASS = 1");
  layer.SetIsModified(false);

  layer.SetUseRTree(true);
  ASSERT_TRUE(layer.UseRTree());
  ASSERT_NE(layer.GetRTreeFile(), nullptr);
  EXPECT_EQ(layer.GetRTreeFile()->Header().ItemCount, 5);
  EXPECT_EQ(layer.Scope(), "CLASS = 1");
  EXPECT_FALSE(layer.IsModified());

  layer.SetUseRTree(false);
  EXPECT_FALSE(layer.UseRTree());
  EXPECT_EQ(layer.GetRTreeFile(), nullptr);
}

TEST(LayerSetup, AnIndexFileIsReusedWithoutDoublingItsEntries) {
  const std::string path = rtree_test::TempPath("points.shp");
  // Removes a file left by an earlier run, so that the first pass really starts without an index.
  std::remove(vector::RTreePathOf(path).c_str());
  // The layer is destroyed at the end of each pass, so the second one opens the file the first
  // left behind. With an age of 1.0 the data is older than that file, which is therefore kept;
  // entering the three shapes again must still give 3 entries, not 6.
  for (int opening = 0; opening < 2; ++opening) {
    FileLayer layer(path, 1.0);
    layer.SetUseRTree(true);
    ASSERT_NE(layer.GetRTreeFile(), nullptr);
    EXPECT_FALSE(layer.GetRTreeFile()->InMemory());
    // The second opening re-enters the layer's shapes in the file's index.
    EXPECT_EQ(layer.GetRTreeFile()->Header().ItemCount, 3) << opening;
    EXPECT_TRUE(layer.GetRTreeFile()->IsCommited());
  }
}

TEST(LayerSetup, AfterSetUpTakesThe3DDefaultsFromTheDimensionsAndTheViewersIndexSwitch) {
  const struct {
    TGIS_DimensionSet dimensions;
    TGIS_3DLayerType mode;
    TGIS_3DGroundType ground;
    TGIS_3DBasementType basement;
  } cases[] = {
      {{gisDimensionXY, gisDimensionXYZM}, gis3DLayerTypeShapes, gis3DGroundTypeAboveZero,
       gis3DBasementTypeOff},
      {{gisDimensionXY, gisDimensionXYM}, gis3DLayerTypeShapes, gis3DGroundTypeOnDem,
       gis3DBasementTypeLowest},
      {{gisDimensionXY, gisDimensionXYZ}, gis3DLayerTypeShapes, gis3DGroundTypeAboveZero,
       gis3DBasementTypeOff},
      {{gisDimensionXY}, gis3DLayerTypeOff, gis3DGroundTypeOnDem, gis3DBasementTypeOff},
  };
  // Dimensions with Z put the ground above zero without a basement. M alone keeps the ground on
  // the terrain with the lowest basement, and a flat layer has its 3D mode off. None of these
  // layers has a viewer, so no index is switched on.
  for (const auto& c : cases) {
    OpenedLayer layer;
    layer.SetSupportedDimensions(c.dimensions);
    layer.AfterSetUp();
    EXPECT_EQ(layer.View3D.Mode, c.mode);
    EXPECT_EQ(layer.VectorParams()->Ground(), c.ground);
    EXPECT_EQ(layer.VectorParams()->Basement(), c.basement);
    EXPECT_FALSE(layer.UseRTree());
  }

  TGIS_Viewer viewer;
  viewer.SetUseRTree(true);
  auto* layer = static_cast<OpenedLayer*>(viewer.Add(std::make_unique<OpenedLayer>()));
  // The point is added before AfterSetUp, so the index built there already has one entry.
  AddPoint(*layer, 1, 1);
  layer->AfterSetUp();
  EXPECT_TRUE(layer->UseRTree());
  EXPECT_EQ(layer->GetRTreeFile()->Header().ItemCount, 1);
}

TEST(LayerSetup, InterruptingTheBuildingDropsTheIndex) {
  TGIS_Viewer viewer;
  auto owned = std::make_unique<OpenedLayer>();
  // 1500 shapes are enough for the building to reach its report at the 1001st, where the handler
  // stops it.
  for (int i = 0; i < 1500; ++i) AddPoint(*owned, i, i);
  owned->SetName("points");
  auto* layer = static_cast<OpenedLayer*>(viewer.Add(std::move(owned)));
  int shakes = 0;
  viewer.OnBusy = [&](void*, int32_t _pos, int32_t, bool& _abort) {
    if (_pos <= 0) return;  // the start of the protocol
    ++shakes;
    _abort = shakes == 2;  // at the 1001st shape
  };
  layer->SetUseRTree(true);
  EXPECT_EQ(shakes, 2);
  // A half-built index would miss shapes without any sign, so an interrupted building leaves none
  // at all. The busy state must end on this path too.
  EXPECT_FALSE(layer->UseRTree());
  EXPECT_EQ(layer->GetRTreeFile(), nullptr);
  EXPECT_FALSE(viewer.IsBusy());
}

// The uids a search of the layer finds in the window, in order.
std::vector<int> FoundIn(TGIS_LayerVector& _layer, const TGIS_Extent& _window) {
  std::vector<int> uids;
  // FindNext takes no arguments: the layer itself holds the state of the search, so a second
  // search must not be started inside this loop.
  for (TGIS_Shape* shape = _layer.FindFirst(_window); shape; shape = _layer.FindNext())
    uids.push_back(shape->Uid());
  // The index gives shapes in the order of its pages; sorting makes the result comparable with
  // lists in uid order.
  std::sort(uids.begin(), uids.end());
  return uids;
}

TEST(LayerSetup, ANewIndexAnswersWindowSearchesLikeAScan) {
  OpenedLayer layer;
  std::mt19937 random(SweepSeed());
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  std::uniform_real_distribution<double> size(0, 40);
  for (int i = 0; i < 3000; ++i) {
    // All four numbers are drawn for every shape, whatever its kind.
    const double x = coordinate(random);
    const double y = coordinate(random);
    const double w = size(random);
    const double h = size(random);
    switch (i % 3) {
      case 0: AddPoint(layer, x, y); break;
      case 1: AddPath(layer, gisShapeTypeArc, {{x, y}, {x + w, y + h}}); break;
      default:
        AddPath(layer, gisShapeTypePolygon, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y}});
    }
  }
  // Empty shapes, which no search may find, not even one around the origin.
  for (int i = 0; i < 3; ++i) layer.CreateShape(gisShapeTypePolygon);

  layer.SetUseRTree(true);
  ASSERT_TRUE(layer.UseRTree());
  // The count is 3000, not 3003: the three empty shapes have no extent to enter.
  EXPECT_EQ(layer.GetRTreeFile()->Header().ItemCount, 3000);

  // The fixed windows cover the origin, where an empty shape could wrongly turn up, then the whole
  // layer, then a place beyond it: no shape reaches past 1040.
  std::vector<TGIS_Extent> windows{GisMakeExtent(-5, -5, 5, 5),
                                   GisMakeExtent(-2000, -2000, 2000, 2000),
                                   GisMakeExtent(1500, 1500, 1600, 1600)};
  std::uniform_real_distribution<double> span(0, 300);
  for (int i = 0; i < 100; ++i) {
    const double x = coordinate(random);
    const double y = coordinate(random);
    windows.push_back(GisMakeExtent(x, y, x + span(random), y + span(random)));
  }
  for (const TGIS_Extent& window : windows) {
    std::vector<int> scanned;
    // The scan compares extents only, so a window touching just the empty corner of a triangle's
    // box still counts as a hit. Items are in uid order, which matches the sorted result of the
    // search.
    for (const auto& item : layer.Items())
      if (!item->IsEmpty() && GisExtentsOverlap(window, item->Extent()))
        scanned.push_back(item->Uid());
    EXPECT_EQ(FoundIn(layer, window), scanned)
        << window.XMin << " " << window.YMin << " " << window.XMax << " " << window.YMax;
  }
}

// Saving renumbers the shapes; the index is then built from all of them at once, so it takes
// the pages a bulk build takes, not the half-full ones of inserting, and finds the new uids.
TEST(LayerSetup, SavingAnIndexedLayerBuildsItsIndexFromAllShapesAtOnce) {
  OpenedLayer layer;
  // The points form 40 rows of 50, with uids 1 to 2000 row by row. Deleting the first 1000 removes
  // rows 0 to 19 entirely.
  for (int i = 0; i < 2000; ++i) AddPoint(layer, i % 50, i / 50);
  layer.SetUseRTree(true);
  ASSERT_TRUE(layer.UseRTree());
  for (int uid = 1; uid <= 1000; ++uid) layer.GetShape(uid)->Delete();

  layer.SaveData();
  ASSERT_TRUE(layer.UseRTree());
  // The reference is taken only after saving, since the save may put another tree in place of the
  // earlier one.
  const TGIS_RTree& tree = *layer.GetRTreeFile();
  EXPECT_EQ(tree.Header().ItemCount, 1000);
  EXPECT_TRUE(tree.IsCommited());

  // A reference tree built in bulk from the same extents and new uids; an equal page count shows
  // that the layer's index was packed the same way.
  TGIS_RTree bulk("");
  std::vector<TGIS_RTreeItem> entries;
  for (const auto& item : layer.Items()) entries.push_back({item->Extent(), item->Uid()});
  bulk.Build(entries);
  EXPECT_EQ(tree.Header().PageCount, bulk.Header().PageCount);

  // Row 20 held uids 1001..1050 and now holds 1..50.
  std::vector<int> row(50);
  for (int i = 0; i < 50; ++i) row[static_cast<std::size_t>(i)] = i + 1;
  // The window reaches half a unit round row 20, so it holds that row and no other. The one below
  // it covers the deleted rows, where an entry left from before the save would show up.
  EXPECT_EQ(FoundIn(layer, GisMakeExtent(-0.5, 19.5, 49.5, 20.5)), row);
  EXPECT_TRUE(FoundIn(layer, GisMakeExtent(-0.5, 0, 49.5, 19.4)).empty());
}

TEST(LayerSetup, AShapeMovedAfterTheIndexWasBuiltIsFoundAtItsNewPlaceOnly) {
  OpenedLayer layer;
  for (int i = 0; i < 100; ++i) AddPoint(layer, i, i);
  layer.SetUseRTree(true);
  ASSERT_TRUE(layer.UseRTree());
  TGIS_RTree& tree = *layer.GetRTreeFile();

  TGIS_Shape* moved = layer.Items()[40].get();
  const int uid = moved->Uid();
  const TGIS_Extent oldPlace = GisMakeExtent(39.5, 39.5, 40.5, 40.5);
  const TGIS_Extent newPlace = GisMakeExtent(499.5, 499.5, 500.5, 500.5);
  // On a point shape, adding a point replaces its position instead of giving it a second one, so
  // its extent leaves (40, 40) altogether.
  moved->AddPoint({500, 500});

  EXPECT_EQ(FoundIn(layer, newPlace), std::vector<int>{uid});
  EXPECT_TRUE(FoundIn(layer, oldPlace).empty());
  // The entry itself moved: none is left behind at the old place.
  EXPECT_EQ(tree.FindFirst(1, oldPlace, uid), -1);
  EXPECT_EQ(tree.FindFirst(1, newPlace, uid), uid);
  // Still 100 entries: the move neither added a second one for the shape nor lost one.
  EXPECT_EQ(tree.Header().ItemCount, 100);
}

}  // namespace
