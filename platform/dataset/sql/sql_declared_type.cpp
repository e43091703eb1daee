/*
 * Turns the text of a column declaration into a field type with its width or its digits and scale.
 * The text is lower-cased and trimmed, the numbers in parentheses are read off, and the name
 * before them is looked up whole in a fixed table. Anything that cannot be read or is not in the
 * table gives Unknown, upon which the SQL data set keeps the driver's own type.
 */
#include "platform/dataset/sql/sql_declared_type.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace platform {

namespace {

std::string LowerTrimmed(std::string_view _text) {
  std::string result;
  // The cast matters: std::tolower is undefined for the negative values a plain char may have.
  for (char c : _text) result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const std::size_t first = result.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const std::size_t last = result.find_last_not_of(" \t\r\n");
  return result.substr(first, last - first + 1);
}

// The numbers in "(p)" or "(p, s)"; false when they are missing or not numbers.
bool ReadArguments(std::string_view _text, std::int32_t& _first, std::int32_t& _second) {
  _first = 0;
  _second = 0;
  std::int32_t* target = &_first;
  std::size_t at = 0;
  for (int argument = 0; argument < 2 && at < _text.size(); ++argument) {
    while (at < _text.size() && _text[at] == ' ') ++at;
    // Writes through target, which is the first number on the first pass and the second on the
    // next. "6, 2" gives 6, steps over the comma and the blank, then gives 2.
    const auto [end, error] = std::from_chars(_text.data() + at, _text.data() + _text.size(), *target);
    // A number too large for 32 bits fails as well, and so does a negative one: "NUMERIC(6,-2)"
    // ends up as Unknown.
    if (error != std::errc() || *target < 0) return false;
    at = static_cast<std::size_t>(end - _text.data());
    while (at < _text.size() && _text[at] == ' ') ++at;
    if (at < _text.size() && _text[at] == ',') ++at;
    target = &_second;
  }
  return true;
}

// Name has to be in lower case with single blanks inside, since the lookup compares it exactly
// with the lower-cased declaration.
struct NamedType {
  const char* Name;
  DataFieldType Type;
};

// Whole type names (after the arguments are taken off), as the common SQL dialects write them.
constexpr NamedType kNamedTypes[] = {
    {"char", DataFieldType::FixedChar},        {"character", DataFieldType::FixedChar},
    {"nchar", DataFieldType::FixedChar},       {"national character", DataFieldType::FixedChar},
    {"native character", DataFieldType::FixedChar},
    {"varchar", DataFieldType::String},        {"character varying", DataFieldType::String},
    {"nvarchar", DataFieldType::String},       {"varying character", DataFieldType::String},
    {"text", DataFieldType::String},           {"clob", DataFieldType::String},
    {"tinyint", DataFieldType::SmallInt},      {"smallint", DataFieldType::SmallInt},
    {"int2", DataFieldType::SmallInt},         {"int", DataFieldType::Integer},
    {"integer", DataFieldType::Integer},       {"mediumint", DataFieldType::Integer},
    {"int4", DataFieldType::Integer},          {"bigint", DataFieldType::LargeInt},
    {"int8", DataFieldType::LargeInt},         {"unsigned big int", DataFieldType::LargeInt},
    {"decimal", DataFieldType::Bcd},           {"numeric", DataFieldType::Bcd},
    {"real", DataFieldType::Float},            {"float", DataFieldType::Float},
    {"double", DataFieldType::Float},          {"double precision", DataFieldType::Float},
    {"money", DataFieldType::Currency},        {"boolean", DataFieldType::Boolean},
    {"bool", DataFieldType::Boolean},          {"date", DataFieldType::Date},
    {"time", DataFieldType::Time},             {"datetime", DataFieldType::DateTime},
    {"timestamp", DataFieldType::TimeStamp},   {"blob", DataFieldType::Blob},
};

}  // namespace

SqlDeclaredType SqlDeclaredTypeOf(std::string_view _declaration) {
  const std::string text = LowerTrimmed(_declaration);
  std::string name = text;
  std::int32_t first = 0;
  std::int32_t second = 0;
  if (const std::size_t open = text.find('('); open != std::string::npos) {
    const std::size_t close = text.find(')', open);
    if (close == std::string::npos || !ReadArguments(std::string_view(text).substr(open + 1, close - open - 1), first, second))
      return {};
    // Trimming again lets "CHAR (12)" match "char". What follows the closing parenthesis is
    // ignored, so "INTEGER(10) UNSIGNED" is found as "integer", whereas "INT UNSIGNED" is looked
    // up whole and not found.
    name = LowerTrimmed(std::string_view(text).substr(0, open));
  }
  const auto* found = std::find_if(std::begin(kNamedTypes), std::end(kNamedTypes),
                                   [&](const NamedType& _named) { return name == _named.Name; });
  if (found == std::end(kNamedTypes)) return {};
  SqlDeclaredType result{found->Type, 0, 0};
  switch (found->Type) {
    case DataFieldType::FixedChar:
      // CHAR alone is one character wide.
      result.Size = first > 0 ? first : 1;
      break;
    case DataFieldType::String:
      // Stays 0, meaning not known, for a bare VARCHAR or TEXT.
      result.Size = first;
      break;
    case DataFieldType::Bcd:
      result.Size = first;
      result.Scale = second;
      break;
    // Numbers given to other types are dropped: "FLOAT(24)" has size 0.
    default:
      break;
  }
  return result;
}

}  // namespace platform
