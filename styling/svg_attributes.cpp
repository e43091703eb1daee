// The attribute frames of the SVG reader and the presentation attributes that change them.
#include <stdexcept>
#include <string_view>

#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "styling/svg_parser.h"

T_SVGAttrib T_SVGAttrib::Inherit(const T_SVGAttrib& _parent) {
  T_SVGAttrib frame = _parent;
  frame.fontSize = 0;
  frame.fontFamily.clear();
  return frame;
}

void T_SVGParser::svgPushAttr() {
  // Each frame is a level of element nesting; a hostile document must not grow the stack
  // without bound.
  if (static_cast<int32_t>(svgAttr.size()) >= kMaxFrames)
    throw std::length_error("Elements nested deeper than " + std::to_string(kMaxFrames) +
                            " levels");
  svgAttr.push_back(svgAttr.empty() ? T_SVGAttrib() : T_SVGAttrib::Inherit(svgAttr.back()));
}

void T_SVGParser::svgPopAttr() {
  if (!svgAttr.empty()) svgAttr.pop_back();
}

void T_SVGParser::svgParseAttribs(const platform::SaxAttributes& _attribs) {
  for (int32_t i = 0; i < _attribs.Length(); ++i) {
    if (_attribs.LocalName(i) == "style")
      svgParseStyle(_attribs.Value(i));
    else
      svgParseAttr(_attribs.LocalName(i), _attribs.Value(i));
  }
}

void T_SVGParser::svgParseStyle(std::string_view _style) {
  TGIS_Tokenizer tokens;
  tokens.Execute(_style, ";:");
  const auto& fields = tokens.Result();
  if (fields.size() % 2 != 0)
    throw std::out_of_range("Style \"" + std::string(_style) + "\" has a property without value");
  for (size_t i = 0; i < fields.size(); i += 2) svgParseAttr(fields[i], fields[i + 1]);
}

void T_SVGParser::svgParseAttr(const std::string& _name, const std::string& _value) {
  if (svgAttr.empty()) return;
  T_SVGAttrib& frame = svgAttr.back();
  if (_name == "style") {
    svgParseStyle(_value);
  } else if (_name == "display") {
    // A hidden frame stays hidden, and so do the frames copied from it.
    if (frame.visible) frame.visible = svgIsNotNone(_value);
  } else if (_name == "fill") {
    frame.hasFill = svgIsNotNone(_value);
    frame.fillColor = svgParseColor(_value);
  } else if (_name == "fill-rule") {
    const std::string_view rule = foundation::TrimBlanks(_value);
    if (rule == "evenodd" || rule == "nonzero") frame.evenOdd = rule == "evenodd";
  } else if (_name == "fill-opacity") {
    frame.fillOpacity = svgParseLength(_value);
  } else if (_name == "stroke") {
    frame.hasStroke = svgIsNotNone(_value);
    frame.strokeColor = svgParseColor(_value);
  } else if (_name == "stroke-width") {
    frame.strokeWidth = svgParseLength(_value);
  } else if (_name == "stroke-opacity") {
    frame.strokeOpacity = svgParseLength(_value);
  } else if (_name == "opacity") {
    frame.opacity = svgParseLength(_value);
  } else if (_name == "font-size") {
    frame.fontSize = svgParseLength(_value);
  } else if (_name == "font-family") {
    frame.fontFamily = _value;
  } else if (_name == "transform") {
    frame.matrix = svgParseTrans(_value, frame.matrix);
  }
}
