// The web-feature layer: capabilities documents of the three versions, and features served over
// HTTP by a local server (python3's http.server on a free port), opened through the registry's
// fallback for web addresses and painted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "formats/vector/vector_layers.h"
#include "formats/vector/wfs/layer_wfs.h"
#include "formats/vector/wfs/wfs_capabilities.h"
#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_section_vector.h"
#include "tests/viewer/local_web_server.h"
#include "tests/viewer/painting_layer.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/layers/layer_wms.h"

namespace {

using viewer_test::FileServer;
using viewer_test::FreePort;

// Version 1.0: features at `_getFeature`, the first type in a projected system.
std::string Capabilities100(const std::string& _getFeature) {
  // The GetCapabilities address is a decoy that comes first, so a reader taking the first Get
  // element instead of the one under GetFeature is caught. The second type has bounds of its own
  // for the same reason. `_getFeature` goes into an attribute unescaped, so it must not hold an
  // ampersand, a quote or a less-than sign.
  return R"(<?xml version="1.0"?>
<WFS_Capabilities version="1.0.0" xmlns="http://www.opengis.net/wfs">
 <Capability><Request>
  <GetCapabilities><DCPType><HTTP><Get onlineResource="http://wrong.example/caps?"/></HTTP>
  </DCPType></GetCapabilities>
  <GetFeature><ResultFormat><GML2/></ResultFormat><DCPType><HTTP><Get onlineResource=")" +
         _getFeature + R"("/></HTTP></DCPType></GetFeature>
 </Request></Capability>
 <FeatureTypeList>
  <FeatureType><Name>sea:buoys</Name><SRS>EPSG:4326</SRS>
   <LatLongBoundingBox minx="10" miny="54" maxx="11.5" maxy="55"/></FeatureType>
  <FeatureType><Name>sea:wrecks</Name><SRS>EPSG:4326</SRS>
   <LatLongBoundingBox minx="0" miny="0" maxx="1" maxy="1"/></FeatureType>
 </FeatureTypeList>
</WFS_Capabilities>)";
}

// Versions 1.1 and 2.0 differ in their namespaces and the name of the system's element.
std::string CapabilitiesOws(const std::string& _version, const std::string& _getFeature) {
  // Any text other than "2.0.0" gets the 1.1 namespaces and element name.
  const bool two = _version == "2.0.0";
  const std::string system = two ? "DefaultCRS" : "DefaultSRS";
  // Two decoys surround the wanted address: DescribeFeatureType has a Get element before it, and
  // GetFeature has a Post element after it. The second feature type has neither system nor bounds,
  // so a reader must not insist on them for every type. As above, the address is inserted
  // unescaped.
  return R"(<?xml version="1.0"?>
<wfs:WFS_Capabilities version=")" +
         _version + R"(" xmlns:wfs="http://www.opengis.net/wfs)" + (two ? "/2.0" : "") +
         R"(" xmlns:ows="http://www.opengis.net/ows)" + (two ? "/1.1" : "") + R"("
    xmlns:xlink="http://www.w3.org/1999/xlink" xmlns="http://www.opengis.net/wfs">
 <ows:OperationsMetadata>
  <ows:Operation name="DescribeFeatureType"><ows:DCP><ows:HTTP>
   <ows:Get xlink:href="http://wrong.example/describe?"/></ows:HTTP></ows:DCP></ows:Operation>
  <ows:Operation name="GetFeature"><ows:DCP><ows:HTTP>
   <ows:Get xlink:href=")" +
         _getFeature + R"("/><ows:Post xlink:href="http://wrong.example/post"/></ows:HTTP>
  </ows:DCP></ows:Operation>
 </ows:OperationsMetadata>
 <wfs:FeatureTypeList><wfs:FeatureType><wfs:Name>sea:buoys</wfs:Name><wfs:)" +
         system + ">urn:ogc:def:crs:EPSG::4326</wfs:" + system + R"(>
  <ows:WGS84BoundingBox><ows:LowerCorner>-170.5 -80</ows:LowerCorner>
   <ows:UpperCorner>179.25 85.5</ows:UpperCorner></ows:WGS84BoundingBox></wfs:FeatureType>
  <wfs:FeatureType><wfs:Name>sea:wrecks</wfs:Name></wfs:FeatureType>
 </wfs:FeatureTypeList>
</wfs:WFS_Capabilities>)";
}

// Three features (a point, a line and a polygon of WGS 84, longitude first) with their names and
// depths, in GML 2 inside "featureMember" elements; the first feature's name holds an entity and
// a letter beyond ASCII.
const char* const kFeaturesGml2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<wfs:FeatureCollection xmlns:wfs="http://www.opengis.net/wfs"
    xmlns:gml="http://www.opengis.net/gml" xmlns:sea="http://sea.example">
 <gml:boundedBy><gml:Box><gml:coordinates>-9,-9 9,9</gml:coordinates></gml:Box></gml:boundedBy>
 <gml:featureMember><sea:buoys fid="buoys.1">
  <gml:boundedBy><gml:Box><gml:coordinates>-9,-9 9,9</gml:coordinates></gml:Box></gml:boundedBy>
  <sea:name>Łeba &amp; Hel</sea:name><sea:depth>12.5</sea:depth>
  <sea:geom><gml:Point srsName="EPSG:4326"><gml:coordinates>17.5625,54.8125</gml:coordinates>
  </gml:Point></sea:geom></sea:buoys></gml:featureMember>
 <gml:featureMember><sea:buoys fid="buoys.2"><sea:name>fairway</sea:name>
  <sea:geom><gml:LineString><gml:coordinates>-179.5,-12 -170,-11.25 -165,-10</gml:coordinates>
  </gml:LineString></sea:geom><sea:depth>7</sea:depth></sea:buoys></gml:featureMember>
 <gml:featureMember><sea:buoys fid="buoys.3"><sea:name>anchorage</sea:name><sea:depth/>
  <sea:geom><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>
   170,60 179.75,60 179.75,71.5 170,60</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs>
  </gml:Polygon></sea:geom></sea:buoys></gml:featureMember>
</wfs:FeatureCollection>)";

// The same features in GML 3 inside one "featureMembers" element.
const char* const kFeaturesGml3 = R"(<?xml version="1.0" encoding="UTF-8"?>
<wfs:FeatureCollection xmlns:wfs="http://www.opengis.net/wfs"
    xmlns:g="http://www.opengis.net/gml" xmlns:sea="http://sea.example">
 <g:featureMembers>
  <sea:buoys g:id="buoys.1"><sea:name>Łeba &amp; Hel</sea:name><sea:depth>12.5</sea:depth>
   <sea:geom><g:Point srsName="EPSG:4326" g:id="p1"><g:pos>17.5625 54.8125</g:pos></g:Point>
   </sea:geom></sea:buoys>
  <sea:buoys g:id="buoys.2"><sea:name>fairway</sea:name>
   <sea:geom><g:LineString><g:posList>-179.5 -12 -170 -11.25 -165 -10</g:posList>
   </g:LineString></sea:geom><sea:depth>7</sea:depth></sea:buoys>
  <sea:buoys g:id="buoys.3"><sea:name>anchorage</sea:name><sea:depth/>
   <sea:geom><g:Polygon><g:exterior><g:LinearRing><g:posList>
    170 60 179.75 60 179.75 71.5 170 60</g:posList></g:LinearRing></g:exterior></g:Polygon>
   </sea:geom></sea:buoys>
 </g:featureMembers>
</wfs:FeatureCollection>)";

// The same features in GML 3.2 inside "member" elements.
const char* const kFeaturesGml32 = R"(<?xml version="1.0" encoding="UTF-8"?>
<wfs:FeatureCollection xmlns:wfs="http://www.opengis.net/wfs/2.0"
    xmlns:gml="http://www.opengis.net/gml/3.2" xmlns:sea="http://sea.example">
 <wfs:member><sea:buoys gml:id="buoys.1"><sea:name>Łeba &amp; Hel</sea:name>
  <sea:depth>12.5</sea:depth><sea:geom><gml:Point gml:id="p1"><gml:pos>17.5625 54.8125</gml:pos>
  </gml:Point></sea:geom></sea:buoys></wfs:member>
 <wfs:member><sea:buoys gml:id="buoys.2"><sea:name>fairway</sea:name>
  <sea:geom><gml:LineString gml:id="l2"><gml:posList>-179.5 -12 -170 -11.25 -165 -10</gml:posList>
  </gml:LineString></sea:geom><sea:depth>7</sea:depth></sea:buoys></wfs:member>
 <wfs:member><sea:buoys gml:id="buoys.3"><sea:name>anchorage</sea:name><sea:depth/>
  <sea:geom><gml:Polygon gml:id="a3"><gml:exterior><gml:LinearRing><gml:posList>
   170 60 179.75 60 179.75 71.5 170 60</gml:posList></gml:LinearRing></gml:exterior>
  </gml:Polygon></sea:geom></sea:buoys></wfs:member>
</wfs:FeatureCollection>)";

// Returns void because the fatal assertion inside needs it. A failed assertion leaves only this
// function, so the calling test is marked as failed but runs on.
void WriteFile(const QTemporaryDir& _folder, const char* _name, const std::string& _text) {
  QFile file(QDir(_folder.path()).filePath(_name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The bytes are written as they are, without line-end translation, so the letters beyond ASCII
  // reach the server unchanged. The file closes when `file` goes out of scope, before a server
  // could be asked for it.
  file.write(QByteArray::fromStdString(_text));
}

}  // namespace

// The three documents go through one reader and are held to the same checks, so a difference
// between versions shows as a failure named by its version. Documents of other kinds must be
// turned down.
TEST(WebFeatureCapabilities, EveryVersionGivesTheFirstTypeItsBoundsAndTheFeatureAddress) {
  struct Case {
    std::string document;
    std::string version;
    // West, south, east and north. Version 1.0 gives them as four attributes, the others as the
    // texts of two corners.
    TGIS_Extent bounds;
    // The system exactly as the document spells it: the reader does not turn the URN form into
    // "EPSG:4326".
    std::string system;
  };
  const std::vector<Case> cases = {
      {Capabilities100("http://f.example/get?"), "1.0.0", {10, 54, 11.5, 55}, "EPSG:4326"},
      {CapabilitiesOws("1.1.0", "http://f.example/get?"),
       "1.1.0",
       {-170.5, -80, 179.25, 85.5},
       "urn:ogc:def:crs:EPSG::4326"},
      {CapabilitiesOws("2.0.0", "http://f.example/get?"),
       "2.0.0",
       {-170.5, -80, 179.25, 85.5},
       "urn:ogc:def:crs:EPSG::4326"},
  };
  for (const Case& c : cases) {
    const auto read = formats::ReadWfsCapabilities(c.document);
    // Fatal, because the lines below look into the result, which is empty for a refused document.
    ASSERT_TRUE(read) << c.version;
    EXPECT_EQ(read->Version, c.version);
    // Both documents list sea:wrecks as well; the first type is the one taken.
    EXPECT_EQ(read->FeatureTypeName, "sea:buoys") << c.version;
    EXPECT_TRUE(GisExtentsEqual(read->Bounds, c.bounds)) << c.version;
    EXPECT_EQ(read->DefaultSystem, c.system) << c.version;
    // The documents also hold addresses at wrong.example, for other operations and for Post; none
    // of them may come back.
    EXPECT_EQ(read->GetFeatureAddress, "http://f.example/get?") << c.version;
  }
  // In turn: a web page, a root element that is never closed, a list without feature types, the
  // capabilities of a map service, an exception report and an empty text. Each must give an empty
  // result, and an exception would fail the test too.
  for (const char* refused :
       {"<html><body>no service</body></html>", "<WFS_Capabilities version=\"1.0.0\">",
        "<WFS_Capabilities version=\"2.0.0\"><FeatureTypeList/></WFS_Capabilities>",
        "<WMT_MS_Capabilities version=\"1.1.1\"><Capability><Layer><Name>x</Name></Layer>"
        "</Capability></WMT_MS_Capabilities>",
        "<ows:ExceptionReport xmlns:ows=\"http://www.opengis.net/ows\"/>", ""}) {
    EXPECT_FALSE(formats::ReadWfsCapabilities(refused)) << refused;
  }
}

// For each version the whole way is walked: the registry picks the class from the address, the
// layer reads the capabilities and asks for the features, and the shapes, fields and painted
// pixels are checked. The three feature files describe the same features, so one set of
// expectations serves them all.
TEST(WebFeatureLayer, AFeatureServiceOpensAsVectorFeaturesOfEveryVersion) {
  if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "python3 missing";
  // GisCreateLayer goes through the registry, so the layer classes have to be registered before it
  // is called.
  formats::RegisterVectorLayers();
  QTemporaryDir folder;
  // The port is chosen before the server starts, because the capabilities written to the folder
  // must already name it in their feature addresses.
  const int port = FreePort();
  ASSERT_GT(port, 0);
  const std::string root = "http://127.0.0.1:" + std::to_string(port);
  // Each service's capabilities and features; the query of the address is ignored by the
  // server, so the capabilities name the features' file.
  struct Case {
    // The name of the file in the served folder, which is also the path in the address.
    const char* capabilitiesFile;
    std::string capabilities;
    const char* featuresFile;
    const char* features;
    // The address asked for: with "SERVICE=WFS" or without (recognised by the answer).
    std::string address;
    // The request for features, as the server logs it.
    const char* getFeature;
  };
  // The feature addresses end in a bare "?", in no query at all and in a query of their own, so
  // the parameters must be joined by nothing, by "?" and by "&". The 2.0.0 service is still asked
  // with VERSION=1.1.0, and only the 1.0.0 request goes without SRSNAME, which is "EPSG:4326" even
  // where the document has the URN. The space that ends each text is the one after the address in
  // the log, so further parameters would not match.
  const std::vector<Case> cases = {
      {"wfs10", Capabilities100(root + "/gml2?"), "gml2", kFeaturesGml2,
       root + "/wfs10?service=wfs&request=GetCapabilities",
       "GET /gml2?SERVICE=WFS&REQUEST=GetFeature&TYPENAME=sea%3Abuoys&VERSION=1.0.0 "},
      {"wfs11", CapabilitiesOws("1.1.0", root + "/gml3"), "gml3", kFeaturesGml3, root + "/wfs11",
       "GET /gml3?SERVICE=WFS&REQUEST=GetFeature&TYPENAME=sea%3Abuoys&VERSION=1.1.0"
       "&SRSNAME=EPSG:4326 "},
      {"wfs20", CapabilitiesOws("2.0.0", root + "/gml32?map=sea"), "gml32", kFeaturesGml32,
       root + "/wfs20?SERVICE=WFS",
       "GET /gml32?map=sea&SERVICE=WFS&REQUEST=GetFeature&TYPENAME=sea%3Abuoys&VERSION=1.1.0"
       "&SRSNAME=EPSG:4326 "},
  };
  // One server and one folder serve all the cases, so each file needs a name of its own.
  for (const Case& c : cases) {
    WriteFile(folder, c.capabilitiesFile, c.capabilities);
    WriteFile(folder, c.featuresFile, c.features);
  }
  FileServer server(folder.path(), port);
  ASSERT_TRUE(server.Ready(root + "/gml2"));

  for (const Case& c : cases) {
    const std::string& address = c.address;
    SCOPED_TRACE(address);
    std::unique_ptr<TGIS_LayerAbstract> made = GisCreateLayer("buoys", address);
    // Fatal, since the static_cast below relies on this class.
    ASSERT_TRUE(dynamic_cast<TGIS_LayerWFS*>(made.get()));
    EXPECT_EQ(made->Path(), address);
    // The features span 359.25 by 83.5 units, about 4.3 to 1, so a window of 4 to 1 is nearly
    // filled, at roughly 1.1 pixels to the unit.
    TestViewer viewer(400, 100);
    // `made` gives up the layer here, so from now on it is reached through the pointer that Add
    // returns. By then the features have been asked for, as the server's log shows on the next
    // line.
    auto* layer = static_cast<TGIS_LayerWFS*>(viewer.Add(std::move(made)));
    EXPECT_NE(server.Requests().find(c.getFeature), std::string::npos) << server.Requests();
    EXPECT_EQ(layer->CS()->EPSG(), 4326);
    ASSERT_EQ(layer->Items().size(), 3u);
    // This box can only come from the shapes: west and south from the line, east and north from
    // the polygon. The capabilities give other bounds, and the boundedBy elements of the GML 2
    // text say -9 to 9.
    EXPECT_TRUE(GisExtentsEqual(layer->Extent(), {-179.5, -12, 179.75, 71.5}));
    const TGIS_Shape& buoy = *layer->Items()[0];
    EXPECT_EQ(buoy.ShapeType(), gisShapeTypePoint);
    // Exact comparison works because 17.5625 and 54.8125 are whole sixteenths, which a double
    // holds without rounding. X is the longitude, the first number in the text.
    EXPECT_EQ(buoy.GetPoint(0, 0).X, 17.5625);
    EXPECT_EQ(buoy.GetPoint(0, 0).Y, 54.8125);
    EXPECT_EQ(layer->Items()[1]->ShapeType(), gisShapeTypeArc);
    EXPECT_EQ(layer->Items()[1]->GetNumPoints(), 3);
    EXPECT_EQ(layer->Items()[2]->ShapeType(), gisShapeTypePolygon);
    // Only name and depth become fields; the geometry, the boundedBy elements and the feature's
    // identifier do not.
    ASSERT_EQ(layer->Fields().size(), 2u);
    EXPECT_EQ(layer->Fields()[0]->Name(), "name");
    EXPECT_EQ(layer->Fields()[0]->FieldType(), gisFieldTypeString);
    // The entity must come out decoded to a plain "&", and the letter beyond ASCII must survive
    // the way through the server and the parser.
    EXPECT_EQ(foundation::VarToText(layer->GetField(buoy.Uid(), "name")), "Łeba & Hel");
    EXPECT_EQ(foundation::VarToText(layer->GetField(buoy.Uid(), "depth")), "12.5");
    // In this feature the depth stands after the geometry, so attributes have to be read on both
    // sides of it.
    EXPECT_EQ(foundation::VarToText(layer->GetField(layer->Items()[1]->Uid(), "depth")), "7");
    // Drawn as any vector layer: inside the triangle of the anchorage, and away from it.
    layer->VectorParams()->Area().SetColor(0x0000FF);
    viewer.FullExtent();
    viewer.PaintFull();
    // At x = 177 the slanting side is at 60 + 7 * 11.5 / 9.75, about 68.3, so y = 62 lies between
    // it and the base at 60, some two pixels above the base.
    const TPoint inside = viewer.MapToScreen({177, 62});
    // Within the extent and so on the screen, but far from all three shapes: the background must
    // show there.
    const TPoint outside = viewer.MapToScreen({100, 30});
    EXPECT_EQ(WindowPixel(viewer, inside.X, inside.Y), 0x0000FFu);
    EXPECT_EQ(WindowPixel(viewer, outside.X, outside.Y), 0xFFFFFFu);
  }
}

// The answer decides, not the address: a layer becomes a feature layer only when feature
// capabilities come back, and otherwise falls to the web-map class.
TEST(WebFeatureLayer, OtherWebAddressesStayWebMaps) {
  if (QStandardPaths::findExecutable("python3").isEmpty()) GTEST_SKIP() << "python3 missing";
  // The feature layer is registered here too, so the web-map results below are a choice between
  // the two classes.
  formats::RegisterVectorLayers();
  QTemporaryDir folder;
  const int port = FreePort();
  ASSERT_GT(port, 0);
  const std::string root = "http://127.0.0.1:" + std::to_string(port);
  WriteFile(folder, "wms",
            R"(<WMT_MS_Capabilities version="1.1.1"><Capability><Layer><Name>harbour</Name>
<LatLonBoundingBox minx="10" miny="50" maxx="14" maxy="53"/></Layer></Capability>
</WMT_MS_Capabilities>)");
  WriteFile(folder, "page", "<html><body>no service here</body></html>");
  // A feature service whose features are an exception report cannot be opened.
  WriteFile(folder, "broken", Capabilities100(root + "/report?"));
  // An error served in place of features; the capabilities in "broken" are well formed and lead
  // here.
  WriteFile(folder, "report",
            R"(<ServiceExceptionReport version="1.2.0"><ServiceException>no such type
</ServiceException></ServiceExceptionReport>)");
  FileServer server(folder.path(), port);
  ASSERT_TRUE(server.Ready(root + "/wms"));

  // A map service asked for as a feature service, a plain page without and with a query, and a
  // port on which this test runs no server, so that no capabilities come back.
  for (const std::string& address :
       {root + "/wms?SERVICE=WFS", root + "/page", root + "/page?SERVICE=WMS",
        "http://127.0.0.1:" + std::to_string(FreePort()) + "/silent"}) {
    // These layers are created but not opened: the page and the silent port have no map to give,
    // and only the chosen class matters.
    std::unique_ptr<TGIS_LayerAbstract> made = GisCreateLayer("sea", address);
    EXPECT_TRUE(dynamic_cast<TGIS_LayerWMS*>(made.get())) << address;
  }
  std::unique_ptr<TGIS_LayerAbstract> broken = GisCreateLayer("sea", root + "/broken");
  // The class is right because creating the layer depends on the capabilities alone, and those can
  // be read.
  ASSERT_TRUE(dynamic_cast<TGIS_LayerWFS*>(broken.get()));
  // The exception report is met only now, when opening asks for the features, and it must surface
  // as an exception rather than as a layer without shapes.
  EXPECT_THROW(broken->Open(), EGIS_Exception);
}
