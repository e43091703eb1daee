// Random SVG symbols of 100 units square that exercise how paint reaches a shape: view boxes
// that do not start at 0, 0, opacity of fills, strokes and groups composed over what lies
// beneath, shapes drawn through `use` (of shapes, groups and symbols with view boxes, inheriting
// the use's paint), and paint given by presentation attributes, style attributes and style
// sheet rules of classes, ids and descendants, which override one another as SVG cascades them.
#pragma once

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace svg_oracle {

struct StyledSymbol {
  // Where the view box starts; the drawing covers (x, y) to (x + 100, y + 100).
  double x = 0;
  double y = 0;
  // The document's content: a style sheet, definitions and the shapes.
  std::string body;
};

// The document of `_symbol` with its view box moved by (`_shift`, `_shift`).
inline std::string StyledDocument(const StyledSymbol& _symbol, double _shift) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << " width=\"100\" height=\"100\" viewBox=\"" << _symbol.x - _shift << " "
      << _symbol.y - _shift << " 100 100\">\n"
      << _symbol.body << "</svg>\n";
  return svg.str();
}

// Ids and class names start with `_prefix`, so that symbols drawn in one document keep apart.
inline StyledSymbol RandomStyledSymbol(std::mt19937& _rng, const std::string& _prefix) {
  const auto pick = [&](int _n) { return static_cast<int>(_rng() % static_cast<unsigned>(_n)); };
  const auto coordinate = [&](int _from, int _to) { return _from + pick(_to - _from + 1); };
  const char* colours[] = {"#d02020", "#2040c0", "#20a040", "#e0a000", "#8020a0", "black"};
  const char* opacities[] = {"0", "0.3", "0.5", "0.8", "60%"};
  const auto colour = [&] { return std::string(colours[pick(6)]); };

  StyledSymbol symbol;
  // Whole units, half units or a fraction of a pixel from the origin.
  const double steps[] = {1, 0.5, 0.37};
  const double step = steps[pick(3)];
  symbol.x = (coordinate(-120, 120)) * step;
  symbol.y = (coordinate(-120, 120)) * step;
  std::ostringstream rules, defs, shapes;
  if (pick(2) == 0)
    shapes << "<rect width=\"100\" height=\"100\" fill=\"" << colour() << "\"/>\n";
  const int count = 2 + pick(3);
  for (int s = 0; s < count; ++s) {
    const std::string id = _prefix + "e" + std::to_string(s);
    const std::string cls = _prefix + "c" + std::to_string(s);
    // Where the shape lies: through a use it is defined at the origin and moved by the use.
    const int left = coordinate(5, 55), top = coordinate(5, 55);
    const int width = coordinate(15, 40), height = coordinate(15, 40);
    const int route = pick(6);  // 0, 1: drawn where it stands; 2: use; 3: use of a group;
                                // 4: use of a symbol; 5: use of a shape drawn itself too
    const bool used = route >= 2;
    const int x0 = used ? 0 : left, y0 = used ? 0 : top;
    std::ostringstream geometry;
    switch (pick(4)) {
      case 0:
        geometry << "<rect x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"" << width
                 << "\" height=\"" << height << "\"";
        break;
      case 1:
        geometry << "<circle cx=\"" << x0 + width / 2 << "\" cy=\"" << y0 + width / 2
                 << "\" r=\"" << width / 2 << "\"";
        break;
      case 2:
        geometry << "<ellipse cx=\"" << x0 + width / 2 << "\" cy=\"" << y0 + height / 2
                 << "\" rx=\"" << width / 2 << "\" ry=\"" << height / 2 << "\"";
        break;
      default:
        geometry << "<path d=\"M" << x0 << " " << y0 << " L" << x0 + width << " "
                 << y0 + height / 3 << " L" << x0 + width / 2 << " " << y0 + height << " Z\"";
    }
    // The paint: a fill, at times translucent; a stroke at times, translucent at times; the
    // element's own opacity only where there is no stroke, for a stroked element's opacity
    // applies to fill and stroke together.
    std::vector<std::pair<std::string, std::string>> paint;
    paint.emplace_back("fill", pick(8) == 0 ? "none" : colour());
    if (pick(2) == 0) paint.emplace_back("fill-opacity", opacities[pick(5)]);
    const bool stroked = pick(3) == 0;
    if (stroked) {
      paint.emplace_back("stroke", colour());
      paint.emplace_back("stroke-width", std::to_string(2 + pick(5)));
      if (pick(2) == 0) paint.emplace_back("stroke-opacity", opacities[pick(5)]);
    } else if (pick(3) == 0) {
      paint.emplace_back("opacity", opacities[pick(5)]);
    }
    // How the paint reaches the shape.
    std::ostringstream attributes, declarations;
    for (const auto& [name, value] : paint) {
      attributes << " " << name << "=\"" << value << "\"";
      declarations << name << ":" << value << ";";
    }
    std::string element = geometry.str();
    std::string wrapperClass;
    switch (pick(6)) {
      case 0:
        element += attributes.str();
        break;
      case 1:
        element += " style=\"" + declarations.str() + "\"";
        break;
      case 2:  // a class rule over a presentation attribute it overrides
        rules << "." << cls << "{" << declarations.str() << "}\n";
        element += " class=\"" + cls + "\" fill=\"#00ffff\"";
        break;
      case 3:  // an id rule
        rules << "#" << id << "{" << declarations.str() << "}\n";
        element += " id=\"" + id + "\"";
        break;
      case 4:  // a style attribute over the class rule's last word
        rules << "rect." << cls << ",." << cls << "{" << declarations.str() << "fill:#00ffff}\n";
        element += " class=\"" + cls + "\" style=\"fill:" + paint.front().second + "\"";
        break;
      default:  // a descendant rule
        rules << "g." << cls << "g ." << cls << "{" << declarations.str() << "}\n";
        element += " class=\"" + cls + "\"";
        wrapperClass = cls + "g";
    }
    element += "/>";
    if (!wrapperClass.empty()) element = "<g class=\"" + wrapperClass + "\">" + element + "</g>";
    const std::string ref = _prefix + "d" + std::to_string(s);
    const std::string href = pick(2) == 0 ? "href" : "xlink:href";
    const std::string at = " x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\"";
    switch (route) {
      case 2:
        defs << "<g id=\"" << ref << "\">" << element << "</g>\n";
        shapes << "<use " << href << "=\"#" << ref << "\"" << at << "/>\n";
        break;
      case 3:  // the group passes the use's fill to a shape that has none of its own
        defs << "<g id=\"" << ref << "\">" << element << "<rect x=\"" << width / 2
             << "\" y=\"" << height / 2 << "\" width=\"10\" height=\"10\"/></g>\n";
        shapes << "<use " << href << "=\"#" << ref << "\"" << at << " fill=\"" << colour()
               << "\"/>\n";
        break;
      case 4: {  // a symbol's view box of 50 units in a use of 25 to 60 units
        const int size = coordinate(25, 60);
        defs << "<symbol id=\"" << ref << "\" viewBox=\"-5 -5 50 50\">" << element
             << "</symbol>\n";
        shapes << "<use " << href << "=\"#" << ref << "\"" << at << " width=\"" << size
               << "\" height=\"" << size + coordinate(-10, 10) << "\"/>\n";
        break;
      }
      case 5:
        shapes << "<g id=\"" << ref << "\">" << element << "</g>\n"
               << "<use " << href << "=\"#" << ref << "\"" << at << "/>\n";
        break;
      default:
        shapes << element << "\n";
    }
  }
  std::ostringstream body;
  if (!rules.str().empty()) body << "<style>\n" << rules.str() << "</style>\n";
  if (!defs.str().empty()) body << "<defs>\n" << defs.str() << "</defs>\n";
  body << "<g transform=\"translate(" << symbol.x << " " << symbol.y << ")\">\n"
       << shapes.str() << "</g>\n";
  symbol.body = body.str();
  return symbol;
}

}  // namespace svg_oracle
