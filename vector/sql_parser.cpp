/*
 * Turns the text of a WHERE clause into a flat list of items, then has T_SqlProgram put them into
 * evaluation order. Prepare resets the state and runs compile, which looks at the next character
 * and hands over to one of the read functions; these move queryPos past what they took and edit
 * compiledList. Field names and LIKE patterns go to lists of their own, and the item keeps what
 * their Add returned. Two flags carry context between tokens: wasOperator tells a sign from a
 * binary operator, and wasLike tells a pattern from a plain text.
 */
#include "vector/sql_parser.h"

#include <cmath>
#include <exception>

#include "foundation/date_time_parts.h"
#include "foundation/number_text.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "foundation/utf8.h"
#include "vector/local_time.h"

namespace {

// Ends compilation; Prepare reports the position reached.
struct CompileFailure {};

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// The parameter is unsigned so that the bytes of a multi-byte UTF-8 character count as above 127
// and non-ASCII names pass without decoding. With a signed char that test could never hold.
bool IsNameChar(unsigned char c) {
  return c > 127 || IsLetter(c) || IsDigit(c) || c == '#' || c == '$' || c == '.' || c == '@' ||
         c == '_';
}

// Parts that cannot be encoded end compilation. readArguments has already moved on by then, so
// queryPos stands just after the closing parenthesis.
TGIS_Variant DateValue(const foundation::DateTimeParts& parts) {
  const auto days = foundation::EncodeDateTime(parts);
  if (!days) throw CompileFailure{};
  return TGIS_Variant(TGIS_VarDate{*days});
}

}  // namespace

// Lexical failures stop at queryPos, structural ones at the offset Build returns. Both are byte
// offsets, and the result is the number of UTF-16 units before them plus one: "a = " lacks its
// right side, Build gives the text size 4 and the caller gets 5.
std::int32_t T_SqlParser::Prepare(const std::string& _text) {
  compiledList.Clear();
  fieldList.Clear();
  likeList.Clear();
  program.Clear();
  valueStack.clear();
  queryText = _text;
  queryPos = 0;
  wasLike = false;
  // An operand is expected first, so a leading "-" is a sign.
  wasOperator = true;
  compiled = false;
  if (queryText.empty()) {
    // An empty text counts as compiled although its program stays empty; Parse raises for an empty
    // program.
    compiled = true;
    return -1;
  }
  std::size_t errorAt = 0;
  bool failed = false;
  try {
    compile();
    if (const auto at = program.Build(compiledList, queryText.size())) {
      failed = true;
      errorAt = *at;
    }
  } catch (const CompileFailure&) {
    // CompileFailure does not derive from std::exception, so it needs a handler of its own.
    failed = true;
    errorAt = queryPos;
  } catch (const std::exception&) {
    // Conversions such as GisStrToFloatTolerant raise ordinary exceptions, which end here and are
    // reported in the same way.
    failed = true;
    errorAt = queryPos;
  }
  if (!failed) {
    compiled = true;
    return -1;
  }
  program.Clear();
  const std::size_t end = errorAt < queryText.size() ? errorAt : queryText.size();
  return static_cast<std::int32_t>(
      foundation::Utf16Length(std::string_view(queryText).substr(0, end)) + 1);
}

void T_SqlParser::RePrepare() {
  // A negative Tag makes Parse ask the bind function again.
  for (std::int32_t i = 0; i < fieldList.Count(); ++i) fieldList.Items(i).Tag = -1;
}

char T_SqlParser::peek() const { return queryPos < queryText.size() ? queryText[queryPos] : '\0'; }

bool T_SqlParser::lastIs(T_SqlOperator _op) const {
  return !compiledList.IsEmpty() && compiledList.Last().IsOperator(_op);
}

void T_SqlParser::addValue(const TGIS_Variant& _value, std::size_t _offset) {
  T_SqlItem item;
  item.ItemType = T_SqlItemType::itValue;
  item.Value = _value;
  compiledList.Add(item, _offset);
}

void T_SqlParser::compile() {
  // opBEG takes index 0: the program builder starts at item 1, and lastIs has an item to look at
  // even before the first token.
  compiledList.AddOperator(T_SqlOperator::opBEG, 0);
  while (queryPos < queryText.size()) {
    const auto c = static_cast<unsigned char>(queryText[queryPos]);
    // Commas are skipped like blanks and leave no item. A tab or line break is accepted by none of
    // the branches and ends compilation.
    if (c == ' ' || c == ',') {
      ++queryPos;
    } else if (c > 127 || IsLetter(c) || c == '"' || c == '[') {
      readName();
    } else if (c == '$') {
      readFunction();
    } else if (IsDigit(c) || c == '.') {
      readNumber();
    } else if (c == '\'') {
      readString();
      // Cleared only once a string has been read, so the text after LIKE becomes a pattern and the
      // next one a plain value again.
      wasLike = false;
    } else if (c == '%' || c == '*' || c == '+' || c == '-' || c == '/' || c == '<' || c == '=' ||
               c == '>') {
      readOperator();
    } else if (c == '(' || c == ')') {
      readParenthesis();
    } else {
      throw CompileFailure{};
    }
  }
}

// Quoted names skip the keyword test, so "AND" in double quotes is a field; an unquoted word
// becomes a field when no keyword fits. wasOperator is cleared even for a keyword such as AND,
// which turns a following "-" into opSUB; the builder's Unary accepts that as a sign.
void T_SqlParser::readName() {
  wasOperator = false;
  const std::size_t start = queryPos;
  const char first = queryText[queryPos];
  if (first == '"' || first == '[') {
    const char close = first == '"' ? '"' : ']';
    const std::size_t end = queryText.find(close, queryPos + 1);
    if (end == std::string::npos || end == queryPos + 1) throw CompileFailure{};
    T_SqlItem item;
    item.ItemType = T_SqlItemType::itName;
    item.Value = fieldList.Add(queryText.substr(queryPos + 1, end - queryPos - 1));
    compiledList.Add(item, start);
    queryPos = end + 1;
    return;
  }
  ++queryPos;
  while (queryPos < queryText.size() &&
         IsNameChar(static_cast<unsigned char>(queryText[queryPos]))) {
    ++queryPos;
  }
  const std::string word = queryText.substr(start, queryPos - start);
  auto is = [&](const char* keyword) { return foundation::SameTextAscii(word, keyword); };
  if (is("AND")) {
    compiledList.AddOperator(T_SqlOperator::opAND, start);
  } else if (is("OR")) {
    compiledList.AddOperator(T_SqlOperator::opOR, start);
  } else if (is("NOT")) {
    // Two NOTs in a row cancel out here and so cost no nesting in the builder.
    if (lastIs(T_SqlOperator::opNOT)) {
      compiledList.DeleteLast();
    } else {
      compiledList.AddOperator(T_SqlOperator::opNOT, start);
    }
  } else if (is("FALSE") || is("TRUE")) {
    addValue(TGIS_Variant(is("TRUE")), start);
  } else if (is("LIKE")) {
    compiledList.AddOperator(T_SqlOperator::opLIKE, start);
    wasLike = true;
    wasOperator = true;
  } else if (is("BETWEEN")) {
    compiledList.AddOperator(T_SqlOperator::opBETWEEN, start);
  } else if (is("IN")) {
    compiledList.AddOperator(T_SqlOperator::opIN, start);
  } else if (is("IS")) {
    // Provisional: a NULL that follows replaces it. Otherwise it stays in the list, and as no
    // grammar rule takes it, Build fails.
    compiledList.AddOperator(T_SqlOperator::opISTmp, start);
  } else if (is("NULL")) {
    // For "a IS NOT NULL" the list holds opBEG, a, opISTmp and opNOT: n is 4, items 2 and 3 match,
    // and both give way to one opISNOTNULL at the offset of IS. A NULL elsewhere is a plain value.
    const std::int32_t n = compiledList.Count();
    if (n >= 3 && compiledList.Items(n - 2).IsOperator(T_SqlOperator::opISTmp) &&
        compiledList.Items(n - 1).IsOperator(T_SqlOperator::opNOT)) {
      const std::size_t at = compiledList.Offset(n - 2);
      compiledList.DeleteLast();
      compiledList.DeleteLast();
      compiledList.AddOperator(T_SqlOperator::opISNOTNULL, at);
    } else if (lastIs(T_SqlOperator::opISTmp)) {
      const std::size_t at = compiledList.Offset(n - 1);
      compiledList.DeleteLast();
      compiledList.AddOperator(T_SqlOperator::opISNULL, at);
    } else {
      addValue(GisNullVariant(), start);
    }
  } else {
    T_SqlItem item;
    item.ItemType = T_SqlItemType::itName;
    item.Value = fieldList.Add(word);
    compiledList.Add(item, start);
  }
}

void T_SqlParser::readFunction() {
  // A function is an operand like a number: a "+" or "-" after it is binary.
  wasOperator = false;
  const std::size_t start = queryPos;
  ++queryPos;  // "$"
  if (queryPos >= queryText.size()) throw CompileFailure{};
  const std::size_t nameStart = queryPos++;
  // The name ends only at "(" or a blank, and unlike the keywords it is compared with regard to
  // case.
  while (queryPos < queryText.size() && queryText[queryPos] != '(' && queryText[queryPos] != ' ') {
    ++queryPos;
  }
  const std::string name = queryText.substr(nameStart, queryPos - nameStart);
  foundation::DateTimeParts parts;
  if (name == "now") {
    // The clock is read once, while compiling: the value is a constant for every shape until the
    // next Prepare.
    addValue(TGIS_Variant(TGIS_VarDate{vector::LocalNowDays()}), start);
  } else if (name == "today") {
    addValue(TGIS_Variant(TGIS_VarDate{std::floor(vector::LocalNowDays())}), start);
  } else if (name == "date") {
    const auto args = readArguments(3);
    // Month and day default to 1, so $date(2020,5) is 1 May 2020.
    parts.Year = args.size() > 0 ? args[0] : 0;
    parts.Month = args.size() > 1 ? args[1] : 1;
    parts.Day = args.size() > 2 ? args[2] : 1;
    addValue(DateValue(parts), start);
  } else if (name == "time") {
    const auto args = readArguments(4);
    parts.Hour = args.size() > 0 ? args[0] : 0;
    parts.Minute = args.size() > 1 ? args[1] : 0;
    parts.Second = args.size() > 2 ? args[2] : 0;
    parts.Millisecond = args.size() > 3 ? args[3] : 0;
    addValue(DateValue(parts), start);
  } else if (name == "datetime") {
    const auto args = readArguments(7);
    parts.Year = args.size() > 0 ? args[0] : 0;
    parts.Month = args.size() > 1 ? args[1] : 1;
    parts.Day = args.size() > 2 ? args[2] : 1;
    parts.Hour = args.size() > 3 ? args[3] : 0;
    parts.Minute = args.size() > 4 ? args[4] : 0;
    parts.Second = args.size() > 5 ? args[5] : 0;
    parts.Millisecond = args.size() > 6 ? args[6] : 0;
    addValue(DateValue(parts), start);
  } else {
    throw CompileFailure{};
  }
}

// Needs the "(" right at queryPos and takes the text up to the first ")", so arguments cannot
// nest. A blank argument counts as 0, whereas one left out at the end gets the caller's default.
std::vector<std::int32_t> T_SqlParser::readArguments(std::size_t _maxCount) {
  if (peek() != '(') throw CompileFailure{};
  ++queryPos;
  const std::size_t close = queryText.find(')', queryPos);
  if (close == std::string::npos) {
    queryPos = queryText.size();
    throw CompileFailure{};
  }
  const std::string inner = queryText.substr(queryPos, close - queryPos);
  queryPos = close + 1;
  TGIS_Tokenizer tokenizer;
  tokenizer.ExecuteEx(inner, ',', '"');
  if (tokenizer.Result().size() > _maxCount) throw CompileFailure{};
  std::vector<std::int32_t> args;
  for (const std::string& piece : tokenizer.Result()) {
    const std::string_view text = foundation::TrimBlanks(piece);
    if (text.empty()) {
      args.push_back(0);
      continue;
    }
    const auto value = foundation::TryTextToInt64(text);
    // The range is checked before the cast below, which would otherwise narrow a larger value
    // silently.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) throw CompileFailure{};
    args.push_back(static_cast<std::int32_t>(*value));
  }
  return args;
}

// A sign in front is an operator, not part of the number. In "1.5E-3" the point sets isFloat and
// the "E" draws the "-" in, giving one float. Without a point or exponent the number is a 64-bit
// integer, and one too large for that ends compilation instead of becoming a float.
void T_SqlParser::readNumber() {
  wasOperator = false;
  const std::size_t start = queryPos;
  bool isFloat = false;
  while (queryPos < queryText.size()) {
    const char c = queryText[queryPos];
    if (c == '.' || c == 'E' || c == 'e') {
      isFloat = true;
      // The exponent's sign belongs to the number, as every number the engine writes has it.
      if (c != '.' && queryPos + 1 < queryText.size() &&
          (queryText[queryPos + 1] == '-' || queryText[queryPos + 1] == '+'))
        ++queryPos;
    } else if (!IsDigit(static_cast<unsigned char>(c))) {
      break;
    }
    ++queryPos;
  }
  const std::string text = queryText.substr(start, queryPos - start);
  if (isFloat) {
    const double value = GisStrToFloatTolerant(text);  // raises for 1.2.3 or 1E
    if (!std::isfinite(value)) throw CompileFailure{};
    addValue(TGIS_Variant(value), start);
  } else {
    const auto value = foundation::TryTextToInt64(text);
    if (!value) throw CompileFailure{};
    addValue(TGIS_Variant(static_cast<long long>(*value)), start);
  }
}

// A doubled quote stands for one quote: for 'it''s' the first round appends "it", sees another
// quote and adds it, and the second appends "s" and stops. An unclosed text fails at the end of
// the query.
void T_SqlParser::readString() {
  wasOperator = false;
  const std::size_t start = queryPos++;
  std::string text;
  for (;;) {
    const std::size_t quote = queryText.find('\'', queryPos);
    if (quote == std::string::npos) {
      queryPos = queryText.size();
      throw CompileFailure{};
    }
    text.append(queryText, queryPos, quote - queryPos);
    queryPos = quote + 1;
    if (peek() != '\'') break;
    text += '\'';
    ++queryPos;
  }
  // The builder accepts only an itLike item after LIKE, so the pattern must be a literal.
  if (wasLike) {
    T_SqlItem item;
    item.ItemType = T_SqlItemType::itLike;
    item.Value = likeList.Add(text);
    compiledList.Add(item, start);
  } else {
    addValue(TGIS_Variant(std::move(text)), start);
  }
}

void T_SqlParser::readOperator() {
  const std::size_t start = queryPos;
  std::string op(1, queryText[queryPos++]);
  // Only "<" and ">" may take a second character. In "a<-1" the "-" is left for the next call,
  // which reads it as a sign because wasOperator is then true.
  if ((op == "<" || op == ">") && (peek() == '=' || peek() == '>')) op += queryText[queryPos++];
  static constexpr struct {
    const char* text;
    T_SqlOperator op;
  } kPlain[] = {
      {"=", T_SqlOperator::opEQ},  {"<>", T_SqlOperator::opNE}, {"<", T_SqlOperator::opLT},
      {"<=", T_SqlOperator::opLE}, {">", T_SqlOperator::opGT},  {">=", T_SqlOperator::opGE},
      {"*", T_SqlOperator::opMUL}, {"/", T_SqlOperator::opDIV}, {"%", T_SqlOperator::opMOD}};
  bool done = false;
  for (const auto& plain : kPlain) {
    if (op == plain.text) {
      compiledList.AddOperator(plain.op, start);
      done = true;
      break;
    }
  }
  if (!done) {
    if (op == ">>") {
      throw CompileFailure{};
    } else if (op == "+") {
      // A plus where an operand is expected changes nothing and leaves no item.
      if (!wasOperator) compiledList.AddOperator(T_SqlOperator::opADD, start);
    } else if (!wasOperator) {
      compiledList.AddOperator(T_SqlOperator::opSUB, start);
    } else if (lastIs(T_SqlOperator::opUSUB)) {
      compiledList.DeleteLast();
    } else if (lastIs(T_SqlOperator::opUADD)) {
      compiledList.DeleteLast();
      compiledList.AddOperator(T_SqlOperator::opUSUB, start);
    } else {
      compiledList.AddOperator(T_SqlOperator::opUSUB, start);
    }
  }
  wasOperator = true;
}

void T_SqlParser::readParenthesis() {
  const bool open = queryText[queryPos] == '(';
  compiledList.AddOperator(open ? T_SqlOperator::opOPN : T_SqlOperator::opCLS, queryPos);
  ++queryPos;
  // After "(" a sign is unary; after ")" an operand has just ended, so it is binary.
  wasOperator = open;
}
