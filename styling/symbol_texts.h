#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "drawing/gis_bitmap.h"
#include "styling/symbol_abstract.h"

// Style values that name files. "nil" gives the default; the empty text gives none.

// Any other text is prepared through the shared symbol list (nil when no symbol can be made).
std::shared_ptr<TGIS_SymbolAbstract> GisTextToSymbol(
    std::string_view _text, const std::shared_ptr<TGIS_SymbolAbstract>& _default);
// Any other text is a bitmap file; one that does not load gives a copy of the default. The
// caller owns the result.
std::unique_ptr<TGIS_Bitmap> GisTextToBitmap(std::string_view _text, const TGIS_Bitmap* _default);

namespace styling {

// The file name a stored symbol or bitmap text holds: stored texts are escaped like every
// string value, so a backslash in a path comes back as one. "nil" stays "nil".
std::string StoredPath(std::string_view _stored);

}  // namespace styling
