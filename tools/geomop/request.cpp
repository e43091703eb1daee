/*
 * Cuts an input line into an operation and its fields, and converts numbers to and from text
 * independently of the locale. The fields are views into the caller's line; only the operation's
 * name is copied.
 */
#include "tools/geomop/request.h"

#include <charconv>
#include <cmath>

namespace geomop {

Request SplitRequest(std::string_view _line) {
  if (!_line.empty() && _line.back() == '\r') _line.remove_suffix(1);
  Request request;
  std::size_t start = 0;
  std::size_t tab = _line.find('\t');
  // Without a tab the whole line is the name and there are no fields.
  request.operation = std::string(_line.substr(0, tab));
  while (tab != std::string_view::npos) {
    start = tab + 1;
    tab = _line.find('\t', start);
    request.fields.push_back(
        _line.substr(start, tab == std::string_view::npos ? tab : tab - start));
  }
  return request;
}

double ReadNumber(std::string_view _field) {
  double value = 0;
  const char* const end = _field.data() + _field.size();
  const auto [next, ec] = std::from_chars(_field.data(), end, value);
  // The finite check is needed because from_chars accepts "inf" and "nan".
  if (_field.empty() || ec != std::errc() || next != end || !std::isfinite(value))
    throw Refusal("not a finite number: " + std::string(_field.substr(0, 40)));
  return value;
}

std::string Number(double _value) {
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, _value, std::chars_format::general, 17);
  return ec == std::errc() ? std::string(buf, end) : throw Refusal("number cannot be written");
}

}  // namespace geomop
