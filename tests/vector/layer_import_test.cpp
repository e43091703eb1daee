// Import, merge and export of shapes and fields between vector layers, and direct writing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/support/sweep_seed.h"
#include "tests/vector/memory_layer.h"
#include "tests/viewer/test_layer.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

template <typename F>
std::string MessageOf(F _operation) {
  try {
    _operation();
  } catch (const EGIS_Exception& e) {
    return e.Message();
  }
  return "";
}

std::vector<std::string> Names(TGIS_LayerVector& _layer) {
  std::vector<std::string> names;
  auto loop = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(
      _layer.Loop(GisMakeMaxExtent(), "", nullptr, "", true));
  while (loop->MoveNext()) names.push_back(GisVarToStrOrEmpty(loop->Current()->GetField("NAME")));
  return names;
}

// Points p1 .. p4 at x = 1 .. 4, a polygon and a line from x = 0 to x = 10; each named.
void FillMixed(TGIS_LayerVector& _layer) {
  _layer.AddField("NAME", gisFieldTypeString, 10, 0);
  _layer.AddField("SIZE", gisFieldTypeNumber, 6, 0);
  for (int i = 1; i <= 4; ++i) {
    TGIS_Shape* point = AddPoint(_layer, i, 1);
    point->SetField("NAME", "p" + std::to_string(i));
    point->SetField("SIZE", i * 10);
  }
  AddPath(_layer, gisShapeTypePolygon, {{0, 0}, {0, 2}, {2, 2}, {2, 0}})->SetField("NAME", "area");
  AddPath(_layer, gisShapeTypeArc, {{0, 5}, {10, 5}})->SetField("NAME", "line");
}

TEST(ImportLayer, CopiesShapesWithFieldsByTypeScopeAndExtent) {
  MemoryLayer source;
  FillMixed(source);
  source.SetScope("SIZE > 20");

  MemoryLayer target;
  target.ImportLayer(nullptr, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  EXPECT_TRUE(target.Items().empty());

  target.AddField("OLD", gisFieldTypeString, 4, 0);
  AddPoint(target, 9, 9);
  // Everything, whatever the other layer's scope; the target's own unsaved state goes.
  target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"p1", "p2", "p3", "p4", "area", "line"}));
  EXPECT_EQ(target.FindField("OLD"), -1);
  EXPECT_EQ(GisVarToInt64OrZero(target.Items()[2]->GetField("SIZE")), 30);
  // The polygon's size was never given: it stays missing rather than becoming 0.
  EXPECT_TRUE(target.Items()[4]->GetFieldEx("SIZE").IsNull());
  EXPECT_EQ(source.Scope(), "SIZE > 20");
  EXPECT_FALSE(target.IsModified());

  target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypePolygon, "", false);
  EXPECT_EQ(Names(target), std::vector<std::string>{"area"});
  target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "SIZE < 30", false);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"p1", "p2"}));

  // Clipped to x 2.5 .. 6: the line keeps its middle, the points at 1 and 2 and the polygon are
  // outside.
  target.ImportLayer(&source, GisMakeExtent(2.5, -1, 6, 6), gisShapeTypeUnknown, "", true);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"p3", "p4", "line"}));
  const TGIS_Shape& line = *target.Items()[2];
  EXPECT_DOUBLE_EQ(line.Extent().XMin, 2.5);
  EXPECT_DOUBLE_EQ(line.Extent().XMax, 6);
  // Source shapes stay as they were.
  EXPECT_DOUBLE_EQ(source.Items()[5]->Extent().XMax, 10);
}

// A shape added from a layer of another system converts each part's points together; each must
// come out as its own conversion gives it, and a shape with a point that does not convert is
// refused whole: "0207", the target's Error as that point's own conversion leaves it, nothing
// added. An import of the layer stops with the same message at the first refused shape, keeping
// the shapes before it, and leaves every source shape unlocked. Shapes over the whole globe (both
// hemispheres, +-180, the poles, parts longer than a block of the road); every other one lies
// within 60 degrees of the target's central meridian and off the poles, so that both come.
TEST(ImportLayer, ShapesFromAnotherSystemConvertAsEachPointAlone) {
  const std::string refusal = "0207 Coordinate can not be converted between systems";
  std::mt19937 rng(SweepSeed());
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), unit(0, 1);
  std::uniform_real_distribution<double> offset(-60, 60), tameLat(-80, 80);
  std::uniform_int_distribution<int> parts(1, 3), size(1, 600);
  auto place = [&](bool _tame, double _centre) {
    const double z = 1000 * unit(rng);
    if (_tame) return GisMakePoint3D(std::remainder(_centre + offset(rng), 360.0), tameLat(rng), z);
    const double u = unit(rng);
    TGIS_Point3D p = GisMakePoint3D(lon(rng), lat(rng), z);
    if (u < 0.02) p.X = u < 0.01 ? 180 : -180;
    else if (u < 0.04) p.Y = u < 0.03 ? 90 : -90;
    return p;
  };
  auto expectPoints = [](TGIS_Shape& _shape, const std::vector<TGIS_Point3D>& _expected) {
    _shape.Lock(gisLockProjection);
    std::size_t k = 0;
    for (int part = 0; part < _shape.GetNumParts(); ++part)
      for (int i = 0; i < _shape.GetPartSize(part); ++i, ++k) {
        ASSERT_LT(k, _expected.size());
        const TGIS_Point3D got = _shape.GetPoint3D(part, i);
        ASSERT_EQ(got.X, _expected[k].X) << k;
        ASSERT_EQ(got.Y, _expected[k].Y) << k;
        ASSERT_EQ(got.Z, _expected[k].Z) << k;
      }
    EXPECT_EQ(k, _expected.size());
    _shape.Unlock();
  };
  int refused = 0, copied = 0;
  const std::pair<int, double> targets[] = {{32631, 3}, {3857, 0}, {23031, 3}, {32760, 177}};
  for (const auto& [code, centre] : targets) {
    SCOPED_TRACE(code);
    MemoryLayer source;
    source.SetCSByEPSG(4326);
    MemoryLayer target;
    target.SetCSByEPSG(code);
    std::vector<std::vector<TGIS_Point3D>> expectedOf;
    std::optional<std::size_t> firstRefused;
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(n);
      TGIS_Shape* shape = source.CreateShape(gisShapeTypeArc, gisDimensionXYZ);
      shape->Lock(gisLockProjection);
      for (int part = parts(rng); part > 0; --part) {
        shape->AddPart();
        for (int i = size(rng); i > 0; --i) shape->AddPoint3D(place(n % 2 == 0, centre));
      }
      shape->Unlock();
      // Each point the shape holds (a part given one point holds it twice, as every line does),
      // converted alone.
      std::vector<TGIS_Point3D>& expected = expectedOf.emplace_back();
      bool refuses = false;
      int refusedError = 0;
      shape->Lock(gisLockProjection);
      for (int part = 0; part < shape->GetNumParts(); ++part)
        for (int i = 0; i < shape->GetPartSize(part); ++i) {
          const TGIS_Point3D q = target.CS()->FromCS3D(source.CS(), shape->GetPoint3D(part, i));
          expected.push_back(q);
          if (!refuses && (target.CS()->Error() != GIS_CS_ERROR_NONE || !std::isfinite(q.X) ||
                           !std::isfinite(q.Y) || shapes::IsUnusable({q.X, q.Y}))) {
            refuses = true;
            refusedError = target.CS()->Error();
          }
        }
      shape->Unlock();
      const std::size_t before = target.Items().size();
      if (refuses) {
        ++refused;
        if (!firstRefused) firstRefused = static_cast<std::size_t>(n);
        EXPECT_EQ(MessageOf([&] { target.AddShape(shape, false); }), refusal);
        EXPECT_EQ(target.CS()->Error(), refusedError);
        EXPECT_EQ(target.Items().size(), before);
        EXPECT_EQ(shape->LockLevel(), gisLockNone);
        continue;
      }
      ++copied;
      const int lastError = target.CS()->Error();
      TGIS_Shape* added = target.AddShape(shape, false);
      EXPECT_EQ(target.CS()->Error(), lastError);
      expectPoints(*added, expected);
    }

    MemoryLayer imported;
    imported.SetCSByEPSG(code);
    EXPECT_EQ(MessageOf([&] {
                imported.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
              }),
              firstRefused ? refusal : "");
    ASSERT_EQ(imported.Items().size(), firstRefused.value_or(expectedOf.size()));
    for (std::size_t i = 0; i < imported.Items().size(); ++i)
      expectPoints(*imported.Items()[i], expectedOf[i]);
    for (const auto& item : source.Items()) EXPECT_EQ(item->LockLevel(), gisLockNone);
    EXPECT_FALSE(imported.IsModified());
  }
  // Both outcomes were seen.
  EXPECT_GT(refused, 0);
  EXPECT_GT(copied, 0);
}

TEST(ImportLayer, AnInterruptedImportKeepsWhatWasCopiedAndRestoresTheScope) {
  TestViewer viewer;
  auto owned = std::make_unique<MemoryLayer>();
  owned->SetName("many");
  owned->AddField("NAME", gisFieldTypeString, 10, 0);
  for (int i = 0; i < 500; ++i) AddPoint(*owned, i % 50, i / 50);
  owned->SetScope("GIS_UID < 3");
  auto* source = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));
  std::vector<std::int32_t> positions;
  viewer.OnBusy = [&](void*, std::int32_t _pos, std::int32_t, bool& _abort) {
    // The busy protocol's own start and end come as 0 and -1.
    if (_pos <= 0) return;
    positions.push_back(_pos);
    _abort = positions.size() == 2;
  };
  MemoryLayer target;
  target.ImportLayer(source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
  // Progress after the 2nd and the 102nd shape; the walk stops at the second report.
  EXPECT_EQ(positions, (std::vector<std::int32_t>{2, 102}));
  EXPECT_EQ(target.Items().size(), 102u);
  EXPECT_EQ(source->Scope(), "GIS_UID < 3");
  EXPECT_TRUE(viewer.BusyText().empty());
}

TEST(MergeLayer, AppendsToTheCompactedLayerAndOnBusyMayStopIt) {
  MemoryLayer source;
  FillMixed(source);
  MemoryLayer target;
  target.AddField("NAME", gisFieldTypeString, 4, 0);
  for (const char* name : {"a", "b", "c"}) AddPoint(target, 0, 0)->SetField("NAME", name);
  target.Delete(2);
  target.MergeLayer(&source, GisMakeMaxExtent(), gisShapeTypePoint, "", false, false);
  EXPECT_EQ(Names(target), (std::vector<std::string>{"a", "c", "p1", "p2", "p3", "p4"}));
  EXPECT_EQ(target.Items()[1]->Uid(), 2);
  EXPECT_EQ(target.FieldInfo(0)->NewWidth(), 10);
  EXPECT_GE(target.FindField("SIZE"), 0);
  // The merged shapes are edits of an open layer, to be saved as any other.
  EXPECT_TRUE(target.IsOpened());
  EXPECT_TRUE(target.IsModified());
  MemoryLayer nothing;
  target.MergeLayer(&nothing, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
  EXPECT_FALSE(target.IsModified());

  std::vector<std::int32_t> positions;
  source.OnBusy = [&](void*, std::int32_t _pos, std::int32_t, bool& _abort) {
    positions.push_back(_pos);
    _abort = _pos >= 0;
  };
  MemoryLayer stopped;
  stopped.MergeLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
  EXPECT_EQ(positions, (std::vector<std::int32_t>{-1, 2, -1}));
  EXPECT_EQ(stopped.Items().size(), 2u);

  // A structure refused with _restrict stops the merge before any shape is copied.
  MemoryLayer strict;
  strict.AddField("NAME", gisFieldTypeString, 4, 0);
  EXPECT_EQ(MessageOf([&] {
              strict.MergeLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, true);
            }),
            "0011 Wrong or incompatible field type");
  EXPECT_TRUE(strict.Items().empty());
}

TEST(MergeStructure, WidensAddsOrRefusesFields) {
  MemoryLayer other;
  other.AddField("NAME", gisFieldTypeString, 20, 0);
  other.AddField("FLAG", gisFieldTypeBoolean, 1, 0);
  other.AddField("TEMP", gisFieldTypeNumber, 3, 0);
  other.FieldInfo(2)->SetTemporary(true);

  const struct {
    TGIS_FieldType name;
    std::int32_t nameWidth;
    TGIS_FieldType flag;
    bool restrict;
    const char* message;
  } cases[] = {
      {gisFieldTypeString, 10, gisFieldTypeBoolean, true, "0011 Wrong or incompatible field type"},
      {gisFieldTypeString, 10, gisFieldTypeBoolean, false, ""},
      {gisFieldTypeString, 20, gisFieldTypeNumber, false, "0011 Wrong or incompatible field type"},
      {gisFieldTypeString, 20, gisFieldTypeString, false, ""},
      {gisFieldTypeNumber, 20, gisFieldTypeBoolean, true, "0011 Wrong or incompatible field type"},
      {gisFieldTypeString, 30, gisFieldTypeBoolean, false, ""},
  };
  for (const auto& c : cases) {
    MemoryLayer layer;
    layer.AddField("name", c.name, c.nameWidth, 0);
    layer.AddField("FLAG", c.flag, 1, 0);
    EXPECT_EQ(MessageOf([&] { layer.MergeStructure(&other, c.restrict); }), c.message)
        << c.nameWidth << " " << c.restrict;
    if (*c.message) continue;
    EXPECT_EQ(layer.FieldInfo(0)->NewWidth(), std::max(c.nameWidth, 20));
    EXPECT_EQ(layer.FieldsCount(), 2);
  }

  // Matched by export names when asked; a missing field is added.
  other.FieldInfo(0)->SetExportName("NAME_X");
  MemoryLayer layer;
  layer.AddField("NAME", gisFieldTypeString, 20, 0);
  layer.MergeStructure(&other, false, true);
  ASSERT_GE(layer.FindField("NAME_X"), 0);
  EXPECT_EQ(layer.FieldInfo(layer.FindField("NAME_X"))->NewWidth(), 20);
}

TEST(ExportLayer, FillsTheOtherLayerAndLeavesThisOne) {
  MemoryLayer source;
  FillMixed(source);
  MemoryLayer other;
  source.ExportLayer(&other, GisMakeMaxExtent(), gisShapeTypeArc, "", false);
  EXPECT_EQ(Names(other), std::vector<std::string>{"line"});
  EXPECT_EQ(source.Items().size(), 6u);
  EXPECT_EQ(source.FieldsCount(), 2);
}

TEST(SaveData, AnInMemoryLayerKeepsEveryUndeletedShapeWhateverItsScope) {
  MemoryLayer layer;
  FillMixed(layer);
  layer.Delete(2);
  layer.SetScope("SIZE > 30");
  layer.SetScopeExtent(GisMakeExtent(0, 0, 1, 1));
  layer.SaveData();
  EXPECT_EQ(layer.Items().size(), 5u);
  EXPECT_EQ(layer.Items()[4]->Uid(), 5);
  layer.SetScope("");
  layer.SetScopeExtent(GisMakeExtent(1, 1, -1, -1));
  EXPECT_EQ(Names(layer), (std::vector<std::string>{"p1", "p3", "p4", "area", "line"}));
}

TEST(DirectWriting, ShapesAreAddedWithoutTheirValues) {
  MemoryLayer source;
  FillMixed(source);
  MemoryLayer written;
  written.InitializeDirectWrite("", GisMakeExtent(0, 0, 10, 10), gisShapeTypeArc, gisDimensionXY);
  EXPECT_EQ(written.DefaultShapeType(), gisShapeTypeArc);
  written.WriteShapeDirect(source.Items()[5].get());
  written.FinalizeDirectWrite();
  ASSERT_EQ(written.Items().size(), 1u);
  EXPECT_EQ(written.Items()[0]->ShapeType(), gisShapeTypeArc);
  EXPECT_EQ(written.FieldsCount(), 0);
}

}  // namespace
