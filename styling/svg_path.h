#pragma once

#include <cstdint>
#include <string_view>

// Where the path data of an SVG drawing puts its points: in the element's own units, before its
// transform.
class SvgPointSink {
 public:
  virtual ~SvgPointSink() = default;
  virtual void svgPathAddPoint(double _x, double _y) = 0;
  // Adds the first point of the present subpath again.
  virtual void svgPathClose() = 0;
  // Ends the part built since the last one.
  virtual void svgPathAddPart() = 0;
  // The next point added starts a subpath.
  virtual void svgPathStartSubpath() = 0;
  virtual int32_t svgPathPointCount() const = 0;
};

// Runs the path data of a "d" attribute (SVG 1.1 path grammar): lines, cubic and quadratic
// Bézier curves flattened to within `_tol`, and elliptical arcs cut into cubic pieces. A close
// returns to the subpath's start, from which a following segment also begins; numbers need no
// separator where the grammar does not ("10-5", ".5.5", arc flags "1050,0"). Numbers before the
// first command letter are ignored; an arc with a zero radius is a straight line to its end
// point. Answers whether any subpath was closed (Z). Raises EConvertError on a sign or point
// without digits.
bool svgRunPathData(std::string_view _data, double _tol, SvgPointSink& _sink);
