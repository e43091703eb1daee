/*
 * Splits text into tokens in two ways, both of which first clear the result and reset the cursor.
 * The list split makes one pass, tracking the current run by its start and length, and has each
 * run trimmed and unquoted when it ends. The record split moves one index field by field, reading
 * a quoted field to its closing quote and an unquoted one to the next separator.
 */
#include "foundation/tokenizer.h"

#include "foundation/text_utils.h"

namespace {

// The text with every doubled quote made single.
std::string UndoubleQuotes(std::string_view text, char quote) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    // Skips the second quote of a pair, so three quotes in a row come out as two.
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
  }
  return result;
}

// Removes quotes that enclose the whole (trimmed) token and undoubles the quotes inside.
std::string FinishToken(std::string_view raw) {
  const std::string_view token = foundation::TrimBlanks(raw);
  if (token.empty()) return {};
  const char q = token.front();
  if ((q != '\'' && q != '"') || token.back() != q) return std::string(token);
  // A token that is a single quote is its own front and back; it has nothing inside and becomes
  // empty.
  return UndoubleQuotes(token.size() >= 2 ? token.substr(1, token.size() - 2) : std::string_view(),
                        q);
}

}  // namespace

void TGIS_Tokenizer::Reset() {
  FResult.clear();
  FIndex = 0;
}

std::string TGIS_Tokenizer::CurrentToken() const {
  // MoveNext can carry the cursor past the last token, so the index is checked before use.
  if (FIndex < 0 || static_cast<std::size_t>(FIndex) >= FResult.size()) return {};
  return FResult[static_cast<std::size_t>(FIndex)];
}

void TGIS_Tokenizer::Execute(std::string_view _str, std::string_view _delims) {
  Execute(_str, _delims, false);
}

void TGIS_Tokenizer::Execute(std::string_view _str, std::string_view _delims, bool _quotes) {
  Reset();
  const std::string_view text = foundation::TrimBlanks(_str);
  const auto isDelim = [&](char c) { return _delims.find(c) != std::string_view::npos; };

  size_t start = 0;
  size_t length = 0;
  bool previousEnded = false;
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The quote stays part of the token for FinishToken to remove. A doubled quote toggles twice
    // and leaves the state as it was.
    if (_quotes && c == '"') inQuotes = !inQuotes;
    // Drops everything between a delimiter and the next token, so "a, ,b" split at "," gives just
    // "a" and "b".
    if (previousEnded && (c == ' ' || c == '\t' || isDelim(c))) continue;
    if (isDelim(c) && (!_quotes || !inQuotes)) {
      // The length is 0 here only when the text begins with a delimiter.
      if (length > 0) FResult.push_back(FinishToken(text.substr(start, length)));
      length = 0;
      previousEnded = true;
    } else {
      // Skipped characters never sit inside a token, so a token is always one contiguous run.
      if (length == 0) start = i;
      ++length;
      previousEnded = false;
    }
  }
  if (length > 0) FResult.push_back(FinishToken(text.substr(start, length)));
}

void TGIS_Tokenizer::ExecuteEx(std::string_view _str, char _delim, char _quote) {
  Reset();
  const std::string_view text = _str;
  const size_t n = text.size();
  const auto isBlank = [&](char c) {
    const auto u = static_cast<unsigned char>(c);
    // A tab that separates fields must not be skipped as a blank, or empty columns would vanish.
    return u >= 1 && u <= 32 && !(c == '\t' && _delim == '\t');
  };
  const auto isTrailingJunk = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Unlike isBlank this spares tabs whatever the separator, so an unquoted field keeps a tab at
    // its end.
    return u >= 1 && u <= 32 && c != '\t';
  };
  size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < n && isBlank(text[i])) ++i;
  };

  skipBlanks();
  while (i < n) {
    if (text[i] == _quote) {
      const size_t start = ++i;
      bool doubled = false;
      // Stays at n when no closing quote is found, so the field then runs to the end of the text.
      size_t end = n;
      while (i < n) {
        if (text[i] != _quote) {
          ++i;
        } else if (i + 1 < n && text[i + 1] == _quote) {
          doubled = true;
          i += 2;
        } else {
          end = i++;
          break;
        }
      }
      const std::string_view field = text.substr(start, end - start);
      // A quoted field is taken as it stands, blanks included.
      FResult.push_back(doubled ? UndoubleQuotes(field, _quote) : std::string(field));
    } else {
      const size_t start = i;
      while (i < n && text[i] != _delim) ++i;
      size_t end = i;
      while (end > start && isTrailingJunk(text[end - 1])) --end;
      FResult.emplace_back(text.substr(start, end - start));
    }
    skipBlanks();
    if (i >= n) break;
    // When the blank is the separator, skipBlanks has already consumed it, so "a b" takes neither
    // branch and the loop goes on with the next field.
    if (text[i] == _delim) {
      ++i;
      skipBlanks();
      // A separator with nothing but blanks after it ends with an empty field.
      if (i >= n) FResult.emplace_back();
    } else if (_delim != ' ') {
      // With a comma as separator, "a" in quotes followed directly by b ends up here, and the
      // fields gathered so far are dropped too.
      FResult.clear();
      return;
    }
  }
}
