#include "tools/crsconv/line_io.h"

#include <charconv>
#include <cmath>

namespace crsconv {

int ReadNumbers(const std::string& _line, double* _values, int _max) {
  const char* p = _line.data();
  const char* const e = p + _line.size();
  int read = 0;
  while (read < _max) {
    while (p < e && (*p == ' ' || *p == '\t' || *p == ',' || *p == '\r')) ++p;
    if (p < e && *p == '+') ++p;
    const auto [next, ec] = std::from_chars(p, e, _values[read]);
    if (ec != std::errc()) break;
    if (!std::isfinite(_values[read])) return -1;
    p = next;
    ++read;
  }
  return read;
}

bool IsBlankLine(const std::string& _line) {
  return _line.find_first_not_of(" \t\r") == std::string::npos;
}

std::string FormatNumber(double _v, const NumberFormat& _f) {
  char buf[400];
  std::chars_format style = std::chars_format::fixed;
  if (_f.style == NumberFormat::Style::Scientific) style = std::chars_format::scientific;
  if (_f.style == NumberFormat::Style::General) style = std::chars_format::general;
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, _v, style, _f.precision);
  if (ec != std::errc()) return "*";
  return std::string(buf, end);
}

}  // namespace crsconv
