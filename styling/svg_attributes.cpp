// The attribute frames of the SVG reader and the presentation attributes that change them.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "foundation/text_utils.h"
#include "styling/svg_parser.h"

namespace {

// An opacity: a number, or a percentage of full opacity, held within 0 .. 1.
double Opacity(const std::string& _value) {
  double number = svgParseLength(_value);
  if (_value.find('%') != std::string::npos) number /= 100;
  return std::isnan(number) ? 1 : std::clamp(number, 0.0, 1.0);
}

}  // namespace

T_SVGAttrib T_SVGAttrib::Inherit(const T_SVGAttrib& _parent) {
  T_SVGAttrib frame = _parent;
  frame.groupOpacity = _parent.groupOpacity * _parent.opacity;
  frame.opacity = 1;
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

void T_SVGParser::svgParseAttributes(const platform::SaxAttributes& _attribs,
                                     const std::function<bool(int32_t)>& _own) {
  std::vector<SvgDeclaration> inlineStyle;
  for (int32_t i = 0; i < _attribs.Length(); ++i) {
    if (_own(i)) continue;
    if (_attribs.LocalName(i) == "style") {
      // A property without value fails the load, as any other value that does not read.
      std::vector<SvgDeclaration> declared = svgParseDeclarations(_attribs.Value(i), true);
      inlineStyle.insert(inlineStyle.end(), declared.begin(), declared.end());
    } else {
      svgParseAttr(_attribs.LocalName(i), _attribs.Value(i));
    }
  }
  const std::vector<const SvgDeclaration*> ruled =
      document != nullptr && element != SvgDocument::kNone && !sheet.Empty()
          ? sheet.Matching(*document, element)
          : std::vector<const SvgDeclaration*>();
  for (const bool important : {false, true}) {
    for (const SvgDeclaration* declaration : ruled)
      if (declaration->important == important) svgParseAttr(declaration->name, declaration->value);
    for (const SvgDeclaration& declaration : inlineStyle)
      if (declaration.important == important) svgParseAttr(declaration.name, declaration.value);
  }
}

void T_SVGParser::svgParseAttr(const std::string& _name, const std::string& _value) {
  if (svgAttr.empty()) return;
  T_SVGAttrib& frame = svgAttr.back();
  if (_name == "display") {
    // A hidden frame stays hidden, and so do the frames copied from it.
    if (frame.visible) frame.visible = svgIsNotNone(_value);
  } else if (_name == "fill") {
    frame.hasFill = svgIsNotNone(_value);
    frame.fillColor = svgParseColor(_value);
  } else if (_name == "fill-rule") {
    const std::string_view rule = foundation::TrimBlanks(_value);
    if (rule == "evenodd" || rule == "nonzero") frame.evenOdd = rule == "evenodd";
  } else if (_name == "fill-opacity") {
    frame.fillOpacity = Opacity(_value);
  } else if (_name == "stroke") {
    frame.hasStroke = svgIsNotNone(_value);
    frame.strokeColor = svgParseColor(_value);
  } else if (_name == "stroke-width") {
    frame.strokeWidth = svgParseLength(_value);
  } else if (_name == "stroke-opacity") {
    frame.strokeOpacity = Opacity(_value);
  } else if (_name == "opacity") {
    frame.opacity = Opacity(_value);
  } else if (_name == "font-size") {
    frame.fontSize = svgParseLength(_value);
  } else if (_name == "font-family") {
    frame.fontFamily = _value;
  } else if (_name == "transform") {
    frame.matrix = svgParseTrans(_value, frame.matrix);
  }
}
