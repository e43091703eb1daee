/*
 * Picks from a capabilities document the few facts a layer needs, in one pass over its XML events.
 * The handler keeps the path of open elements, the text since the last tag and a stack of open
 * Layer elements. Start events read attributes, end events read the collected text, and the end of
 * a Layer decides whether it is the one chosen. The result counts only if the whole document
 * parsed, the root is a known one and some layer has a name.
 */
#include "viewer/layers/wms_capabilities.h"

#include <charconv>
#include <cmath>

#include "platform/xml/sax_reader.h"

namespace viewer {

namespace {

// A finite number, or nothing.
std::optional<double> Number(std::string_view _text) {
  while (!_text.empty() && (_text.front() == ' ' || _text.front() == '\t' || _text.front() == '\n'))
    _text.remove_prefix(1);
  while (!_text.empty() && (_text.back() == ' ' || _text.back() == '\t' || _text.back() == '\n'))
    _text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(_text.data(), _text.data() + _text.size(), value);
  // The whole text must be a number, so "12abc" is refused; from_chars also accepts "inf" and
  // "nan", which isfinite turns away.
  if (error != std::errc() || end != _text.data() + _text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

class CapabilitiesHandler : public platform::SaxContentHandler {
 public:
  void StartElement(const std::string&, const std::string& _localName, const std::string&,
                    const platform::SaxAttributes& _attributes) override {
    // The path is empty only before the root element, so the document kind and version are taken
    // from that alone.
    if (path.empty()) {
      root = _localName == "WMS_Capabilities" || _localName == "WMT_MS_Capabilities";
      result.Version = _attributes.ValueFromQName("version");
    }
    path.push_back(_localName);
    // Clearing at both start and end tags keeps a parent's text and the white space between
    // elements out of a child's value.
    text.clear();
    if (_localName == "Layer") layers.push_back({});
    if (_localName == "LatLonBoundingBox" && !layers.empty()) {
      const auto x1 = Number(_attributes.ValueFromQName("minx"));
      const auto y1 = Number(_attributes.ValueFromQName("miny"));
      const auto x2 = Number(_attributes.ValueFromQName("maxx"));
      const auto y2 = Number(_attributes.ValueFromQName("maxy"));
      // A box with an unreadable side is dropped whole, leaving the layer to other bounds.
      if (x1 && y1 && x2 && y2) layers.back().bounds = TGIS_Extent{*x1, *y1, *x2, *y2};
    }
    // GetMap and Get must both be open, which passes over addresses of other operations and of
    // Post; the first address found stays.
    if (_localName == "OnlineResource" && Within({"GetMap", "Get"}) && result.GetMapAddress.empty())
      result.GetMapAddress = _attributes.ValueFromQName("xlink:href");
  }

  // A parser may deliver one text in several pieces, so they are joined.
  void Characters(const std::string& _text) override { text += _text; }

  void EndElement(const std::string&, const std::string& _localName, const std::string&) override {
    // The parent check keeps out names of nested elements such as a Style.
    if (_localName == "Name" && Parent() == "Layer" && !layers.empty()) layers.back().name = text;
    if (_localName == "Format" && Parent() == "GetMap") result.Formats.push_back(text);
    if (Parent() == "EX_GeographicBoundingBox" && !layers.empty()) {
      if (const auto value = Number(text)) {
        Layer& layer = layers.back();
        if (_localName == "westBoundLongitude") layer.west = *value;
        if (_localName == "eastBoundLongitude") layer.east = *value;
        if (_localName == "southBoundLatitude") layer.south = *value;
        if (_localName == "northBoundLatitude") layer.north = *value;
      }
    }
    if (_localName == "Layer" && !layers.empty()) EndLayer();
    // The path still holds the closing element up to here, which Parent() relies on when it takes
    // the last entry but one.
    path.pop_back();
    text.clear();
  }

  std::optional<WmsCapabilities> Result() const {
    if (!root || result.LayerName.empty()) return std::nullopt;
    return result;
  }

 private:
  struct Layer {
    std::string name;
    std::optional<TGIS_Extent> bounds;
    std::optional<double> west, east, south, north;
    TGIS_Extent Bounds() const {
      // The four separate sides win over the box attributes, but only when all are there; with the
      // north side lacking, the box is used instead.
      if (west && east && south && north) return TGIS_Extent{*west, *south, *east, *north};
      return bounds.value_or(GisMakeEmptyExtent());
    }
  };

  std::string_view Parent() const {
    return path.size() >= 2 ? std::string_view(path[path.size() - 2]) : std::string_view();
  }
  bool Within(std::initializer_list<std::string_view> _names) const {
    for (const std::string_view name : _names) {
      bool found = false;
      for (const std::string& element : path) found = found || element == name;
      if (!found) return false;
    }
    return true;
  }
  // The first named layer takes its own bounds, or those of the nearest ancestor that has some
  // (an ancestor's come before its children in the document).
  void EndLayer() {
    // A copy, since pop_back destroys the entry. Inner layers end first, so a named child is
    // chosen before its named parent.
    const Layer layer = layers.back();
    layers.pop_back();
    if (!result.LayerName.empty() || layer.name.empty()) return;
    result.LayerName = layer.name;
    result.Bounds = layer.Bounds();
    // With its own entry popped, the stack holds just the ancestors, nearest last. A layer without
    // bounds inside one with (-10, 40, 5, 52) takes that box at the first step; if none has
    // bounds, they stay empty.
    for (auto ancestor = layers.rbegin();
         GisIsEmptyExtent(result.Bounds) && ancestor != layers.rend(); ++ancestor)
      result.Bounds = ancestor->Bounds();
  }

  std::vector<std::string> path;
  std::string text;
  std::vector<Layer> layers;
  WmsCapabilities result;
  bool root = false;
};

}  // namespace

std::optional<WmsCapabilities> ReadWmsCapabilities(std::string_view _document) {
  CapabilitiesHandler handler;
  if (!platform::SaxParsed(_document, handler)) return std::nullopt;
  return handler.Result();
}

}  // namespace viewer
