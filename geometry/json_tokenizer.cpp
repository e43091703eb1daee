/*
 * Builds a JSON tree from text with a state machine that is fed one byte at a time. Parse offers
 * each byte to Handle until it is consumed; false means that the state changed and the same byte
 * must be read again. Each open array or object has a level in stk, and a finished child travels
 * to its parent through pending. Within a level, curState is the present state and lastState the
 * one to resume after blanks and comments. The text buffer, the escape state and the number flag
 * are shared by all levels.
 */
#include "geometry/json_tokenizer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "foundation/number_text.h"
#include "foundation/utf8.h"
#include "geometry/geometry_parse_error.h"

namespace {

// A fault at a 0-based byte offset; turned into "0139" once, at the entry.
struct ParseFault {
  // Carries only the offset, because the text needed to turn it into a position is at hand in
  // Parse.
  std::size_t Offset;
};

bool IsBlank(char _c) {
  // Wider than the JSON standard, which knows only space, tab, line feed and carriage return.
  return _c == '\b' || _c == '\t' || _c == '\n' || _c == '\f' || _c == '\r' || _c == ' ';
}
bool IsDigit(char _c) { return _c >= '0' && _c <= '9'; }
bool IsLetter(char _c) { return (_c >= 'a' && _c <= 'z') || (_c >= 'A' && _c <= 'Z'); }
bool IsNumberChar(char _c) {
  return IsDigit(_c) || _c == '+' || _c == '-' || _c == '.' || _c == 'e' || _c == 'E';
}
int HexValue(char _c) {
  if (IsDigit(_c)) return _c - '0';
  if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  return -1;
}
// Only the word is folded to lower case, so the literal has to be given in lower case. "TRUE"
// matches "true"; "nul" and "nullx" do not match "null".
bool SameWord(const std::string& _word, const char* _literal) {
  std::size_t i = 0;
  for (; _literal[i]; ++i) {
    if (i >= _word.size()) return false;
    const char c = _word[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != _literal[i]) return false;
  }
  return i == _word.size();
}

}  // namespace

void TGIS_JSONTokenizer::Fail(std::size_t _offset) const { throw ParseFault{_offset}; }

// Does not leave the level yet: blanks and comments are eaten first, and the next other byte
// reaches tsFinish.
void TGIS_JSONTokenizer::Finish() {
  Level().lastState = tsFinish;
  Level().curState = tsEatws;
}

void TGIS_JSONTokenizer::OpenLevel() {
  ++lvl;
  Level() = TGIS_JSONToken{};
}

void TGIS_JSONTokenizer::EndNumber() {
  std::unique_ptr<TGIS_JSONObject> node;
  if (!isDouble) {
    const auto whole = foundation::TryTextToInt64(writer);
    // 2147483647 still becomes an integer node, while 2147483648 falls through to the
    // floating-point one. "1.0" never comes this way, since its point has set isDouble.
    if (whole && *whole >= std::numeric_limits<std::int32_t>::min() &&
        *whole <= std::numeric_limits<std::int32_t>::max())
      node = std::make_unique<TGIS_JSONObject>(static_cast<std::int32_t>(*whole));
  }
  if (!node) {
    // Fractions, exponents and integers beyond 32 bits.
    const auto value = foundation::TryTextToFloat(writer, '.');
    // Reports the start of the number, not the byte that ended it. A lone "-" ends here.
    if (!value) Fail(tokenStart);
    node = std::make_unique<TGIS_JSONObject>(*value);
  }
  Level().currentObj = std::move(node);
  Finish();
}

// Serves tsNull and tsBoolean alike, so the whole word decides and not its first letter. A null is
// kept as an empty pointer, not as a node.
void TGIS_JSONTokenizer::EndLiteral() {
  if (SameWord(writer, "true")) Level().currentObj = std::make_unique<TGIS_JSONObject>(true);
  else if (SameWord(writer, "false")) Level().currentObj = std::make_unique<TGIS_JSONObject>(false);
  else if (SameWord(writer, "null")) Level().currentObj.reset();
  else Fail(tokenStart);
  Finish();
}

// A high surrogate waits for its low half. Whatever else follows calls this first, so the
// replacement character lands where the broken pair stood.
void TGIS_JSONTokenizer::FlushHighSurrogate() {
  if (highSurrogate) foundation::AppendUtf8(writer, foundation::kReplacementCharacter);
  highSurrogate = 0;
}

void TGIS_JSONTokenizer::EndUnicodeEscape() {
  const char32_t unit = hexValue;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    FlushHighSurrogate();
    highSurrogate = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (highSurrogate) {
      // The escapes D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one character
      // written as four bytes.
      foundation::AppendUtf8(writer, 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
      highSurrogate = 0;
    } else {
      foundation::AppendUtf8(writer, foundation::kReplacementCharacter);
    }
  } else {
    FlushHighSurrogate();
    foundation::AppendUtf8(writer, unit);
  }
  // Strings and field names share the escape states, and escapeReturn leads back to the one that
  // was being read.
  Level().curState = escapeReturn;
}

void TGIS_JSONTokenizer::AppendEscape(char _c) {
  if (_c == 'u') {
    // The waiting high surrogate is not flushed here, because this escape may be its low half.
    hexDigits = 0;
    hexValue = 0;
    Level().curState = tsEscapeUnicode;
    return;
  }
  FlushHighSurrogate();
  switch (_c) {
    case 'b': writer += '\b'; break;
    case 'f': writer += '\f'; break;
    case 'n': writer += '\n'; break;
    case 'r': writer += '\r'; break;
    case 't': writer += '\t'; break;
    // The quotes, "/", the backslash and every unknown escape keep their character.
    default: writer += _c;
  }
  Level().curState = escapeReturn;
}

bool TGIS_JSONTokenizer::Handle(char _c) {
  TGIS_JSONToken& level = Level();
  switch (level.curState) {
    case tsEatws:
      if (IsBlank(_c)) return true;
      if (_c == '/') {
        level.curState = tsCommentStart;
        return true;
      }
      // The byte belongs to the state that was waiting behind the blanks, so it is read again
      // there.
      level.curState = level.lastState;
      return false;

    case tsStart:
      if (_c == '"' || _c == '\'') {
        writer.clear();
        quoteChar = _c;
        highSurrogate = 0;
        level.curState = tsString;
      } else if (_c == '-' || IsDigit(_c)) {
        writer.clear();
        isDouble = false;
        tokenStart = offset;
        level.curState = tsNumber;
        // The first digit or sign is not consumed, so that tsNumber collects it with the others.
        return false;
      } else if (IsLetter(_c)) {
        writer.clear();
        tokenStart = offset;
        level.curState = _c == 'n' || _c == 'N' ? tsNull : tsBoolean;
        return false;
      } else if (_c == '[') {
        level.currentObj = std::make_unique<TGIS_JSONObject>(gisGeoJSONTypeArray);
        level.lastState = tsArray;
        level.curState = tsEatws;
      } else if (_c == '{') {
        level.currentObj = std::make_unique<TGIS_JSONObject>();
        level.lastState = tsObjectFieldStart;
        level.curState = tsEatws;
      }
      return true;

    case tsFinish:
      // At the top level there is no parent to go back to, so everything after the finished value
      // is consumed without effect.
      if (lvl == 0) return true;
      // Moved out before the level is reset, which would destroy the value. The parent's add state
      // picks it up on the same byte.
      pending = std::move(level.currentObj);
      level = TGIS_JSONToken{};
      --lvl;
      return false;

    case tsNull:
    case tsBoolean:
      // A word ends at its first non-letter, which is then read again.
      if (IsLetter(_c)) {
        writer += _c;
        return true;
      }
      EndLiteral();
      return false;

    case tsCommentStart:
      if (_c == '*') level.curState = tsComment;
      else if (_c == '/') level.curState = tsCommentEol;
      return true;
    case tsComment:
      if (_c == '*') level.curState = tsCommentEnd;
      return true;
    case tsCommentEol:
      // lastState was left alone by the comment states, so the reading goes on where the comment
      // interrupted it.
      if (_c == '\n') level.curState = tsEatws;
      return true;
    case tsCommentEnd:
      // "**/" ends a comment too: a star keeps the end in sight.
      if (_c == '/') level.curState = tsEatws;
      else if (_c != '*') level.curState = tsComment;
      return true;

    case tsString:
      if (_c == quoteChar) {
        FlushHighSurrogate();
        level.currentObj = std::make_unique<TGIS_JSONObject>(writer);
        Finish();
      } else if (_c == '\\') {
        escapeReturn = tsString;
        level.curState = tsStringEscape;
      } else {
        FlushHighSurrogate();
        // Bytes are copied as they stand. No byte of a multibyte UTF-8 character equals a quote or
        // a backslash, so such characters pass through whole.
        writer += _c;
      }
      return true;

    case tsStringEscape:
      AppendEscape(_c);
      return true;

    case tsEscapeUnicode: {
      const int digit = HexValue(_c);
      if (digit < 0) Fail(offset);
      hexValue = hexValue * 16 + static_cast<char32_t>(digit);
      if (++hexDigits == 4) EndUnicodeEscape();
      return true;
    }

    case tsNumber:
      if (IsNumberChar(_c)) {
        writer += _c;
        if (_c == '.' || _c == 'e' || _c == 'E') isDouble = true;
        return true;
      }
      // In "[1,2]" the first comma goes through six calls: it ends the number, leaves the blanks
      // state, closes the child level, adds the 1 to the array, leaves the blanks state again and
      // is consumed as the separator.
      EndNumber();
      return false;

    case tsArray:
      // Also reached after a comma, so "[1,]" is an array of one element.
      if (_c == ']') {
        Finish();
        return true;
      }
      if (lvl >= kMaxLevel) return true;
      // Set through the reference to the parent's level, which still names the parent after
      // OpenLevel has raised lvl. It is the state to which the child returns.
      level.curState = tsArrayAdd;
      OpenLevel();
      return false;

    case tsArrayAdd:
      level.currentObj->AsArray().push_back(std::move(pending));
      level.lastState = tsArraySep;
      level.curState = tsEatws;
      return false;

    case tsArraySep:
      if (_c == ']') {
        Finish();
      } else if (_c == ',') {
        level.lastState = tsArray;
        level.curState = tsEatws;
      }
      return true;

    case tsObjectFieldStart:
      if (_c == '}') {
        Finish();
      } else if (_c == '"' || _c == '\'') {
        quoteChar = _c;
        writer.clear();
        highSurrogate = 0;
        level.curState = tsObjectField;
      }
      return true;

    case tsObjectField:
      if (_c == quoteChar) {
        FlushHighSurrogate();
        // Kept in the level, because the value that follows reuses writer and may hold fields of
        // its own.
        level.fieldName = writer;
        level.lastState = tsObjectFieldEnd;
        level.curState = tsEatws;
      } else if (_c == '\\') {
        escapeReturn = tsObjectField;
        level.curState = tsStringEscape;
      } else {
        FlushHighSurrogate();
        writer += _c;
      }
      return true;

    case tsObjectFieldEnd:
      if (_c == ':') {
        level.lastState = tsObjectValue;
        level.curState = tsEatws;
      }
      return true;

    case tsObjectValue:
      if (lvl >= kMaxLevel) return true;
      level.curState = tsObjectValueAdd;
      OpenLevel();
      return false;

    case tsObjectValueAdd:
      level.currentObj->AsObject()->Add(level.fieldName, std::move(pending));
      level.fieldName.clear();
      level.lastState = tsObjectSep;
      level.curState = tsEatws;
      return false;

    case tsObjectSep:
      if (_c == '}') {
        Finish();
      } else if (_c == ',') {
        // The field start accepts a closing brace, so a comma after the last member is allowed.
        level.lastState = tsObjectFieldStart;
        level.curState = tsEatws;
      }
      return true;

    case tsEscapeHexadecimal:
    case tsObjectUnquotedField:
      return true;
  }
  return true;
}

std::unique_ptr<TGIS_JSONObject> TGIS_JSONTokenizer::Parse(std::string_view _str) {
  if (_str.empty()) return nullptr;
  bool aborted = false;
  try {
    for (offset = 0; offset < _str.size() && !aborted; ++offset) {
      // Ends because a false result comes with a change of state that leads to one consuming the
      // byte.
      while (!Handle(_str[offset])) {
      }
      const std::size_t position = offset + 2;
      // The first report comes after the byte at offset 98. The callback receives aborted and can
      // set it, which ends the loop without an error.
      if (position % 100 == 0 && FOnProgress) {
        const auto clamp = [](std::size_t _v) {
          return static_cast<int>(std::min<std::size_t>(_v, std::numeric_limits<int>::max()));
        };
        FOnProgress(this, clamp(position), clamp(_str.size()), aborted);
      }
    }
    if (aborted) return std::move(Level().currentObj);
    // The end of the text ends a number or a word like any other separator.
    const TGIS_JSONTokenerState state = Level().curState;
    if (state == tsNumber || state == tsNull || state == tsBoolean) {
      // For "12" the first call makes the number and the second consumes the blank, which leaves
      // the level finished.
      while (!Handle(' ')) {
      }
    }
  } catch (const ParseFault& fault) {
    geometry::RaiseGeometryParseError(geometry::TextPosition(_str, fault.Offset));
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported like a parse error, at the byte being read.
    geometry::RaiseGeometryParseError(geometry::TextPosition(_str, offset));
  }
  const TGIS_JSONToken& top = stk[0];
  // The word null also gives a null pointer here, so the result alone does not tell it from blank
  // text.
  if (lvl == 0 && top.lastState == tsFinish) return std::move(stk[0].currentObj);
  // Nothing but blanks and comments.
  const bool betweenValues = top.curState == tsEatws || top.curState == tsStart ||
                             (top.curState >= tsCommentStart && top.curState <= tsCommentEnd);
  // The test above compares a range of states, so the comment states have to stay together in the
  // enumeration. An unfinished string also has lastState tsStart, but its curState keeps it out.
  if (lvl == 0 && top.lastState == tsStart && betweenValues) return nullptr;
  // The text ended inside a string, an array or an object: what was built goes with the levels.
  geometry::RaiseGeometryParseError(geometry::TextPosition(_str, _str.size()));
}
