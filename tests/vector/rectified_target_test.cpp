// A rectified layer takes a shape that reaches it as drawn (from another layer, rectified or not,
// or built without one) through the inverse of its rectification, so that it is drawn where it
// came from; a shape of its own store keeps its stored points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "tests/vector/memory_layer.h"
#include "tests/vector/shift_scale_rectification.h"
#include "tests/viewer/test_layer.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;
using vector_test::ShiftScaleRectification;

using Points = std::vector<TGIS_Point3D>;

// The target's rectification and another for the layers shapes come from.
const ShiftScaleRectification kTarget{2, 0.5, 100, -50};
const ShiftScaleRectification kSource{4, 0.25, -8, 16};

Points Read(const TGIS_Shape& _shape) {
  Points points;
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i) points.push_back(_shape.GetPoint3D(part, i));
  return points;
}

Points Stored(TGIS_Shape& _shape) {
  _shape.Lock(gisLockProjection);
  Points points = Read(_shape);
  _shape.Unlock();
  return points;
}

Points Through(Points _points, const ShiftScaleRectification& _r, bool _forward) {
  for (TGIS_Point3D& p : _points) p = _forward ? _r.Forward(p) : _r.Inverse(p);
  return _points;
}

void ExpectPoints(const Points& _got, const Points& _expected) {
  ASSERT_EQ(_got.size(), _expected.size());
  for (std::size_t i = 0; i < _got.size(); ++i) {
    EXPECT_EQ(_got[i].X, _expected[i].X) << i;
    EXPECT_EQ(_got[i].Y, _expected[i].Y) << i;
  }
}

void Rectify(TGIS_LayerAbstract& _layer, const ShiftScaleRectification& _r) {
  _layer.SetTransform(std::make_unique<ShiftScaleRectification>(_r));
}

// A point and a line: the points of each where they are drawn, in order.
std::vector<Points> Fill(MemoryLayer& _layer, bool _rectified) {
  AddPoint(_layer, 3, 4);
  AddPath(_layer, gisShapeTypeArc, {{-20, 8}, {40, -2.5}, {6, 6}});
  if (_rectified) Rectify(_layer, kSource);
  std::vector<Points> drawn;
  for (const auto& item : _layer.Items()) drawn.push_back(Read(*item));
  return drawn;
}

TEST(RectifiedTarget, ShapesReachingItAsDrawnAreStoredThroughTheInverseAndDrawnWhereTheyCameFrom) {
  const std::string roads[] = {"added", "added from a rectified layer",  "import",
                               "merge", "export from a rectified layer", "clipped import"};
  for (const std::string& road : roads) {
    SCOPED_TRACE(road);
    MemoryLayer source;
    const bool rectifiedSource = road != "added" && road != "import" && road != "merge";
    std::vector<Points> drawn = Fill(source, rectifiedSource);
    auto owned = std::make_unique<MemoryLayer>();
    Rectify(*owned, kTarget);
    TestViewer viewer;
    auto& target = static_cast<MemoryLayer&>(*viewer.Add(std::move(owned)));
    if (road.starts_with("added")) {
      for (const auto& item : source.Items()) target.AddShape(item.get());
    } else if (road == "merge") {
      target.MergeLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
    } else if (road.starts_with("export")) {
      source.ExportLayer(&target, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    } else if (road == "import") {
      target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    } else {
      // Cut in the source's stored coordinates at x = 10: the line keeps its stretches on the
      // near side, up to (10, 2.75) and from (10, 5).
      target.ImportLayer(&source, {-100, -100, 10, 100}, gisShapeTypeUnknown, "", true);
      drawn[1] =
          Through({{-20, 8, 0, 0}, {10, 2.75, 0, 0}, {10, 5, 0, 0}, {6, 6, 0, 0}}, kSource, true);
    }
    ASSERT_EQ(target.Items().size(), drawn.size());
    TGIS_Extent drawnExtent = GisMakeEmptyExtent();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      SCOPED_TRACE(i);
      TGIS_Shape& shape = *target.Items()[i];
      ExpectPoints(Stored(shape), Through(drawn[i], kTarget, false));
      ExpectPoints(Read(shape), drawn[i]);
      TGIS_Extent box = GisMakeEmptyExtent();
      for (const TGIS_Point3D& p : drawn[i]) box = GisExtentUnion(box, {p.X, p.Y, p.X, p.Y});
      EXPECT_TRUE(GisExtentsEqual(shape.ProjectedExtent(), box));
      drawnExtent = GisExtentUnion(drawnExtent, box);
    }
    target.RecalcProjectedExtent();
    EXPECT_TRUE(GisExtentsEqual(target.ProjectedExtent(), drawnExtent));
  }
}

TEST(RectifiedTarget, AShapeWithoutALayerIsTakenAsDrawn) {
  MemoryLayer target;
  Rectify(target, kTarget);
  TGIS_ShapeArc line;
  line.AddPart();
  line.AddPoint({1, 2});
  line.AddPoint({-30, 64});
  TGIS_Shape* added = target.AddShape(&line);
  const Points drawn{{1, 2, 0, 0}, {-30, 64, 0, 0}};
  ExpectPoints(Stored(*added), Through(drawn, kTarget, false));
  ExpectPoints(Read(*added), drawn);
}

TEST(RectifiedTarget, AShapeBuiltInDrawnCoordinatesIsStoredThroughTheInverse) {
  // Points given to a shape that is not locked are where they are drawn, with a viewer or not;
  // one read and written back stays where it was.
  for (const bool inViewer : {false, true}) {
    SCOPED_TRACE(inViewer ? "in a viewer" : "without a viewer");
    auto owned = std::make_unique<MemoryLayer>();
    Rectify(*owned, kTarget);
    TestViewer viewer;
    MemoryLayer& target =
        inViewer ? static_cast<MemoryLayer&>(*viewer.Add(std::move(owned))) : *owned;
    TGIS_Shape* line = target.CreateShape(gisShapeTypeArc);
    line->AddPart();
    line->AddPoint({1, 2});
    line->AddPoint({-30, 64});
    const Points drawn{{1, 2, 0, 0}, {-30, 64, 0, 0}};
    ExpectPoints(Stored(*line), Through(drawn, kTarget, false));
    ExpectPoints(Read(*line), drawn);
    TGIS_Shape* again = target.CreateShape(gisShapeTypeArc);
    again->AddPart();
    for (const TGIS_Point3D& p : Read(*line)) again->AddPoint({p.X, p.Y});
    ExpectPoints(Read(*again), drawn);
  }
}

TEST(RectifiedTarget, ItsOwnShapesKeepTheirStoredPoints) {
  // Copied into the layer itself, and through a save, which compacts the layer in place.
  MemoryLayer target;
  Fill(target, false);
  Rectify(target, kTarget);
  const Points stored = Stored(*target.Items()[1]);
  target.Delete(1);
  ExpectPoints(Stored(*target.AddShape(target.Items()[1].get())), stored);
  target.SaveData();
  ASSERT_EQ(target.Items().size(), 2u);
  for (const auto& item : target.Items()) ExpectPoints(Stored(*item), stored);
}

}  // namespace
