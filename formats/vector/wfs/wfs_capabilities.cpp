/*
 * Reads a capabilities document in one streaming pass. The XML reader calls the handler for start
 * tags, text and end tags, and the handler keeps a stack of open element names to tell where it
 * stands. Attributes are taken at the start tag, text at the end tag, when it is whole. Name,
 * system and bounds come from the first feature type alone. The result is asked for only after a
 * successful parse, and is nothing unless the root element fits and a type name was found.
 */
#include "formats/vector/wfs/wfs_capabilities.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/xml/sax_reader.h"

namespace formats {

namespace {

std::string_view Trimmed(std::string_view _text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!_text.empty() && blank(_text.front())) _text.remove_prefix(1);
  while (!_text.empty() && blank(_text.back())) _text.remove_suffix(1);
  return _text;
}

// The finite numbers of a blank-separated list; nothing when any item is no number.
std::optional<std::vector<double>> Numbers(std::string_view _text) {
  std::vector<double> values;
  _text = Trimmed(_text);
  while (!_text.empty()) {
    double value = 0;
    const auto [end, error] = std::from_chars(_text.data(), _text.data() + _text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    const std::size_t used = static_cast<std::size_t>(end - _text.data());
    // Parsing stops at the first character that cannot belong to the number, so that character
    // must be a blank: "12 5" gives 12 and 5, while "12,5" fails the whole list.
    if (used < _text.size() && !Trimmed(_text.substr(used, 1)).empty()) return std::nullopt;
    values.push_back(value);
    _text = Trimmed(_text.substr(used));
  }
  // Blank text gives an empty list rather than nothing, which is why callers also check the size.
  return values;
}

// Version 1.0 names its operations' addresses in "Capability/Request/GetFeature/DCPType/HTTP/Get"
// (attribute "onlineResource"), later versions in "OperationsMetadata/Operation[name=GetFeature]
// /DCP/HTTP/Get" (attribute "xlink:href"); bounds are "LatLongBoundingBox" in 1.0 and
// "WGS84BoundingBox" (corners longitude first) later.
class CapabilitiesHandler : public platform::SaxContentHandler {
 public:
  void StartElement(const std::string&, const std::string& _localName, const std::string&,
                    const platform::SaxAttributes& _attributes) override {
    if (path.empty()) {
      root = _localName == "WFS_Capabilities";
      result.Version = _attributes.ValueFromQName("version");
    }
    path.push_back(_localName);
    text.clear();
    // The count never goes down, so once a second feature type starts, InFirstFeatureType stays
    // false for the rest of the document.
    if (_localName == "FeatureType") ++featureTypes;
    if (_localName == "Operation")
      inGetFeature = _attributes.ValueFromQName("name") == "GetFeature";
    // An address already found is kept; a later Get element is looked at only while the address is
    // still empty.
    if (_localName == "Get" && result.GetFeatureAddress.empty()) {
      if (Parent() == "HTTP" && Within("GetFeature"))
        result.GetFeatureAddress = _attributes.ValueFromQName("onlineResource");
      if (inGetFeature && Within("OperationsMetadata"))
        result.GetFeatureAddress = _attributes.ValueFromQName("xlink:href");
    }
    if (_localName == "LatLongBoundingBox" && InFirstFeatureType()) {
      const auto x1 = Numbers(_attributes.ValueFromQName("minx"));
      const auto y1 = Numbers(_attributes.ValueFromQName("miny"));
      const auto x2 = Numbers(_attributes.ValueFromQName("maxx"));
      const auto y2 = Numbers(_attributes.ValueFromQName("maxy"));
      if (x1 && y1 && x2 && y2 && x1->size() == 1 && y1->size() == 1 && x2->size() == 1 &&
          y2->size() == 1)
        result.Bounds = TGIS_Extent{x1->front(), y1->front(), x2->front(), y2->front()};
    }
  }

  void Characters(const std::string& _text) override { text += _text; }

  void EndElement(const std::string&, const std::string& _localName, const std::string&) override {
    // The ending element is still on the path here, so Parent names the element around it. The pop
    // must therefore stay after these checks.
    if (InFirstFeatureType() && Parent() == "FeatureType") {
      if (_localName == "Name") result.FeatureTypeName = Trimmed(text);
      if (_localName == "SRS" || _localName == "DefaultSRS" || _localName == "DefaultCRS")
        result.DefaultSystem = Trimmed(text);
    }
    if (InFirstFeatureType() && Parent() == "WGS84BoundingBox") {
      const auto corner = Numbers(text);
      // The corners may come in either order, since the bounds are set only when both are known:
      // "-10 40" and "20 60" give -10, 40, 20, 60.
      if (corner && corner->size() == 2) {
        if (_localName == "LowerCorner") lower = TGIS_Point{(*corner)[0], (*corner)[1]};
        if (_localName == "UpperCorner") upper = TGIS_Point{(*corner)[0], (*corner)[1]};
      }
      if (lower && upper) result.Bounds = TGIS_Extent{lower->X, lower->Y, upper->X, upper->Y};
    }
    if (_localName == "Operation") inGetFeature = false;
    path.pop_back();
    text.clear();
  }

  std::optional<WfsCapabilities> Result() const {
    if (!root || result.FeatureTypeName.empty()) return std::nullopt;
    return result;
  }

 private:
  std::string_view Parent() const {
    // The last entry is the current element, so its parent is the one before; the root has an
    // empty parent. The view points into the path and must not outlive a change to it.
    return path.size() >= 2 ? std::string_view(path[path.size() - 2]) : std::string_view();
  }
  bool Within(std::string_view _name) const {
    for (const std::string& element : path)
      if (element == _name) return true;
    return false;
  }
  bool InFirstFeatureType() const { return featureTypes == 1 && Within("FeatureType"); }

  std::vector<std::string> path;
  std::string text;
  int featureTypes = 0;
  bool inGetFeature = false;
  std::optional<TGIS_Point> lower, upper;
  WfsCapabilities result;
  bool root = false;
};

}  // namespace

std::optional<WfsCapabilities> ReadWfsCapabilities(std::string_view _document) {
  CapabilitiesHandler handler;
  if (!platform::SaxParsed(_document, handler)) return std::nullopt;
  return handler.Result();
}

}  // namespace formats
