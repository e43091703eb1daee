/*
 * Splits at each colon in one pass, so "a::b:" gives "a", an empty item and "b".
 */
#include "styling/chart_text_items.h"

namespace styling {

std::vector<std::string> ChartTextItems(std::string_view _text) {
  std::vector<std::string> items;
  std::string item;
  for (char c : _text) {
    if (c == ':') {
      items.push_back(std::move(item));
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

}  // namespace styling
