// The vector layer's relation filter with the geometry engine installed: a cursor that asks a
// DE-9IM pattern of every shape against one of the layer's shapes returns, for shapes in general
// position, the shapes for which GEOS answers the same pattern.

#include <gtest/gtest.h>

#include <vector>

#include "geos_shapes.h"
#include "random_shapes.h"
#include "tests/vector/memory_layer.h"

namespace {

#ifdef CORVAXA_HAVE_GEOS

using namespace geometry_test;

class LayerRelationFilter : public ::testing::Test, protected RandomShapes {
 protected:
  LayerRelationFilter() : RandomShapes(52) {}

  Figure RandomFigure(int _i) {
    const auto place = [&] { return TGIS_Point{Uniform(0, 400), Uniform(0, 400)}; };
    switch (_i % 4) {
      case 0:
        return {gisShapeTypePoint, {{place()}}};
      case 1:
        return {gisShapeTypeMultiPoint, {{place(), place(), place()}}};
      case 2: {
        const TGIS_Point start = place();
        Ring chain{start};
        for (int k = Integer(1, 4); k > 0; --k)
          chain.push_back({start.X + Uniform(-60, 60), start.Y + Uniform(-60, 60)});
        return {gisShapeTypeArc, {chain}};
      }
      default:
        return {gisShapeTypePolygon, {Star(place(), 10, 50, Integer(3, 10))}};
    }
  }

  GeosFigures geos;
};

TEST_F(LayerRelationFilter, CursorAgreesWithGeos) {
  vector_test::MemoryLayer layer;
  std::vector<Figure> figures;
  std::vector<const GEOSGeometry*> theirs;
  for (int i = 0; i < 400; ++i) {
    figures.push_back(RandomFigure(i));
    TGIS_Shape* shape = layer.CreateShape(figures.back().type);
    AddParts(*shape, figures.back().parts);
    theirs.push_back(geos.Of(figures.back()));
  }
  // A big polygon, a long line and a multipoint to filter by.
  const Figure filters[] = {
      {gisShapeTypePolygon, {Star({200, 200}, 100, 180, 16)}},
      {gisShapeTypeArc, {{{0, 0}, {150, 390}, {260, 10}, {399, 380}}}},
      {gisShapeTypeMultiPoint, {{{100.5, 100.5}, {200.5, 300.5}, {300.5, 50.5}}}},
  };
  const char* const patterns[] = {"T********", "FF*FF****", "T*F**F***", "T*****FF*",
                                  "F***T****", "T*T******", "****T****"};
  int found = 0;
  for (const Figure& filter : filters) {
    TGIS_Shape* by = layer.CreateShape(filter.type);
    AddParts(*by, filter.parts);
    const GEOSGeometry* theirsBy = geos.Of(filter);
    for (const char* pattern : patterns) {
      std::vector<int> ours;
      for (TGIS_Shape* s = layer.FindFirst(GisMakeMaxExtent(), "", by, pattern); s;
           s = layer.FindNext())
        if (s->Uid() <= static_cast<int>(figures.size())) ours.push_back(s->Uid());  // not a filter
      std::vector<int> expected;
      for (std::size_t i = 0; i < figures.size(); ++i)
        if (GEOSRelatePattern_r(geos.context, theirsBy, theirs[i], pattern) == 1)
          expected.push_back(static_cast<int>(i) + 1);
      EXPECT_EQ(ours, expected) << "filter " << filter.type << " pattern " << pattern;
      found += static_cast<int>(expected.size());
    }
  }
  EXPECT_GT(found, 1000);
}

#endif

}  // namespace
