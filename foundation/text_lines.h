#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The lines of a text broken at CR LF, a lone CR or a lone LF; a break at the very end adds no
// empty line, so an empty text has no lines.
std::vector<std::string> SplitTextLines(std::string_view text);

}  // namespace foundation
