#pragma once

#include <string>
#include <string_view>

// Field names inside SQL expressions. Only plain (unquoted) names are looked at: quoted names,
// string literals, numbers and operators are copied or skipped as they are. Names are compared
// without regard to case.

// The text with every plain name equal to `_oldName` replaced by `_newName`.
std::string GisSqlRenameIdentifier(std::string_view _sqlText, std::string_view _oldName,
                                   std::string_view _newName);

// True when a plain name of the text equals one of `_names` (one name per line).
bool GisSqlReferencesAny(std::string_view _sqlText, std::string_view _names);
