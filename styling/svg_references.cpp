// The SVG reader's walk through a recorded document: elements drawn where they stand, elements
// drawn only where a `use` names them, and the elements the walk passes over.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "styling/svg_parser.h"

namespace {

// Elements whose content is drawn only where something refers to it, if at all.
bool DrawnOnlyByReference(std::string_view _name) {
  static constexpr std::array<std::string_view, 10> kNames{
      "clipPath", "defs",    "linearGradient", "marker", "mask",
      "pattern",  "radialGradient", "script", "style",  "symbol"};
  return std::find(kNames.begin(), kNames.end(), _name) != kNames.end();
}

// A length attribute of a use or symbol, or `_default` when it has none.
double LengthOr(const SvgDocument::Event& _start, std::string_view _name, double _default) {
  const std::string& value = SvgDocument::Attribute(_start, _name);
  return value.empty() ? _default : svgParseLength(value);
}

}  // namespace

void T_SVGParser::Read(const SvgDocument& _document) {
  document = &_document;
  sheet = SvgStyleSheet(_document.StyleSheets());
  const auto& events = _document.Events();
  if (!events.empty()) Walk(0, events.size() - 1);
  document = nullptr;
  element = SvgDocument::kNone;
}

void T_SVGParser::Walk(std::size_t _from, std::size_t _to) {
  const auto& events = document->Events();
  for (std::size_t i = _from; i <= _to && i < events.size(); ++i) {
    const SvgDocument::Event& event = events[i];
    if (event.kind == SvgDocument::Event::kStart) {
      const std::size_t end = std::min(event.end, _to);
      if (DrawnOnlyByReference(event.text)) {
        i = end;
      } else if (event.text == "use") {
        svgParseUse(i);
        i = end;
      } else {
        element = i;
        StartElement(event.text, event.attributes);
      }
    } else if (event.kind == SvgDocument::Event::kEnd) {
      EndElement(event.text);
    } else {
      Characters(event.text);
    }
  }
}

void T_SVGParser::svgParseUse(std::size_t _use) {
  const auto& events = document->Events();
  const SvgDocument::Event& use = events[_use];
  // "href", or "xlink:href" by its local name.
  const std::string& reference = SvgDocument::Attribute(use, "href");
  if (reference.size() < 2 || reference[0] != '#') return;
  const std::optional<std::size_t> found = document->ElementById(reference.substr(1));
  if (!found) return;
  const std::size_t target = *found;
  const SvgDocument::Event& named = events[target];
  // A use inside what it names, or naming what is drawing it, would draw itself without end.
  if (named.end == SvgDocument::kNone || (_use > target && _use < named.end) ||
      std::find(referenced.begin(), referenced.end(), target) != referenced.end())
    return;
  const bool symbol = named.text == "symbol";
  // A whole document drawn again would end the drawing list where it ends.
  if (named.text == "svg" || (DrawnOnlyByReference(named.text) && !symbol)) return;
  referencedEvents += static_cast<int64_t>(named.end - target + 1);
  if (referencedEvents > kMaxReferencedEvents)
    throw std::length_error("Uses draw more than " + std::to_string(kMaxReferencedEvents) +
                            " parts of the document again");

  // The use is a group around what it names, moved by its x and y.
  svgPushAttr();
  element = _use;
  double x = 0, y = 0;
  svgParseAttributes(use.attributes, [&](int32_t _index) {
    const std::string& name = use.attributes.LocalName(_index);
    if (name == "x") x = svgParseLength(use.attributes.Value(_index));
    if (name == "y") y = svgParseLength(use.attributes.Value(_index));
    return name == "x" || name == "y" || name == "width" || name == "height" || name == "href";
  });
  T_SVGAttrib& frame = svgAttr.back();
  frame.matrix = svgMatrixMultiply({1, 0, 0, 1, x, y}, frame.matrix);
  referenced.push_back(target);
  if (symbol) {
    // A symbol's view box fills the use's width and height (the whole view by default), kept in
    // proportion and centred.
    svgPushAttr();
    element = target;
    std::vector<double> box;
    svgParseAttributes(named.attributes, [&](int32_t _index) {
      const std::string& name = named.attributes.LocalName(_index);
      if (name == "viewBox") box = svgParseNumbers(named.attributes.Value(_index));
      return name == "viewBox" || name == "x" || name == "y" || name == "width" ||
             name == "height" || name == "preserveAspectRatio" || name == "refX" ||
             name == "refY";
    });
    if (box.size() >= 4 && box[2] > 0 && box[3] > 0) {
      const double width = LengthOr(use, "width", viewBox.Right - viewBox.Left);
      const double height = LengthOr(use, "height", viewBox.Bottom - viewBox.Top);
      const double scale = std::min(width / box[2], height / box[3]);
      const double dx = (width - box[2] * scale) / 2 - box[0] * scale;
      const double dy = (height - box[3] * scale) / 2 - box[1] * scale;
      T_SVGAttrib& inner = svgAttr.back();
      inner.matrix = svgMatrixMultiply({scale, 0, 0, scale, dx, dy}, inner.matrix);
    }
    if (named.end > target + 1) Walk(target + 1, named.end - 1);
    svgPopAttr();
  } else {
    Walk(target, named.end);
  }
  referenced.pop_back();
  svgPopAttr();
}
