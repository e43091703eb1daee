#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/point.h"

namespace viewer {

// What a web-map service's capabilities document says that a map request needs: the first named
// layer, its longitude/latitude bounds (its own or the nearest ancestor's), the address that
// serves maps and the picture formats it offers.
struct WmsCapabilities {
  std::string Version;
  std::string LayerName;
  TGIS_Extent Bounds = GisMakeEmptyExtent();
  std::string GetMapAddress;
  std::vector<std::string> Formats;
};

// Reads a capabilities document of version 1.1 or 1.3; nothing when the text is no such document
// (or is not well-formed) or names no layer.
std::optional<WmsCapabilities> ReadWmsCapabilities(std::string_view _document);

}  // namespace viewer
