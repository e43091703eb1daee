#pragma once

// Reading numbers from input lines and writing them, shared by every mode of crsconv.

#include <iosfwd>
#include <string>
#include <string_view>

#include "tools/crsconv/options.h"

namespace crsconv {

// The numbers of one input line into _values: fields separated by blanks or tabs, or by one comma
// with blanks around it or not, the same kind throughout; blanks (and a carriage return) may
// lead and trail. A field is a number as C writes it, with an optional leading "+". Returns how
// many fields the line holds, or -1 when there are more than _max, one is no finite number
// ("3 52abc", "3,,52", "1e999") or the separators mix ("3,5 52": a decimal comma).
int ReadNumbers(std::string_view _line, double* _values, int _max);

// Collects output lines and writes them in large blocks: one write per block, not per line.
class LineWriter {
 public:
  explicit LineWriter(std::ostream& _out) : FOut(_out) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  ~LineWriter() { Flush(); }

  // _v in the given printf-like style, always with "." as the decimal separator; "*" when it
  // cannot be written. A blank goes before every number but the first of a line.
  void Number(double _v, const NumberFormat& _f);
  // Text as it stands, counted as one field of the line.
  void Field(std::string_view _text);
  void EndLine();
  void Flush();

 private:
  void separate();

  std::ostream& FOut;
  std::string FBuffer;
  bool FLineStarted = false;
};

}  // namespace crsconv
