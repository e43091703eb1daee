#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace styling {

// The items of a ":"-separated chart text: every ":" ends an item, and a last item is ended only
// when it is not empty, so a trailing ":" adds nothing.
std::vector<std::string> ChartTextItems(std::string_view _text);

}  // namespace styling
