/*
 * Rewrites the date macros in an SQL text and copies the other pieces through. The lexer cuts the
 * text into pieces; at a macro it stands on the macro's name, and the expansion reads name and
 * arguments straight from the text and moves the lexer past them, so the loop goes on with what
 * follows. The values become date parts, are encoded as a day number and are then written with the
 * pattern for that macro. A raise ends the whole expansion, and no partial text is returned.
 */
#include "foundation/sql_date_macros.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

#include "foundation/date_time_parts.h"
#include "foundation/name_value_lines.h"
#include "foundation/silent_abort.h"
#include "foundation/sql_lexer.h"
#include "foundation/string_format.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "foundation/variant_convert.h"

namespace {

// Ties a key in the caller's formats to the pattern used when that key is absent or empty.
struct MacroFormat {
  const char* Key;
  const char* Default;
};
constexpr MacroFormat kDate = {"$date", "yyyy-MM-dd"};
constexpr MacroFormat kTime = {"$time", "HH:mm:ss.fff"};
constexpr MacroFormat kDateTime = {"$datetime", "yyyy-MM-dd HH:mm:ss.fff"};

std::string Pattern(const std::vector<std::string>& _formats, const MacroFormat& _format) {
  std::string pattern = foundation::ValueOfName(_formats, _format.Key);
  return pattern.empty() ? _format.Default : pattern;
}

std::string Write(const foundation::DateTimeParts& _parts, const std::vector<std::string>& _formats,
                  const MacroFormat& _format) {
  // Parts that make no real date, such as those of $date(2023,2,30), fail to encode, and the macro
  // leaves no text behind.
  const std::optional<double> days = foundation::EncodeDateTime(_parts);
  if (!days) return {};
  return TGIS_StringFormat::Format(Pattern(_formats, _format), TGIS_VarDate{*days});
}

// The arguments of the list that starts at the "(" under the lexer; the lexer moves past the ")".
std::vector<int32_t> ReadArguments(foundation::SqlLexer& _lexer) {
  const std::string_view text = _lexer.Text();
  // For $date(2024,3) the lexer stands on "(", the list is 2024,3 and the lexer ends just after
  // ")". With no ")" the list runs to the end of the text.
  const size_t listStart = _lexer.Position() + 1;
  // The character after "(" always belongs to the list, so "()" holds ")".
  const size_t close =
      listStart < text.size() ? text.find(')', listStart + 1) : std::string_view::npos;
  const size_t listEnd = close == std::string_view::npos ? text.size() : close;
  const std::string_view list = text.substr(listStart, listEnd - listStart);
  _lexer.SetPosition(close == std::string_view::npos ? text.size() : close + 1);

  TGIS_Tokenizer tokenizer;
  tokenizer.ExecuteEx(list, ',', '"');
  std::vector<int32_t> arguments;
  for (const std::string& item : tokenizer.Result())
    arguments.push_back(
        GisVarToIntegerOrZero(TGIS_Variant(std::string(foundation::TrimBlanks(item)))));
  return arguments;
}

int32_t ArgumentOr(const std::vector<int32_t>& _arguments, size_t _index, int32_t _default) {
  return _index < _arguments.size() ? _arguments[_index] : _default;
}

foundation::DateTimeParts Now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count() %
                  1000;
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 give March 2024.
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int32_t>(ms),
          0};
}

std::string ExpandMacro(foundation::SqlLexer& _lexer, const std::vector<std::string>& _formats) {
  const std::string_view text = _lexer.Text();
  const size_t nameStart = _lexer.Position();
  // The name ends at the first "(" or space, or at the end of the text; the lexer is put there so
  // that ReadArguments finds the "(" under it.
  size_t nameEnd = text.find_first_of("( ", nameStart);
  if (nameEnd == std::string_view::npos) nameEnd = text.size();
  const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
  _lexer.SetPosition(nameEnd);

  if (name == "now") return Write(Now(), _formats, kDateTime);
  if (name == "today") {
    foundation::DateTimeParts today = Now();
    // Clearing the time gives midnight, which shows only if the $date pattern has time fields.
    today.Hour = today.Minute = today.Second = today.Millisecond = 0;
    return Write(today, _formats, kDate);
  }
  if (name != "date" && name != "time" && name != "datetime") throw EAbort();
  // A bare $date that ends the text writes nothing, while $date followed by a space raises.
  if (nameEnd == text.size()) return {};
  if (text[nameEnd] != '(') throw EAbort();
  const std::vector<int32_t> args = ReadArguments(_lexer);

  foundation::DateTimeParts parts;
  if (name == "date") {
    if (args.size() > 3) return {};
    // Month and day default to 1, so $date(2024) is encoded as 1 January 2024.
    parts = {ArgumentOr(args, 0, 0), ArgumentOr(args, 1, 1), ArgumentOr(args, 2, 1), 0, 0, 0, 0, 0};
    return Write(parts, _formats, kDate);
  }
  if (name == "time") {
    if (args.size() > 4) return {};
    // The time is written on day 0, which every pattern for times ignores.
    parts = {1899,
             12,
             30,
             ArgumentOr(args, 0, 0),
             ArgumentOr(args, 1, 0),
             ArgumentOr(args, 2, 0),
             ArgumentOr(args, 3, 0),
             0};
    return Write(parts, _formats, kTime);
  }
  if (args.size() > 7) return {};
  // $datetime(2024,3,5,14) gives 14:00:00.000 on 5 March 2024, since time parts left out are 0.
  parts = {ArgumentOr(args, 0, 0), ArgumentOr(args, 1, 1),
           ArgumentOr(args, 2, 1), ArgumentOr(args, 3, 0),
           ArgumentOr(args, 4, 0), ArgumentOr(args, 5, 0),
           ArgumentOr(args, 6, 0), 0};
  return Write(parts, _formats, kDateTime);
}

}  // namespace

std::string GisExpandSqlDateMacros(std::string_view _sqlText,
                                   const std::vector<std::string>& _formats) {
  std::string result;
  foundation::SqlLexer lexer(_sqlText, true);
  foundation::SqlPiece piece;
  while (lexer.Next(piece)) {
    if (piece.Kind == foundation::SqlPieceKind::DateMacro)
      result += ExpandMacro(lexer, _formats);
    else
      result += piece.Text;
  }
  return result;
}
