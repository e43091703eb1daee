#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/object.h"

// One compiled LIKE pattern: "%" matches any run of characters (none included), "_" exactly one
// character, every other character itself; letter case is ignored. Patterns of any length are
// accepted and cost memory in proportion to their length.
class T_LikeParser : public TGIS_Object {
 public:
  // Compiles the pattern (UTF-8); upper-casing is done here.
  void Prepare(std::string_view _pattern);
  // True when the whole text matches the pattern.
  bool Parse(std::string_view _text) const;

 private:
  // The pattern's characters upper-cased; kAnyRun and kAnyOne stand for "%" and "_".
  std::vector<char32_t> pattern;
};
