#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formats {

// One feature of a feature collection: its geometry as a GML fragment (empty when it has none)
// and its simple properties (those holding text only) by name, in document order.
struct WfsFeature {
  std::string Geometry;
  std::vector<std::pair<std::string, std::string>> Properties;
};

// The features of a feature collection answered by a web-feature service ("featureMember",
// "featureMembers" or "member" elements); nothing when the text is not well-formed or is no
// feature collection (a service's exception report).
std::optional<std::vector<WfsFeature>> ReadWfsFeatures(std::string_view _document);

}  // namespace formats
