#include <gtest/gtest.h>

#include "drawing/gdi32_device.h"
#include "drawing/gdi_factory.h"
#include "drawing/gis_metafile.h"
#include "drawing/screen_points.h"
#include "recording_device.h"

namespace {

class DeviceFactory : public ::testing::Test {
 protected:
  void SetUp() override {
    TGIS_GdiBackEnd makers;
    // The maker captures the fixture, so it must be unregistered in TearDown, before the fixture
    // is destroyed.
    makers.OnMetafile = [this](TGIS_Metafile* metafile) {
      last_metafile = metafile;
      return std::make_unique<TGIS_RecordingGDI>();
    };
    makers.Unbound = [] { return std::make_unique<TGIS_RecordingGDI>(); };
    GisRegisterGdiBackEnd(gisGDIPLUS, makers);
  }
  void TearDown() override {
    GisRegisterGdiBackEnd(gisGDIPLUS, {});
    GisRegisterGdiBackEnd(gisGDI32, {});
  }
  // Starts as a non-null marker that is never dereferenced, so finding nullptr later proves the
  // maker ran and received the null metafile.
  TGIS_Metafile* last_metafile = reinterpret_cast<TGIS_Metafile*>(1);
};

TEST_F(DeviceFactory, RoutesToTheInstalledBackEndAndRefusesOtherTypes) {
  EXPECT_EQ(GisCreateGDIUnbound(static_cast<TGIS_GdiType>(2)), nullptr);
  EXPECT_EQ(GisCreateGDIUnbound(gisGDI32), nullptr);  // not installed yet
  GisRegisterGdiBackEnd(gisGDI32, TGIS_GDI32::BackEnd());
  const auto aliased = GisCreateGDIUnbound(gisGDI32);
  ASSERT_NE(dynamic_cast<TGIS_GDI32*>(aliased.get()), nullptr);
  EXPECT_NE(aliased->GetBitmap(), nullptr) << "the aliased back end draws into an own bitmap";
  EXPECT_NE(GisCreateGDIUnbound(gisGDIPLUS), nullptr);
  const auto device = GisCreateGDI(gisGDIPLUS, static_cast<TGIS_Metafile*>(nullptr));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(last_metafile, nullptr);
  EXPECT_EQ(device->Font()->PixelsPerInch(), 96);
  // SetUp gives this type no maker for bitmaps, and a missing maker yields a null device.
  EXPECT_EQ(GisCreateGDIWithBitmap(gisGDIPLUS), nullptr);
}

TEST(RecordingDevice, MeasuresWithFixedMetricsAndRecordsCalls) {
  TGIS_RecordingGDI device;
  EXPECT_EQ(device.Width(), 801);
  EXPECT_EQ(device.Height(), 601);
  TRect box = GisMakeTRect(40, 40, 300, 300);
  device.DrawText("abc\nhello", box, 1, 0, GisMakeTPoint(0, 0), false, false);
  // The rectangle passed in is overwritten: its position (40, 40) is dropped and the measured
  // extent is given from the origin.
  EXPECT_EQ(box, (TRect{0, 0, 34, 23}));
  device.SetLinePen(0x0000FF, psSolid, nullptr, bsSolid, 0);
  // Width 0 overrides the solid style that was asked for.
  EXPECT_EQ(device.Pen()->Style(), psClear);
  const TPoint points[] = {{1, 2}, {3, 4}};
  device.Polyline(points, 2);
  ASSERT_EQ(device.CallsNamed("Polyline").size(), 1u);
  EXPECT_EQ(device.CallsNamed("Polyline")[0].Args, "[1:2 3:4], 2");
}

}  // namespace
