/*
 * Records SAX events in one growing list and links them by index rather than by pointer, so the
 * links survive its reallocation. StartElement puts the new index on a stack of open elements, and
 * EndElement takes it off to fill in where the element ends. Text inside `style` elements is also
 * gathered into one sheet along the way.
 */
#include "styling/svg_document.h"

#include <stdexcept>

void SvgDocument::StartElement(const std::string& _localName,
                               const platform::SaxAttributes& _attributes) {
  // Checked before anything is recorded, so a refused element leaves the document unchanged.
  if (open.size() >= static_cast<std::size_t>(kMaxDepth))
    throw std::length_error("Elements nested deeper than " + std::to_string(kMaxDepth) +
                            " levels");
  Event start;
  start.kind = Event::kStart;
  start.text = _localName;
  start.attributes = _attributes;
  start.parent = open.empty() ? kNone : open.back();
  const std::size_t index = events.size();
  const std::string& id = Attribute(start, "id");
  // An id seen again keeps its first element. `id` may refer into `start`, so this must precede
  // the move below.
  if (!id.empty()) ids.try_emplace(id, index);
  events.push_back(std::move(start));
  open.push_back(index);
  if (_localName == "style") ++styleDepth;
}

void SvgDocument::EndElement(const std::string& _localName) {
  // An end without an open element is dropped.
  if (open.empty()) return;
  // The index the end event is about to get.
  events[open.back()].end = events.size();
  open.pop_back();
  Event end;
  end.kind = Event::kEnd;
  end.text = _localName;
  events.push_back(std::move(end));
  if (_localName == "style" && styleDepth > 0) {
    --styleDepth;
    // Keeps the text of one sheet from running into the next.
    styleSheets += '\n';
  }
}

void SvgDocument::Characters(const std::string& _chunk) {
  if (styleDepth > 0) styleSheets += _chunk;
  Event characters;
  characters.kind = Event::kCharacters;
  characters.text = _chunk;
  events.push_back(std::move(characters));
}

std::optional<std::size_t> SvgDocument::ElementById(std::string_view _id) const {
  const auto found = ids.find(std::string(_id));
  if (found == ids.end()) return std::nullopt;
  return found->second;
}

const std::string& SvgDocument::Attribute(const Event& _start, std::string_view _localName) {
  static const std::string kEmpty;
  for (int32_t i = 0; i < _start.attributes.Length(); ++i)
    if (_start.attributes.LocalName(i) == _localName) return _start.attributes.Value(i);
  // A static string, so the returned reference stays valid.
  return kEmpty;
}
