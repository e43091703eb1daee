#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/object.h"

// Splits texts into tokens: free-form lists (Execute) and single delimited records with quoted
// fields (ExecuteEx). Each split replaces the previous result and puts the cursor on the first
// token. Works on bytes; delimiters and quotes are ASCII, so UTF-8 text passes through intact.
class TGIS_Tokenizer : public TGIS_Object {
 public:
  TGIS_Tokenizer() = default;

  // Splits the trimmed text at any of the delimiter characters. After a delimiter, blanks, tabs and
  // further delimiters are skipped, so no empty tokens arise from runs. Each token is trimmed and
  // loses enclosing single or double quotes (a doubled quote inside becomes one). With `_quotes`,
  // delimiters between double quotes do not split.
  void Execute(std::string_view _str, std::string_view _delims);
  void Execute(std::string_view _str, std::string_view _delims, bool _quotes);

  // Splits one record of fields separated by `_delim`, fields optionally enclosed in `_quote`
  // (a doubled quote inside stands for one, and the field keeps its blanks). Blanks around fields
  // are skipped; a separator with only blanks after it adds an empty field; anything but a separator after a closing quote makes the record
  // malformed and the result empty (unless the separator is the blank).
  void ExecuteEx(std::string_view _str) { ExecuteEx(_str, ',', '"'); }
  void ExecuteEx(std::string_view _str, char _delim) { ExecuteEx(_str, _delim, '"'); }
  void ExecuteEx(std::string_view _str, char _delim, char _quote);

  // The tokens of the last split; at() raises std::out_of_range beyond the count.
  const std::vector<std::string>& Result() const { return FResult; }

  std::int32_t CurrentIndex() const { return FIndex; }
  void MoveFirst() { FIndex = 0; }
  void MoveNext() {
    if (FIndex < INT32_MAX) ++FIndex;
  }
  bool Eof() const {
    return static_cast<std::int64_t>(FIndex) >= static_cast<std::int64_t>(FResult.size());
  }
  // The token at the cursor; empty when the cursor is outside the result.
  std::string CurrentToken() const;

 private:
  void Reset();

  std::vector<std::string> FResult;
  std::int32_t FIndex = 0;
};
