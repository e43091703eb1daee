/*
 * Cuts an SQL text into adjoining pieces, one for each successful call of Next, choosing the class
 * from the first character. The pieces are views into the caller's text, which must outlive them.
 * The read position is the only state that changes between calls.
 */
#include "foundation/sql_lexer.h"

namespace foundation {

namespace {

bool IsLetter(unsigned char _c) { return (_c >= 'A' && _c <= 'Z') || (_c >= 'a' && _c <= 'z'); }
bool IsDigit(unsigned char _c) { return _c >= '0' && _c <= '9'; }

bool IsNameChar(unsigned char _c) {
  return IsLetter(_c) || IsDigit(_c) || _c >= 128 || _c == '_' || _c == '.' || _c == '#' ||
         _c == '$' || _c == '@';
}

bool IsOperatorChar(char _c) {
  return std::string_view("*+-/<=>").find(_c) != std::string_view::npos;
}

}  // namespace

bool SqlLexer::Next(SqlPiece& _piece) {
  if (FPos >= FText.size()) return false;
  const size_t start = FPos;
  const auto c = static_cast<unsigned char>(FText[FPos]);
  const auto runWhile = [&](auto _pred) {
    while (FPos < FText.size() && _pred(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  };
  // Up to and including the closing character, or to the end.
  const auto runTo = [&](char _close) {
    const size_t close = FText.find(_close, FPos);
    FPos = close == std::string_view::npos ? FText.size() : close + 1;
  };

  // Taken before the class is known, so each piece holds at least one byte and runTo starts its
  // search after the opening quote.
  ++FPos;
  if (c == ' ') {
    _piece.Kind = SqlPieceKind::Blank;
  } else if (c == '"' || c == '[') {
    _piece.Kind = SqlPieceKind::QuotedName;
    runTo(c == '"' ? '"' : ']');
  } else if (IsLetter(c) || c >= 128) {
    _piece.Kind = SqlPieceKind::Name;
    runWhile(IsNameChar);
  } else if (c == '$' && FDateMacros) {
    _piece.Kind = SqlPieceKind::DateMacro;
  } else if (IsDigit(c) || c == '.') {
    _piece.Kind = SqlPieceKind::Number;
    // A sign is not part of a number: 1E-5 comes out as the number 1E, the operator - and the
    // number 5.
    runWhile([](unsigned char d) { return IsDigit(d) || d == '.' || d == 'E' || d == 'e'; });
  } else if (c == '\'') {
    _piece.Kind = SqlPieceKind::String;
    for (;;) {
      runTo('\'');
      // In 'it''s' the second quote is followed by a third, so the literal runs on to the last
      // one.
      if (FPos < FText.size() && FText[FPos] == '\'') {
        ++FPos;  // a doubled quote stands for one
        continue;
      }
      break;
    }
  } else if (IsOperatorChar(static_cast<char>(c))) {
    _piece.Kind = SqlPieceKind::Operator;
    // So >= is one piece, while =-1 gives =, - and 1.
    if (c != '=') runWhile([](unsigned char d) { return IsOperatorChar(static_cast<char>(d)); });
  } else if (c == '(' || c == ')') {
    _piece.Kind = SqlPieceKind::Bracket;
  } else {
    _piece.Kind = SqlPieceKind::Other;
  }
  _piece.Text = FText.substr(start, FPos - start);
  return true;
}

}  // namespace foundation
