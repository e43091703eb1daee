// The web-map layer: capabilities documents of both versions, and a map served over HTTP by a
// local server (python3's http.server on a free port), opened through the registry's fallback
// for web addresses and painted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "foundation/exception.h"
#include "tests/viewer/local_web_server.h"
#include "tests/viewer/painting_layer.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/layers/layer_wms.h"
#include "viewer/layers/wms_capabilities.h"

namespace {

using viewer_test::FileServer;
using viewer_test::FreePort;

// The outer layer has bounds and a title but no name, so it cannot be requested. The first named
// layer, coast, has no bounds of its own and must inherit -10 to 30.5 and 35 to 71; the small box
// of its sibling depth must not be taken instead.
const char* const kCapabilities130 = R"(<?xml version="1.0"?>
<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms"
    xmlns:xlink="http://www.w3.org/1999/xlink">
 <Capability>
  <Request><GetMap><Format>image/jpeg</Format><Format>image/png</Format>
   <DCPType><HTTP><Get><OnlineResource xlink:href="http://maps.example/get?"/></Get></HTTP>
   </DCPType></GetMap></Request>
  <Layer><Title>all</Title>
   <EX_GeographicBoundingBox><westBoundLongitude>-10</westBoundLongitude>
    <eastBoundLongitude>30.5</eastBoundLongitude><southBoundLatitude>35</southBoundLatitude>
    <northBoundLatitude>71</northBoundLatitude></EX_GeographicBoundingBox>
   <Layer><Name>coast</Name></Layer>
   <Layer><Name>depth</Name>
    <EX_GeographicBoundingBox><westBoundLongitude>0</westBoundLongitude>
     <eastBoundLongitude>1</eastBoundLongitude><southBoundLatitude>2</southBoundLatitude>
     <northBoundLatitude>3</northBoundLatitude></EX_GeographicBoundingBox></Layer>
  </Layer>
 </Capability>
</WMS_Capabilities>)";

// Version 1.1.1, the map address being `_getMap`.
std::string Capabilities111(const std::string& _getMap) {
  // This version has another root element and gives the bounds as attributes of one element. The
  // address is inserted as it stands, so it must not contain characters that XML reserves, such as
  // & or a double quote.
  return R"(<?xml version="1.0"?>
<WMT_MS_Capabilities version="1.1.1"><Capability>
 <Request><GetMap><Format>image/png</Format>
  <DCPType><HTTP><Get><OnlineResource xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href=")" +
         _getMap + R"("/></Get></HTTP></DCPType></GetMap></Request>
 <Layer><Name>harbour</Name><LatLonBoundingBox minx="10" miny="50" maxx="14" maxy="53"/></Layer>
</Capability></WMT_MS_Capabilities>)";
}

}  // namespace

TEST(WebMapCapabilities, BothVersionsGiveTheFirstNamedLayerAndItsBounds) {
  const auto v130 = viewer::ReadWmsCapabilities(kCapabilities130);
  ASSERT_TRUE(v130);
  EXPECT_EQ(v130->Version, "1.3.0");
  EXPECT_EQ(v130->LayerName, "coast");
  EXPECT_TRUE(GisExtentsEqual(v130->Bounds, {-10, 35, 30.5, 71})) << "inherited";
  EXPECT_EQ(v130->GetMapAddress, "http://maps.example/get?");
  // The formats keep the order of the document.
  EXPECT_EQ(v130->Formats, (std::vector<std::string>{"image/jpeg", "image/png"}));

  const auto v111 = viewer::ReadWmsCapabilities(Capabilities111("http://h/m?"));
  ASSERT_TRUE(v111);
  EXPECT_EQ(v111->LayerName, "harbour");
  EXPECT_TRUE(GisExtentsEqual(v111->Bounds, {10, 50, 14, 53}));
  EXPECT_EQ(v111->GetMapAddress, "http://h/m?");

  // Refused are a page that is not a capabilities document, one that ends before its root is
  // closed, one whose only layer has a title but no name, and empty text.
  for (const char* refused :
       {"<html><body>no service</body></html>", "<WMS_Capabilities><Capability/>",
        "<WMS_Capabilities version=\"1.3.0\"><Capability><Layer><Title>t</Title></Layer>"
        "</Capability></WMS_Capabilities>",
        ""}) {
    EXPECT_FALSE(viewer::ReadWmsCapabilities(refused)) << refused;
  }
}

TEST(WebMapLayer, AWebAddressOpensAsAWebMapAndPaintsTheServedPicture) {
  // The local server runs on python3, so without it the test is skipped, not failed.
  if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "python3 missing";
  QTemporaryDir folder;
  const int port = FreePort();
  ASSERT_GT(port, 0);
  const std::string root = "http://127.0.0.1:" + std::to_string(port);
  QFile capabilities(QDir(folder.path()).filePath("wms"));
  ASSERT_TRUE(capabilities.open(QIODevice::WriteOnly));
  // The server finds files by path and ignores what follows the question mark, so whatever map is
  // requested, the same picture comes back.
  capabilities.write(QByteArray::fromStdString(Capabilities111(root + "/map.png?")));
  // Closing writes out the buffered text before the server has to deliver it.
  capabilities.close();
  QImage picture(4, 4, QImage::Format_RGB32);
  // One even colour survives scaling, so each pixel of the painted map can be compared exactly.
  picture.fill(QColor(0, 255, 0));
  ASSERT_TRUE(picture.save(QDir(folder.path()).filePath("map.png")));
  FileServer server(folder.path(), port);
  ASSERT_TRUE(server.Ready(root + "/map.png"));

  std::unique_ptr<TGIS_LayerAbstract> made = GisCreateLayer("sea", root + "/wms");
  // The address has no file extension to go by; its web scheme alone leads to this layer type. The
  // check also makes the static_cast below valid.
  ASSERT_TRUE(dynamic_cast<TGIS_LayerWMS*>(made.get()));
  EXPECT_EQ(made->Path(), root + "/wms");
  TestViewer viewer(100, 75);
  // Adding the layer opens it, which fetches and reads the capabilities; the name, extent and
  // system checked next come from there.
  auto* layer = static_cast<TGIS_LayerWMS*>(viewer.Add(std::move(made)));
  EXPECT_EQ(layer->Capabilities().LayerName, "harbour");
  EXPECT_TRUE(GisExtentsEqual(layer->Extent(), {10, 50, 14, 53}));
  EXPECT_EQ(layer->CS()->EPSG(), 4326);
  // Without a margin the extent of 4 by 3 degrees fills the window of 100 by 75 pixels exactly, at
  // 25 pixels per degree.
  viewer.SetBigExtentMargin(0);
  viewer.FullExtent();
  viewer.PaintFull();
  EXPECT_EQ(WindowPixel(viewer, 50, 37), 0x00FF00u);
  // A second pixel near the corner shows that the picture is stretched over the extent and not
  // just drawn in the middle.
  EXPECT_EQ(WindowPixel(viewer, 10, 10), 0x00FF00u);

  // An address nothing answers at is still a web map, which cannot be opened.
  const std::string silent = "HTTPS://127.0.0.1:" + std::to_string(FreePort()) + "/wms";
  std::unique_ptr<TGIS_LayerAbstract> unanswered = GisCreateLayer("none", silent);
  // Creating the layer needs no answer from the address; the failure comes when the viewer opens
  // it.
  ASSERT_TRUE(dynamic_cast<TGIS_LayerWMS*>(unanswered.get()));
  TestViewer other;
  EXPECT_THROW(other.Add(std::move(unanswered)), EGIS_Exception);
  // Other paths that no format takes give nothing.
  EXPECT_EQ(GisCreateLayer("x", "ftp://127.0.0.1/wms"), nullptr);
}
