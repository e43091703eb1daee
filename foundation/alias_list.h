#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/thread_class.h"

// Named replacements for "<#NAME#>" tokens in paths. Names are kept in upper case, so they match
// without regard to case. Every operation takes the list's own lock.
class TGIS_AliasList : public TGIS_ThreadClass {
 public:
  // Sets (or replaces) the alias; an empty value is ignored, so Add never removes an alias.
  void Add(std::string_view _alias, std::string_view _value);
  // The alias's value; empty when it is absent.
  std::string Get(std::string_view _alias) const;
  // The text with every token of a known alias replaced; tokens of unknown names stay as written.
  std::string Resolve(std::string_view _string) const;
  void Clear();

 private:
  std::vector<std::string> oList;  // name=value lines
};

// The calling thread's own alias list: the same list for every call on one thread, a different one
// on each thread. It lives until its thread ends. The engine itself adds no aliases.
TGIS_AliasList& GisAliasList();
