#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xml/sax_reader.h"

// An SVG document as its SAX events, kept in order so that the reader can walk it after the last
// one: a `use` may name an element anywhere in the document, and a style sheet styles elements
// before it as well as after it.
//
// The document is outside input: elements nested deeper than kMaxDepth raise std::length_error.
class SvgDocument {
 public:
  static constexpr int kMaxDepth = 256;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Event {
    enum Kind { kStart, kEnd, kCharacters };
    Kind kind = kStart;
    // The element's local name (start and end) or the characters.
    std::string text;
    platform::SaxAttributes attributes;
    // Of a start: the index of the element's end (kNone while it is open) and of its parent's
    // start (kNone for the root).
    std::size_t end = kNone;
    std::size_t parent = kNone;
  };

  void StartElement(const std::string& _localName, const platform::SaxAttributes& _attributes);
  void EndElement(const std::string& _localName);
  void Characters(const std::string& _chunk);

  const std::vector<Event>& Events() const { return events; }
  // The start of the first element whose id is `_id`.
  std::optional<std::size_t> ElementById(std::string_view _id) const;
  // The characters of every `style` element, in document order.
  const std::string& StyleSheets() const { return styleSheets; }
  // The value of the start's attribute of that local name; empty when it has none.
  static const std::string& Attribute(const Event& _start, std::string_view _localName);

 private:
  std::vector<Event> events;
  std::vector<std::size_t> open;
  std::unordered_map<std::string, std::size_t> ids;
  std::string styleSheets;
  int styleDepth = 0;
};
