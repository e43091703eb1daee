#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/point.h"

namespace formats {

// What a web-feature service's capabilities document says that a feature request needs: the
// first feature type's name, its longitude/latitude bounds, its default system as written
// ("EPSG:4326", "urn:ogc:def:crs:EPSG::4326") and the address that serves features (empty when
// the document names none).
struct WfsCapabilities {
  std::string Version;
  std::string FeatureTypeName;
  TGIS_Extent Bounds = GisMakeEmptyExtent();
  std::string DefaultSystem;
  std::string GetFeatureAddress;
};

// Reads a capabilities document of version 1.0, 1.1 or 2.0; nothing when the text is no such
// document (or is not well-formed) or names no feature type.
std::optional<WfsCapabilities> ReadWfsCapabilities(std::string_view _document);

}  // namespace formats
