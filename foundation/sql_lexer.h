#pragma once

#include <cstddef>
#include <string_view>

namespace foundation {

// The pieces of an SQL text, each classified by its first character. The SQL text routines copy
// every piece unchanged except those they act on.
enum class SqlPieceKind {
  Blank,       // one blank
  Name,        // a plain name: a letter (or a non-ASCII character) and letters, digits, "_", ".",
               // "#", "$", "@" or non-ASCII characters
  QuotedName,  // "..." or [...]
  DateMacro,   // a "$" when date macros are asked for (the piece is the "$" alone)
  Number,      // a digit or "." and the digits, ".", "E" and "e" after it
  String,      // '...' with '' standing for one quote
  Operator,    // a run of * + - / < = >, but a leading "=" alone
  Bracket,     // "(" or ")"
  Other        // any other character alone
};

struct SqlPiece {
  SqlPieceKind Kind = SqlPieceKind::Other;
  std::string_view Text;
};

// Reads an SQL text piece by piece. A quoted name or string literal left open runs to the end.
class SqlLexer {
 public:
  SqlLexer(std::string_view _text, bool _dateMacros) : FText(_text), FDateMacros(_dateMacros) {}

  // The next piece; false at the end of the text.
  bool Next(SqlPiece& _piece);
  // Where the next piece starts; callers that read a piece's continuation themselves move it on.
  size_t Position() const { return FPos; }
  void SetPosition(size_t _pos) { FPos = _pos < FText.size() ? _pos : FText.size(); }
  std::string_view Text() const { return FText; }

 private:
  std::string_view FText;
  bool FDateMacros;
  size_t FPos = 0;
};

}  // namespace foundation
