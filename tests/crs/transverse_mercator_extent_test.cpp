// Extents in transverse Mercator charts far from the central meridian: a layer round the world
// keeps the place of every one of its points on a UTM chart (a chart draws only the layers whose
// extent meets its view), and a UTM chart's window 37 degrees east of its zone converts to the
// places inside it, as its layer searches take them. Places and plane points from PROJ's utm.

#include <gtest/gtest.h>

#include "crs/cs_factory.h"
#include "crs/projected_coordinate_system.h"

namespace {

TGIS_CSCoordinateSystem* cs(int _epsg) {
  TGIS_CSCoordinateSystem* found = TGIS_CSFactory::ByEPSG(_epsg);
  EXPECT_EQ(found->EPSG(), _epsg);
  return found;
}

}  // namespace

TEST(TransverseMercatorExtent, WorldLayerHoldsTheImagesOfItsPlaces) {
  TGIS_CSCoordinateSystem* utm = cs(32631);
  const TGIS_Extent world = utm->ExtentFromCS(cs(4326), {-180, -90, 180, 90});
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  // (83, 0), (-77, 10), (123, 45) on the far side, (-177, -60) beyond the south pole, (60, -5)
  // and (-150, 30).
  const TGIS_Point images[] = {{16407763.436, 0},           {-12809920.562, 5200440.179},
                               {5050976.864, 12956725.430}, {500000, -13344518.696},
                               {8205333.991, -1016614.675}, {-2151878.005, 16349258.690}};
  for (const TGIS_Point& image : images)
    EXPECT_TRUE(GisIsPointInsideExtent(image, world)) << image.X << " " << image.Y;
  // A layer reaching from 40 to 100 E across the equator, past the branch point where the map
  // turns and the quarter turn where its easting peaks.
  const TGIS_Extent east = utm->ExtentFromCS(cs(4326), {40, -20, 100, 20});
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  EXPECT_TRUE(GisIsPointInsideExtent(images[0], east));
  EXPECT_TRUE(GisIsPointInsideExtent(images[4], east));
}

TEST(TransverseMercatorExtent, WindowFarEastOfTheZoneConvertsToItsPlaces) {
  TGIS_CSCoordinateSystem* utm = cs(32601);
  // 200 km round the image of (140 W, 45 N), 37 degrees east of the zone's meridian.
  const TGIS_Extent window{3302392.414, 5595276.671, 3502392.414, 5795276.671};
  const TGIS_Extent places = utm->ExtentToCS(cs(4326), window);
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  const TGIS_Point corners[] = {{-141.547271499, 44.649250558},
                                {-140.478483500, 46.105542495},
                                {-139.532480134, 43.901898695},
                                {-138.441787021, 45.320003278},
                                {-140, 45}};
  // Within the last digit PROJ's places are given to.
  const TGIS_Extent held{places.XMin - 1e-9, places.YMin - 1e-9, places.XMax + 1e-9,
                         places.YMax + 1e-9};
  for (const TGIS_Point& corner : corners)
    EXPECT_TRUE(GisIsPointInsideExtent(corner, held)) << corner.X << " " << corner.Y;
  EXPECT_LT(places.XMax - places.XMin, 3.2);
  EXPECT_LT(places.YMax - places.YMin, 2.3);
}
