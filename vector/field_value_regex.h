#pragma once

#include <memory>
#include <string>

namespace vector {

// A pattern from a field-rules file, compiled once and matched against whole values: the text
// must match "^" + pattern + "$" as UTF-8, case-sensitively, and an empty match does not count.
// Patterns come from files, so every match runs under match and depth limits.
class FieldValueRegex {
 public:
  explicit FieldValueRegex(const std::string& _pattern);
  ~FieldValueRegex();
  FieldValueRegex(const FieldValueRegex&) = delete;
  FieldValueRegex& operator=(const FieldValueRegex&) = delete;

  // False for a pattern that did not compile, a text that is not valid UTF-8, no match, and a
  // match that ran into a limit.
  bool Matches(const std::string& _text) const;
  bool Compiled() const { return FCode != nullptr; }

 private:
  struct Code;
  struct Context;
  std::unique_ptr<Code> FCode;
  std::unique_ptr<Context> FContext;
};

}  // namespace vector
