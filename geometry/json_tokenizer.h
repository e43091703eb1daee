#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/object.h"
#include "geometry/json_tree.h"

enum TGIS_JSONTokenerState {
  tsEatws,
  tsStart,
  tsFinish,
  tsNull,
  tsCommentStart,
  tsComment,
  tsCommentEol,
  tsCommentEnd,
  tsString,
  tsStringEscape,
  tsEscapeUnicode,
  tsEscapeHexadecimal,
  tsBoolean,
  tsNumber,
  tsArray,
  tsArrayAdd,
  tsArraySep,
  tsObjectFieldStart,
  tsObjectField,
  tsObjectUnquotedField,
  tsObjectFieldEnd,
  tsObjectValue,
  tsObjectValueAdd,
  tsObjectSep
};

// Progress of a parse: the position reached, the text's length, and a flag that ends the parse.
using TGIS_JSONProgress = std::function<void(void* _sender, int _pos, int _end, bool& _abort)>;

// One nesting level of the tokenizer. The value being built belongs to its level until it is
// handed to the level above, so a parse that fails frees whatever it had built.
struct TGIS_JSONToken {
  TGIS_JSONTokenerState curState = tsEatws;
  TGIS_JSONTokenerState lastState = tsStart;
  std::unique_ptr<TGIS_JSONObject> currentObj;
  std::string fieldName;
};

// A lenient JSON reader driven one character (byte of the UTF-8 text) at a time: characters that
// fit no state are skipped, strings take either quote, trailing commas pass, and "/* */" and
// "//" comments stand wherever blanks may. Values nest at most 40 levels below the top; deeper
// elements are skipped. One tokenizer parses one text.
class TGIS_JSONTokenizer : public TGIS_ObjectDisposable {
 public:
  TGIS_JSONTokenizer() = default;

  // The tree of the text, owned by the caller; null for a text without a value. Raises "0139"
  // at the position of a number that does not convert, of a word that is neither "true",
  // "false" nor "null" (in any letter case), of a "\u" escape without four hex digits, and one
  // past the end for a text that ends inside a string, an array or an object.
  std::unique_ptr<TGIS_JSONObject> Parse(std::string_view _str);

  // Called after every 100th position with that position and the text's length.
  void SetOnProgress(TGIS_JSONProgress _event) { FOnProgress = std::move(_event); }

 private:
  static constexpr int kMaxLevel = 40;

  TGIS_JSONToken& Level() { return stk[static_cast<std::size_t>(lvl)]; }
  // Handles one character; false asks for the same character again.
  bool Handle(char _c);
  void Finish();
  void OpenLevel();
  void EndNumber();
  void EndLiteral();
  void AppendEscape(char _c);
  void EndUnicodeEscape();
  void FlushHighSurrogate();
  [[noreturn]] void Fail(std::size_t _offset) const;

  std::string writer;
  int lvl = 0;
  bool isDouble = false;
  std::size_t tokenStart = 0;
  std::size_t offset = 0;
  char quoteChar = '"';
  // The escape state returns here: the string or the member name being read.
  TGIS_JSONTokenerState escapeReturn = tsString;
  int hexDigits = 0;
  char32_t hexValue = 0;
  char32_t highSurrogate = 0;
  std::unique_ptr<TGIS_JSONObject> pending;
  std::array<TGIS_JSONToken, kMaxLevel + 1> stk;
  TGIS_JSONProgress FOnProgress;
};
