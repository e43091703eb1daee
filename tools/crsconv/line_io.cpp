#include "tools/crsconv/line_io.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace crsconv {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

bool isBlank(char _c) { return _c == ' ' || _c == '\t' || _c == '\r'; }

const char* skipBlanks(const char* _p, const char* _end) {
  while (_p < _end && isBlank(*_p)) ++_p;
  return _p;
}

}  // namespace

int ReadNumbers(std::string_view _line, double* _values, int _max) {
  const char* p = skipBlanks(_line.data(), _line.data() + _line.size());
  const char* const end = _line.data() + _line.size();
  int read = 0;
  // A line separates all its fields by commas or all by blanks: a mix ("3,5 52") means a decimal
  // comma, which would shift every value into the wrong field.
  bool byComma = false;
  bool byBlank = false;
  while (p < end) {
    if (read == _max) return -1;
    if (*p == '+' && ++p < end && *p == '-') return -1;
    double value = 0;
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc() || !std::isfinite(value)) return -1;
    _values[read++] = value;
    // Between two fields: blanks, or one comma with blanks around it; after the last: blanks.
    const char* after = skipBlanks(next, end);
    if (after < end && *after == ',') {
      byComma = true;
      after = skipBlanks(after + 1, end);
      if (after == end) return -1;
    } else if (after == next && after < end) {
      return -1;  // a field that runs into something else
    } else if (after < end) {
      byBlank = true;
    }
    if (byComma && byBlank) return -1;
    p = after;
  }
  return read;
}

void LineWriter::separate() {
  if (FLineStarted) FBuffer += ' ';
  FLineStarted = true;
}

void LineWriter::Number(double _v, const NumberFormat& _f) {
  char buf[400];
  std::chars_format style = std::chars_format::fixed;
  if (_f.style == NumberFormat::Style::Scientific) style = std::chars_format::scientific;
  if (_f.style == NumberFormat::Style::General) style = std::chars_format::general;
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, _v, style, _f.precision);
  Field(ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(end - buf)) : "*");
}

void LineWriter::Field(std::string_view _text) {
  separate();
  FBuffer += _text;
}

void LineWriter::EndLine() {
  FBuffer += '\n';
  FLineStarted = false;
  if (FBuffer.size() >= kBlockSize) Flush();
}

void LineWriter::Flush() {
  if (FBuffer.empty()) return;
  FOut.write(FBuffer.data(), static_cast<std::streamsize>(FBuffer.size()));
  FBuffer.clear();
}

}  // namespace crsconv
