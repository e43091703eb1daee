/*
 * Turns the answers of a web feature service into a vector layer. Setup first fetches the
 * capabilities, which give the feature type, version and address, then makes one GetFeature
 * request built from them and sets the coordinate system to match. The answer is parsed in full,
 * fields are declared from the properties of all features, and only then are shapes added with
 * their values. Recognition uses the same capabilities fetch but keeps nothing from it.
 */
#include "formats/vector/wfs/layer_wfs.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include "formats/vector/wfs/wfs_features.h"
#include "foundation/exception.h"
#include "foundation/http_fetch.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "geometry/gml_reader.h"
#include "shapes/shape.h"
#include "viewer/layers/web_query.h"

namespace {

constexpr int32_t kWgs84 = 4326;
constexpr int32_t kHttpOk = 200;

std::optional<formats::WfsCapabilities> FetchCapabilities(const std::string& _address) {
  const foundation::HttpText answer =
      foundation::HttpFetchText(viewer::WithQuery(_address, "SERVICE=WFS&REQUEST=GetCapabilities"));
  if (answer.Status != kHttpOk) return std::nullopt;
  return formats::ReadWfsCapabilities(answer.Body);
}

// The EPSG code ending a system's name ("EPSG:2180", "urn:ogc:def:crs:EPSG::2180",
// "http://www.opengis.net/gml/srs/epsg.xml#2180"); nothing for another name.
std::optional<int32_t> EpsgCode(const std::string& _system) {
  // The code is what follows the last separator: for "EPSG:2180" that is the colon at index 4, so
  // parsing starts at index 5 and gives 2180.
  const std::size_t start = _system.find_last_of(":#/");
  const bool epsg =
      _system.find("EPSG") != std::string::npos || _system.find("epsg") != std::string::npos;
  if (start == std::string::npos || !epsg) return std::nullopt;
  int32_t code = 0;
  const char* first = _system.data() + start + 1;
  const char* last = _system.data() + _system.size();
  const auto [end, error] = std::from_chars(first, last, code);
  // The digits must run to the end of the name, so "EPSG:2180x" gives nothing, as do an
  // overflowing number and 0.
  if (error != std::errc() || end != last || code <= 0) return std::nullopt;
  return code;
}

}  // namespace

TGIS_LayerWFS::TGIS_LayerWFS() { FFileInfo = "Web Feature Service"; }

bool TGIS_LayerWFS::PreRecognize(const std::string& _path, std::string& _new_path) {
  _new_path.clear();
  const std::optional<std::string> service = viewer::QueryValue(_path, "SERVICE");
  // An address that names the service is accepted without a request; any other costs a fetch of
  // its capabilities.
  if (service && foundation::SameTextAscii(*service, "WFS")) return true;
  return FetchCapabilities(_path).has_value();
}

void TGIS_LayerWFS::SetUp() {
  TGIS_LayerVector::SetUp();
  FFileInfo = "Web Feature Service";
  const std::optional<formats::WfsCapabilities> capabilities = FetchCapabilities(Path());
  // A failed request and an unreadable document both end here as a format error, whereas a failed
  // GetFeature below raises a read error with its HTTP status.
  if (!capabilities) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), Path(), 0);
  FCapabilities = *capabilities;
  if (FCapabilities.GetFeatureAddress.empty()) FCapabilities.GetFeatureAddress = Path();
  // A 1.0 service answers in the type's own system, which it cannot be asked to change; later
  // versions are asked for longitude/latitude on WGS 84.
  const bool firstVersion = FCapabilities.Version.starts_with("1.0");
  std::string request = "SERVICE=WFS&REQUEST=GetFeature&TYPENAME=" +
                        viewer::QueryEncoded(FCapabilities.FeatureTypeName);
  request += firstVersion ? "&VERSION=1.0.0" : "&VERSION=1.1.0&SRSNAME=EPSG:4326";
  const foundation::HttpText answer =
      foundation::HttpFetchText(viewer::WithQuery(FCapabilities.GetFeatureAddress, request));
  if (answer.Status != kHttpOk)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), FCapabilities.GetFeatureAddress,
                         answer.Status);
  // A 1.0 type whose system yields no EPSG code is taken as WGS 84.
  SetCSByEPSG(firstVersion ? EpsgCode(FCapabilities.DefaultSystem).value_or(kWgs84) : kWgs84);
  readFeatures(answer.Body);
  SetIsModified(false);
}

void TGIS_LayerWFS::readFeatures(const std::string& _document) {
  const std::optional<std::vector<formats::WfsFeature>> features =
      formats::ReadWfsFeatures(_document);
  if (!features)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), FCapabilities.GetFeatureAddress,
                         0);
  // Every property name met becomes a text field as wide as its longest value.
  std::vector<std::pair<std::string, std::size_t>> fields;
  for (const formats::WfsFeature& feature : *features) {
    for (const auto& [name, value] : feature.Properties) {
      auto field = std::ranges::find(fields, name, &std::pair<std::string, std::size_t>::first);
      // Starting at 1 keeps the field one wide even when all its values are empty; values of 4 and
      // 9 bytes give a width of 9.
      if (field == fields.end()) field = fields.insert(fields.end(), {name, 1});
      field->second = std::max(field->second, value.size());
    }
  }
  for (const auto& [name, width] : fields)
    AddFieldInternal(name, gisFieldTypeString, static_cast<std::int32_t>(width), 0);
  // A feature without a geometry this engine reads has no shape to carry its values.
  for (const formats::WfsFeature& feature : *features) {
    if (feature.Geometry.empty()) continue;
    const std::unique_ptr<TGIS_Shape> shape =
        GisCreateShapeFromGML(feature.Geometry, nullptr, {}, false, -1, nullptr);
    if (!shape) continue;
    // Values go to the shape AddShape returns, as the parsed one is destroyed at the end of each
    // pass.
    TGIS_Shape* added = AddShape(shape.get());
    for (const auto& [name, value] : feature.Properties) added->SetField(name, value.c_str());
  }
}
