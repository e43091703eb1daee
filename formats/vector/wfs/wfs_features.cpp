#include "formats/vector/wfs/wfs_features.h"

#include "platform/xml/sax_reader.h"

namespace formats {

namespace {

bool IsGmlNamespace(std::string_view _uri) {
  return _uri == "http://www.opengis.net/gml" || _uri == "http://www.opengis.net/gml/3.2";
}

void AppendEscaped(std::string& _out, std::string_view _text) {
  for (const char c : _text) {
    switch (c) {
      case '<':
        _out += "&lt;";
        break;
      case '>':
        _out += "&gt;";
        break;
      case '&':
        _out += "&amp;";
        break;
      case '"':
        _out += "&quot;";
        break;
      default:
        _out += c;
    }
  }
}

// Walks the collection: a feature is an element directly inside a member element; its child
// elements are its properties. A property whose first child element is of the GML namespace
// holds the geometry, written out again by local names (which the GML reader matches) so that no
// prefix of the answer needs its declaration; the first such property is the feature's geometry.
class FeaturesHandler : public platform::SaxContentHandler {
 public:
  void StartElement(const std::string& _uri, const std::string& _localName, const std::string&,
                    const platform::SaxAttributes& _attributes) override {
    const int depth = static_cast<int>(path.size());
    if (depth == 0) collection = _localName == "FeatureCollection";
    path.push_back(_localName);
    text.clear();
    if (geometryDepth >= 0) {
      WriteStart(_localName, _attributes);
      return;
    }
    if (featureDepth < 0) {
      if (depth >= 1 && IsMember(path[depth - 1])) {
        featureDepth = depth;
        features.emplace_back();
      }
      return;
    }
    if (depth == featureDepth + 1) {
      propertyHasChild = false;
      return;
    }
    if (depth == featureDepth + 2) {
      propertyHasChild = true;
      const bool boundsOnly = path[featureDepth + 1] == "boundedBy";
      if (IsGmlNamespace(_uri) && !boundsOnly && features.back().Geometry.empty()) {
        geometryDepth = depth;
        WriteStart(_localName, _attributes);
      }
    }
  }

  void Characters(const std::string& _text) override {
    if (geometryDepth >= 0)
      AppendEscaped(features.back().Geometry, _text);
    else
      text += _text;
  }

  void EndElement(const std::string& _uri, const std::string& _localName,
                  const std::string&) override {
    const int depth = static_cast<int>(path.size()) - 1;
    if (geometryDepth >= 0) {
      features.back().Geometry += "</" + _localName + ">";
      if (depth == geometryDepth) geometryDepth = -1;
    } else if (featureDepth >= 0 && depth == featureDepth + 1 && !propertyHasChild &&
               !IsGmlNamespace(_uri)) {
      features.back().Properties.emplace_back(_localName, text);
    }
    if (depth == featureDepth) featureDepth = -1;
    path.pop_back();
    text.clear();
  }

  std::vector<WfsFeature> features;
  bool collection = false;

 private:
  static bool IsMember(std::string_view _name) {
    return _name == "featureMember" || _name == "featureMembers" || _name == "member";
  }
  void WriteStart(const std::string& _localName, const platform::SaxAttributes& _attributes) {
    std::string& out = features.back().Geometry;
    out += "<" + _localName;
    for (int32_t i = 0; i < _attributes.Length(); ++i) {
      // Attributes of other namespaces (identifiers, links) mean nothing to the geometry.
      if (!_attributes.Uri(i).empty() && !IsGmlNamespace(_attributes.Uri(i))) continue;
      if (_attributes.QName(i).starts_with("xmlns")) continue;
      out += " " + _attributes.LocalName(i) + "=\"";
      AppendEscaped(out, _attributes.Value(i));
      out += "\"";
    }
    out += ">";
  }

  std::vector<std::string> path;
  std::string text;
  int featureDepth = -1;
  int geometryDepth = -1;
  bool propertyHasChild = false;
};

}  // namespace

std::optional<std::vector<WfsFeature>> ReadWfsFeatures(std::string_view _document) {
  FeaturesHandler handler;
  if (!platform::SaxParsed(_document, handler) || !handler.collection) return std::nullopt;
  return std::move(handler.features);
}

}  // namespace formats
