/*
 * Edits and reads the query part of an address as text. Items cuts the query at "&" into views,
 * which WithQuery and QueryValue compare by name; nothing is decoded on the way.
 */
#include "viewer/layers/web_query.h"

#include <vector>

#include "foundation/text_utils.h"

namespace viewer {

namespace {

// The "NAME=value" items of a query, empty ones left out.
std::vector<std::string_view> Items(std::string_view _query) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> items;
  while (!_query.empty()) {
    const std::size_t end = _query.find('&');
    const std::string_view item = _query.substr(0, end);
    if (!item.empty()) items.push_back(item);
    if (end == std::string_view::npos) break;
    _query.remove_prefix(end + 1);
  }
  return items;
}

// An item without "=" is all name, as substr then takes the whole text.
std::string_view NameOf(std::string_view _item) { return _item.substr(0, _item.find('=')); }

}  // namespace

std::string WithQuery(const std::string& _address, const std::string& _parameters) {
  const std::size_t mark = _address.find('?');
  if (mark == std::string::npos) return _address + "?" + _parameters;
  const std::vector<std::string_view> added = Items(_parameters);
  // Given "a?x=1&REQUEST=GetMap" and "request=GetCapabilities", this starts as "a?", keeps "x=1&",
  // drops the old REQUEST and ends as "a?x=1&request=GetCapabilities".
  std::string result = _address.substr(0, mark + 1);
  for (const std::string_view item : Items(std::string_view(_address).substr(mark + 1))) {
    bool replaced = false;
    for (const std::string_view other : added)
      replaced = replaced || foundation::SameTextAscii(NameOf(item), NameOf(other));
    if (replaced) continue;
    result += item;
    result += '&';
  }
  return result + _parameters;
}

std::optional<std::string> QueryValue(const std::string& _address, std::string_view _name) {
  const std::size_t mark = _address.find('?');
  if (mark == std::string::npos) return std::nullopt;
  for (const std::string_view item : Items(std::string_view(_address).substr(mark + 1))) {
    if (!foundation::SameTextAscii(NameOf(item), _name)) continue;
    const std::size_t equals = item.find('=');
    // The first match wins and is cut at its first "=", so "k=b=c" gives "b=c"; a bare "k" gives
    // an empty value, not nothing.
    return std::string(equals == std::string_view::npos ? std::string_view()
                                                        : item.substr(equals + 1));
  }
  return std::nullopt;
}

std::string QueryEncoded(const std::string& _text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : _text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += c;
    } else {
      // A space becomes %20 and "%" becomes %25, so encoding a text twice changes it again.
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace viewer
