/*
 * Rewrites or searches the plain names of an SQL text. Both routines pull pieces from a lexer
 * until it reports the end, and act only on pieces classed as names. The pieces adjoin without
 * gaps, so joining them again reproduces every character that was not renamed.
 */
#include "foundation/sql_identifiers.h"

#include <vector>

#include "foundation/sql_lexer.h"
#include "foundation/text_case.h"
#include "foundation/text_lines.h"

namespace {

bool SameName(std::string_view _a, std::string_view _b) {
  return foundation::UnicodeLowerCase(_a) == foundation::UnicodeLowerCase(_b);
}

}  // namespace

std::string GisSqlRenameIdentifier(std::string_view _sqlText, std::string_view _oldName,
                                   std::string_view _newName) {
  std::string result;
  foundation::SqlLexer lexer(_sqlText, false);
  foundation::SqlPiece piece;
  while (lexer.Next(piece)) {
    // A dotted name is a single piece: renaming A leaves T.A as it is.
    if (piece.Kind == foundation::SqlPieceKind::Name && SameName(piece.Text, _oldName))
      result += _newName;
    else
      result += piece.Text;
  }
  return result;
}

bool GisSqlReferencesAny(std::string_view _sqlText, std::string_view _names) {
  std::vector<std::string> names = foundation::SplitTextLines(_names);
  // Lowered once here, so the loop below lowers only the text's own names.
  for (std::string& name : names) name = foundation::UnicodeLowerCase(name);
  foundation::SqlLexer lexer(_sqlText, false);
  foundation::SqlPiece piece;
  while (lexer.Next(piece)) {
    if (piece.Kind != foundation::SqlPieceKind::Name) continue;
    const std::string name = foundation::UnicodeLowerCase(piece.Text);
    for (const std::string& wanted : names)
      if (name == wanted) return true;
  }
  return false;
}
