#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "styling/style_bitmap.h"
#include "styling/symbol_abstract.h"

// Style values that name files. "nil" gives the default; the empty text gives none.

// Any other text is prepared through the shared symbol list (nil when no symbol can be made).
std::shared_ptr<TGIS_SymbolAbstract> GisTextToSymbol(
    std::string_view _text, const std::shared_ptr<TGIS_SymbolAbstract>& _default);
// Any other text is a bitmap file; one that does not load (or a program that installed no
// picture hooks) gives the default.
styling::StyleBitmap GisTextToBitmap(std::string_view _text, const styling::StyleBitmap& _default);

namespace styling {

// The file name a stored symbol or bitmap text holds: stored texts are escaped like every
// string value, so a backslash in a path comes back as one. "nil" stays "nil".
std::string StoredPath(std::string_view _stored);

}  // namespace styling
