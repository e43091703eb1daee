/*
 * Answers points read from standard input with the pixel values a raster layer gives there. The
 * layer is opened once, then each line is parsed, located and answered by one output line before
 * the next is read. A bad line only marks the exit code, while an exception from the lookup ends
 * the run.
 */
#include "tools/rasterdump/locate_dump.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>

#include "tools/rasterdump/raster_layer_open.h"

namespace {

// Two numbers and nothing else, read whatever the locale.
bool ParsePoint(const std::string& _line, TGIS_Point& _point) {
  std::istringstream in(_line);
  std::string x, y, rest;
  // The third read must fail: "5 7" passes, "5" and "5 7 9" do not.
  if (!(in >> x >> y) || (in >> rest)) return false;
  const auto number = [](const std::string& _text, double& _value) {
    const auto [end, error] = std::from_chars(_text.data(), _text.data() + _text.size(), _value);
    // Requiring the whole text to be consumed rejects "12abc" and "1,5", whose leading digits
    // alone would convert.
    return error == std::errc() && end == _text.data() + _text.size();
  };
  return number(x, _point.X) && number(y, _point.Y);
}

}  // namespace

int DumpLocations(const std::string& _path) {
  int exitCode = 0;
  const std::unique_ptr<TGIS_LayerPixel> pixel = OpenRasterLayer(_path, exitCode);
  if (!pixel) return exitCode;
  std::string out;
  for (std::string line; std::getline(std::cin, line);) {
    TGIS_Point point;
    if (!ParsePoint(line, point)) {
      std::fputs("*\n", stdout);
      exitCode = 1;
      continue;
    }
    TGIS_PixelBGR colour;
    TGIS_DoubleArray values;
    bool transparent = false;
    bool found = false;
    try {
      found = pixel->Locate(point, colour, values, transparent);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), ex.what());
      return 1;
    }
    out.clear();
    if (!found) out = "none";
    for (size_t k = 0; found && k < values.size(); ++k) {
      char text[32];
      if (k > 0) out += ' ';
      // to_chars writes no terminating zero, so the pointer it returns marks the end of the text.
      out.append(text, std::to_chars(text, text + sizeof text, values[k]).ptr);
    }
    std::printf("%s\n", out.c_str());
  }
  // Checked after the last point, since lookups may still meet lost data; it overrides the code
  // collected so far.
  if (!pixel->DataFault().empty()) {
    std::fprintf(stderr, "rasterdump: %s: %s\n", _path.c_str(), pixel->DataFault().c_str());
    return 1;
  }
  return exitCode;
}
