/*
 * Turns the start, end and character events of an SVG document into the byte records of metaStream
 * that are later replayed on a device. A shape's start pushes an attribute frame, styles it,
 * gathers the points and appends one record before the frame is popped. A text stays open from its
 * start to its end, because its characters arrive in between. The point methods also serve
 * svgRunPathData as its sink. For a shape or text the order is svgPathPrepare, the points, then
 * svgPathCreate, with the element's frame still on top of svgAttr.
 */
#include "styling/svg_parser.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "foundation/sax_handler.h"
#include "foundation/text_utils.h"
#include "styling/svg_record_bytes.h"

namespace {

constexpr double kDefaultFontSize = 10;
// Size of an svg element given in percent, or not at all.
constexpr double kDefaultDocumentSize = 600;
// Replay takes 0 as a solid pen and any other value as a clear one.
constexpr std::uint8_t kPenSolid = 0;  // psSolid
constexpr std::uint8_t kPenClear = 5;  // psClear

// An opacity as the devices take it, 255 opaque down to 0 invisible: the drawing is composed
// over what lies beneath, not lightened towards a white ground it may not have.
std::uint8_t Alpha(double _opacity) {
  // NaN is caught first because clamp would pass it on, and converting it to an integer is
  // undefined. An opacity of 0.5 gives 127.5, which rounds to the even 128.
  const double a = std::isnan(_opacity) ? 1 : std::clamp(_opacity, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::nearbyint(a * 255));
}

// A view box coordinate held within ±2^29 drawing units, as drawn points are; NaN gives 0.
double HeldCoordinate(double _value) {
  constexpr double kLimit = 1 << 29;
  return std::isnan(_value) ? 0 : std::clamp(_value, -kLimit, kLimit);
}

// The reader of the geometric attributes: a length, with or without its unit, never fails.
double Length(const platform::SaxAttributes& _attribs, int32_t _index) {
  return svgParseLength(_attribs.Value(_index));
}

}  // namespace

void T_SVGParser::StartElement(const std::string& _localName,
                               const platform::SaxAttributes& _attribs) {
  if (_localName == "svg") {
    svgParseSvg(_attribs);
  } else if (_localName == "g") {
    // This frame stays on the stack until the g ends, so that the elements inside inherit from it.
    svgPushAttr();
    svgParseAttributes(_attribs, [](int32_t) { return false; });
  } else if (_localName == "text") {
    textFlag = true;
    svgPushAttr();
    svgParseText(_attribs);
  } else if (_localName == "tspan") {
    // Without an enclosing frame there is no matrix or font to place the text with.
    if (!svgAttr.empty()) svgParseText(_attribs);
  } else if (_localName == "rect" || _localName == "circle" || _localName == "ellipse" ||
             _localName == "line" || _localName == "polyline" || _localName == "polygon" ||
             _localName == "path") {
    // An element's own attributes style only itself.
    svgPushAttr();
    if (_localName == "rect") svgParseRect(_attribs);
    if (_localName == "circle") svgParseCircle(_attribs);
    if (_localName == "ellipse") svgParseEllipse(_attribs);
    if (_localName == "line") svgParseLine(_attribs);
    if (_localName == "polyline") svgParsePoly(_attribs, kindLine);
    if (_localName == "polygon") svgParsePoly(_attribs, kindArea);
    if (_localName == "path") svgParsePath(_attribs);
    // The record has taken its matrix, colours and opacity from this frame by now; popped any
    // earlier, the shape would be drawn in its parent's style.
    svgPopAttr();
  }
}

void T_SVGParser::EndElement(const std::string& _localName) {
  if (_localName == "g") {
    svgPopAttr();
  } else if (_localName == "svg") {
    svgPathEnd();
  } else if (_localName == "text" && textFlag) {
    // Written only now, when the characters are complete, and before the pop, since svgPathCreate
    // reads the text's own frame.
    svgPathCreate(kindText);
    svgPopAttr();
    textFlag = false;
  }
}

void T_SVGParser::Characters(const std::string& _chunk) {
  if (!textFlag) return;
  const std::string cleaned = T_SaxHandler::RemoveWhitesFast(_chunk);
  if (foundation::TrimBlanks(cleaned).empty()) return;
  // The cleaned copy only decides whether the chunk holds more than blanks; the chunk is added as
  // it came, since one text may arrive in several chunks.
  text += _chunk;
}

void T_SVGParser::svgParseOwnAttributes(const platform::SaxAttributes& _attribs,
                                        std::initializer_list<OwnAttribute> _own,
                                        AttributeReader _read) {
  svgParseAttributes(_attribs, [&](int32_t _index) {
    const std::string& name = _attribs.LocalName(_index);
    const auto own = std::find_if(_own.begin(), _own.end(),
                                  [&](const OwnAttribute& _a) { return name == _a.name; });
    if (own == _own.end()) return false;
    // The list's entries are const, but `value` is a reference, so this writes to the caller's
    // variable. An attribute that does not occur leaves that variable at its starting value.
    own->value = _read(_attribs, _index);
    return true;
  });
}

void T_SVGParser::svgParseSvg(const platform::SaxAttributes& _attribs) {
  std::string width;
  std::string height;
  std::string box;
  for (int32_t i = 0; i < _attribs.Length(); ++i) {
    const std::string& name = _attribs.LocalName(i);
    if (name == "width") width = _attribs.Value(i);
    if (name == "height") height = _attribs.Value(i);
    if (name == "viewBox") box = _attribs.Value(i);
  }
  // Blanks or commas part the four numbers.
  const std::vector<double> fields = svgParseNumbers(box);
  if (fields.size() >= 4) {
    const double x = fields[0];
    const double y = fields[1];
    const double w = fields[2];
    const double h = fields[3];
    // The box gives an origin and a size, but corners are kept: "10 20 100 50" becomes (10, 20)
    // and (110, 70).
    viewBox = {HeldCoordinate(x), HeldCoordinate(y), HeldCoordinate(x + w), HeldCoordinate(y + h)};
    return;
  }
  const auto size = [](const std::string& _text) {
    double value = svgParseLength(_text);
    // A length read as 50 with a percent sign becomes 50 * 600 / 100 = 300.
    if (_text.find('%') != std::string::npos) value = value * kDefaultDocumentSize / 100;
    return value == 0 ? kDefaultDocumentSize : value;
  };
  viewBox = {0, 0, HeldCoordinate(size(width)), HeldCoordinate(size(height))};
}

void T_SVGParser::svgParseRect(const platform::SaxAttributes& _attribs) {
  double x = 0, y = 0, w = 0, h = 0, rx = 0, ry = 0;
  svgParseOwnAttributes(
      _attribs, {{"x", x}, {"y", y}, {"width", w}, {"height", h}, {"rx", rx}, {"ry", ry}}, Length);
  // A missing or negative radius takes the other's; neither reaches past half the side.
  if (!(rx > 0)) rx = ry > 0 ? ry : 0;
  if (!(ry > 0)) ry = rx;
  // With only ry = 4 given on a rectangle 6 wide and 20 high, rx first becomes 4 and is then cut
  // to 3, while ry stays 4. A side of 0 leads to the square-cornered branch below.
  rx = std::min(rx, std::fabs(w) / 2);
  ry = std::min(ry, std::fabs(h) / 2);
  svgPathPrepare();
  if (rx == 0 || ry == 0) {
    svgPathAddPoint(x, y);
    svgPathAddPoint(x + w, y);
    svgPathAddPoint(x + w, y + h);
    svgPathAddPoint(x, y + h);
  } else {
    constexpr double pi = std::numbers::pi;
    svgRoundedCorner(x + rx, y + ry, rx, ry, pi, 3 * pi / 2);
    svgRoundedCorner(x + w - rx, y + ry, rx, ry, 3 * pi / 2, 2 * pi);
    svgRoundedCorner(x + w - rx, y + h - ry, rx, ry, 0, pi / 2);
    svgRoundedCorner(x + rx, y + h - ry, rx, ry, pi / 2, pi);
    // Back to the point the first corner began with, which closes the outline.
    svgPathAddPoint(x, y + ry);
  }
  svgPathCreate(kindArea);
}

void T_SVGParser::svgRoundedCorner(double _cx, double _cy, double _rx, double _ry, double _from,
                                   double _to) {
  // A quarter turn takes 16 points, from 0 to 1.5 radians past `_from`. It stops just short of
  // `_to`, and the edge to the next point covers the rest.
  for (double a = _from; a <= _to; a += 0.1)
    svgPathAddPoint(_cx + _rx * std::cos(a), _cy + _ry * std::sin(a));
}

void T_SVGParser::svgParseLine(const platform::SaxAttributes& _attribs) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  svgParseOwnAttributes(_attribs, {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}}, Length);
  svgPathPrepare();
  svgPathAddPoint(x1, y1);
  svgPathAddPoint(x2, y2);
  svgPathCreate(kindLine);
}

void T_SVGParser::svgParseCircle(const platform::SaxAttributes& _attribs) {
  double cx = 0, cy = 0, r = 0;
  svgParseOwnAttributes(_attribs, {{"cx", cx}, {"cy", cy}, {"r", r}}, Length);
  svgPathPrepare();
  svgEllipsePoints(cx, cy, r, r);
  svgPathCreate(kindArea);
}

void T_SVGParser::svgParseEllipse(const platform::SaxAttributes& _attribs) {
  double cx = 0, cy = 0, rx = 0, ry = 0;
  svgParseOwnAttributes(_attribs, {{"cx", cx}, {"cy", cy}, {"rx", rx}, {"ry", ry}}, Length);
  svgPathPrepare();
  svgEllipsePoints(cx, cy, rx, ry);
  svgPathCreate(kindArea);
}

void T_SVGParser::svgEllipsePoints(double _cx, double _cy, double _rx, double _ry) {
  constexpr int kSteps = 180;
  for (int i = 0; i < kSteps; ++i) {
    // Dividing by kSteps - 1 makes the last of the 180 points a full turn, so it falls on the
    // first one again, up to rounding, and the outline is closed.
    const double a = -2 * std::numbers::pi * i / (kSteps - 1);
    svgPathAddPoint(_cx + _rx * std::cos(a), _cy + _ry * std::sin(a));
  }
}

void T_SVGParser::svgParsePoly(const platform::SaxAttributes& _attribs, RecordKind _kind) {
  std::string list;
  svgParseAttributes(_attribs, [&](int32_t _index) {
    if (_attribs.LocalName(_index) != "points") return false;
    list = _attribs.Value(_index);
    return true;
  });
  const std::vector<double> numbers = svgParseNumbers(list);
  svgPathPrepare();
  // A last number without a partner is ignored: five numbers give two points.
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) svgPathAddPoint(numbers[i], numbers[i + 1]);
  svgPathCreate(_kind);
}

void T_SVGParser::svgParsePath(const platform::SaxAttributes& _attribs) {
  std::string data;
  svgParseAttributes(_attribs, [&](int32_t _index) {
    if (_attribs.LocalName(_index) != "d") return false;
    data += " " + _attribs.Value(_index);
    return true;
  });
  constexpr double kTolerance = 0.1;
  svgPathPrepare();
  const bool closed = svgRunPathData(data, kTolerance, *this);
  if (nPoints == 0) return;
  // Ends the part still open after the last command; if no points were added since the last part
  // ended, this does nothing.
  svgPathAddPart();
  // Several parts need their sizes in the record. A single part is an area when the path closed it
  // and a line otherwise.
  svgPathCreate(nParts != 1 ? kindAreas : closed ? kindArea : kindLine);
}

void T_SVGParser::svgParseText(const platform::SaxAttributes& _attribs) {
  double x = 0, y = 0, rotate = 0;
  svgParseOwnAttributes(_attribs, {{"x", x}, {"y", y}, {"rotate", rotate}}, Length);
  svgPathPrepare();
  svgPathAddPoint(x, y);
  // A reference, so the default size stays on the frame. It is read after the attributes, which
  // may have set the font size.
  T_SVGAttrib& frame = svgAttr.back();
  if (frame.fontSize == 0) frame.fontSize = kDefaultFontSize;
  text.clear();
  textRotation = rotate * std::numbers::pi / 180;
  textFontSize = frame.fontSize;
}

void T_SVGParser::svgPathPrepare() {
  nPoints = 0;
  nPartPoints = 0;
  nParts = 0;
  points.clear();
  parts.clear();
  setFirst = false;
}

void T_SVGParser::svgPathAddPoint(double _x, double _y) {
  // totalPoints counts the records already written and nPoints the one being gathered, so the
  // limit holds for the whole drawing, and the check comes before the point is stored.
  if (totalPoints + nPoints >= kMaxPoints)
    throw std::length_error("Drawing has more than " + std::to_string(kMaxPoints) + " points");
  // The point is transformed as it is added, so the frame's matrix must be final before the first
  // point. With the matrix {2, 0, 0, 2, 10, 5}, the point (3, 4) becomes (16, 13).
  const TSvgMatrix& m = svgAttr.back().matrix;
  points.push_back(m[0] * _x + m[2] * _y + m[4]);
  points.push_back(m[1] * _x + m[3] * _y + m[5]);
  if (setFirst) {
    // Kept untransformed, because svgPathClose sends it through this method again and the matrix
    // would otherwise apply twice.
    firstX = _x;
    firstY = _y;
    setFirst = false;
  }
  ++nPoints;
}

void T_SVGParser::svgPathClose() { svgPathAddPoint(firstX, firstY); }

void T_SVGParser::svgPathAddPart() {
  // An empty part (a move with nothing after it) draws nothing and is not kept.
  if (nPoints == nPartPoints) return;
  // nPartPoints is the count at the end of the previous part: with 7 points now and 4 then, this
  // part has 3.
  parts.push_back(nPoints - nPartPoints);
  nPartPoints = nPoints;
  ++nParts;
}

void T_SVGParser::svgPathCreate(RecordKind _kind) {
  const T_SVGAttrib& frame = svgAttr.back();
  // The stroke is as wide as the element's transform makes it: by the square root of the area
  // the transform gives a unit square (exact for every scale that keeps proportions).
  const TSvgMatrix& m = frame.matrix;
  // A stroke of 2 under a scale of 2 by 3 gives 2 * sqrt(6), about 4.9, and so 5.
  const double width =
      std::nearbyint(frame.strokeWidth * std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2])));
  styling::svgrecord::Header header;
  header.kind = _kind;
  header.fillColor = frame.fillColor;
  header.noFill = frame.hasFill ? 0 : 1;
  header.strokeColor = frame.strokeColor;
  // A width that rounds to 0, such as 0.4, is kept as 1.
  header.strokeWidth = width == 0 ? 1 : svgRoundToInt(width);
  // Only a stroke draws a line: a shape without one is not outlined, whatever came before it.
  header.penStyle = frame.hasStroke ? kPenSolid : kPenClear;
  header.pointCount = nPoints;
  header.visible = frame.visible ? 1 : 0;
  header.evenOdd = frame.evenOdd ? 1 : 0;
  // The factors are multiplied before Alpha rounds, so rounding happens once: a fill opacity of
  // 0.5 in an element of 0.5 gives 63.75 and so 64.
  const double opacity = frame.opacity * frame.groupOpacity;
  header.fillAlpha = Alpha(frame.fillOpacity * opacity);
  header.strokeAlpha = Alpha(frame.strokeOpacity * opacity);
  styling::svgrecord::PutHeader(metaStream, header);
  for (const double value : points) styling::svgrecord::PutDouble(metaStream, value);
  if (_kind == kindText) {
    // The 16 bytes are the two Doubles that follow, and Replay subtracts them to get the character
    // count: "abc" is written as 19.
    styling::svgrecord::PutInt32(metaStream, static_cast<int32_t>(16 + text.size()));
    styling::svgrecord::PutDouble(metaStream, textRotation);
    styling::svgrecord::PutDouble(metaStream, textFontSize);
    metaStream.insert(metaStream.end(), text.begin(), text.end());
  } else if (_kind == kindAreas) {
    styling::svgrecord::PutInt32(metaStream, nParts);
    // The sizes add up to the record's point count, since svgParsePath ends the last part before
    // it writes. Replay stops at a record whose sizes exceed that count.
    for (const int32_t part : parts) styling::svgrecord::PutInt32(metaStream, part);
  }
  totalPoints += nPoints;
}

void T_SVGParser::svgPathEnd() {
  styling::svgrecord::Header header;
  // Replay stops on this kind alone and looks at no other field of the record.
  header.kind = kindEnd;
  styling::svgrecord::PutHeader(metaStream, header);
}
