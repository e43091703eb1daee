/*
 * Turns CSS text into rules and finds the declarations that apply to one element of a recorded
 * document. The constructor strips comments, then pairs each readable selector with the index of
 * its declaration block. Matching tests the rules against an element and its ancestors and returns
 * pointers into those blocks, weakest rule first. svgParseDeclarations also works alone on a bare
 * list of declarations. Fixed limits on selectors, compounds and matching steps bound the work;
 * passing the selector or step limit throws std::length_error.
 */
#include "styling/svg_style_sheet.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/text_case.h"
#include "foundation/text_utils.h"

namespace {

// A symbol's style sheet holds a few rules; a sheet of more is refused rather than matched
// against every element.
constexpr std::size_t kMaxSelectors = 4096;
constexpr std::size_t kMaxCompounds = 32;
// Steps of matching selectors against a document's elements: enough for thousands of elements
// under hundreds of rules; a document that asks for more is refused.
constexpr std::size_t kMaxSteps = std::size_t{1} << 22;

bool IsBlank(char _c) { return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\r' || _c == '\f'; }

bool IsNameChar(char _c) {
  // Bytes from 0x80 up are accepted so that UTF-8 names stay whole; char may be signed, hence the
  // cast before comparing.
  const auto c = static_cast<unsigned char>(_c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c >= 0x80;
}

// The text without its comments and the markers that hide a sheet from old readers.
std::string WithoutComments(std::string_view _css) {
  std::string out;
  out.reserve(_css.size());
  for (std::size_t i = 0; i < _css.size();) {
    if (_css.compare(i, 2, "/*") == 0) {
      const std::size_t end = _css.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 2;
      out += ' ';
    } else if (_css.compare(i, 4, "<!--") == 0) {
      i += 4;
    } else if (_css.compare(i, 3, "-->") == 0) {
      i += 3;
    } else {
      out += _css[i++];
    }
  }
  return out;
}

// The position after the block whose "{" is at `_open`, braces nesting; the text's end when it
// is not closed.
std::size_t AfterBlock(std::string_view _text, std::size_t _open) {
  int depth = 0;
  for (std::size_t i = _open; i < _text.size(); ++i) {
    if (_text[i] == '{') ++depth;
    if (_text[i] == '}' && --depth == 0) return i + 1;
  }
  return _text.size();
}

// `_text` parted at `_separator` outside parentheses and quotes.
std::vector<std::string_view> Split(std::string_view _text, char _separator) {
  std::vector<std::string_view> parts;
  int depth = 0;
  char quote = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < _text.size(); ++i) {
    const char c = _text[i];
    // Inside quotes nothing but the same quote character counts, so parentheses and separators
    // there are plain text; a quote left open runs to the end.
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (c == _separator && depth == 0) {
      parts.push_back(_text.substr(from, i - from));
      from = i + 1;
    }
  }
  parts.push_back(_text.substr(from));
  return parts;
}

// Takes a trailing "!important" (any case, blanks allowed after the "!") off `_value`.
bool TakeImportant(std::string_view& _value) {
  const std::size_t bang = _value.rfind('!');
  if (bang == std::string_view::npos) return false;
  if (foundation::UnicodeLowerCase(foundation::TrimBlanks(_value.substr(bang + 1))) != "important")
    return false;
  _value = foundation::TrimBlanks(_value.substr(0, bang));
  return true;
}

}  // namespace

// Declarations keep their order and repeats. A part without a colon is an error in strict mode and
// skipped otherwise; names are lower-cased, values keep their case.
std::vector<SvgDeclaration> svgParseDeclarations(std::string_view _text, bool _strict) {
  std::vector<SvgDeclaration> declarations;
  for (std::string_view part : Split(_text, ';')) {
    part = foundation::TrimBlanks(part);
    if (part.empty()) continue;
    const std::size_t colon = part.find(':');
    if (colon == std::string_view::npos) {
      if (_strict)
        throw std::out_of_range("Style \"" + std::string(_text) +
                                "\" has a property without value");
      continue;
    }
    std::string_view value = foundation::TrimBlanks(part.substr(colon + 1));
    SvgDeclaration declaration;
    declaration.important = TakeImportant(value);
    declaration.name = foundation::UnicodeLowerCase(foundation::TrimBlanks(part.substr(0, colon)));
    declaration.value = std::string(value);
    declarations.push_back(std::move(declaration));
  }
  return declarations;
}

SvgStyleSheet::SvgStyleSheet(std::string_view _css) {
  const std::string css = WithoutComments(_css);
  const std::string_view text = css;
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
      continue;
    }
    const std::size_t open = text.find_first_of(text[at] == '@' ? "{;" : "{", at);
    if (open == std::string_view::npos) break;
    if (text[at] == '@') {
      // At-rules (imports, media and the like) are passed over with their blocks.
      at = text[open] == ';' ? open + 1 : AfterBlock(text, open);
      continue;
    }
    const std::size_t after = AfterBlock(text, open);
    const bool closed = after - 1 > open && text[after - 1] == '}';
    const std::string_view prelude = text.substr(at, open - at);
    // For "g{fill:red}", open is 1, after is 11 and the block is the 8 characters between the
    // braces; an unclosed "g{fill:red" keeps its last character.
    const std::string_view block = text.substr(open + 1, after - open - 1 - (closed ? 1 : 0));
    at = after;
    // Stored once for all selectors of the rule, which refer to it by index; an index stays valid
    // when the vector grows, a pointer into it need not.
    blocks.push_back(svgParseDeclarations(block, false));
    for (const std::string_view item : Split(prelude, ',')) {
      Selector selector;
      // An unreadable selector is left out alone: "g:hover, text" still gives the rule for "text".
      if (!Parse(foundation::TrimBlanks(item), selector)) continue;
      if (rules.size() >= kMaxSelectors)
        throw std::length_error("Style sheet has more than " + std::to_string(kMaxSelectors) +
                                " selectors");
      rules.push_back({std::move(selector), blocks.size() - 1});
    }
  }
}

bool SvgStyleSheet::Parse(std::string_view _text, Selector& _selector) {
  if (_text.empty()) return false;
  std::vector<Compound> compounds;
  std::vector<char> combinators;
  int ids = 0, classes = 0, names = 0;
  std::size_t i = 0;
  const auto name = [&] {
    const std::size_t from = i;
    while (i < _text.size() && IsNameChar(_text[i])) ++i;
    return std::string(_text.substr(from, i - from));
  };
  while (i < _text.size()) {
    Compound compound;
    bool any = false;
    if (_text[i] == '*') {
      ++i;
      any = true;
    } else if (IsNameChar(_text[i])) {
      compound.name = name();
      ++names;
      any = true;
    }
    while (i < _text.size() && (_text[i] == '.' || _text[i] == '#')) {
      const char kind = _text[i++];
      const std::string part = name();
      if (part.empty()) return false;
      if (kind == '.') {
        compound.classes.push_back(part);
        ++classes;
      } else {
        if (!compound.id.empty() && compound.id != part) return false;
        compound.id = part;
        ++ids;
      }
      any = true;
    }
    if (!any || compounds.size() >= kMaxCompounds) return false;
    compounds.push_back(std::move(compound));
    char combinator = 0;
    // Blanks are a combinator of their own unless ">" follows: "g > text" and "g>text" read the
    // same.
    while (i < _text.size() && IsBlank(_text[i])) {
      combinator = ' ';
      ++i;
    }
    if (i < _text.size() && _text[i] == '>') {
      combinator = '>';
      ++i;
      while (i < _text.size() && IsBlank(_text[i])) ++i;
    }
    if (i == _text.size()) break;
    // Attribute selectors, pseudo-classes and sibling combinators are not read.
    if (combinator == 0) return false;
    combinators.push_back(combinator);
  }
  if (compounds.size() != combinators.size() + 1) return false;
  // Matching starts at the element and climbs, so the target compound comes first: "svg > g text"
  // is stored as text, g, svg with the combinators ' ' and '>'. After this, combinators[c - 1]
  // joins compound c to the one before it.
  std::reverse(compounds.begin(), compounds.end());
  std::reverse(combinators.begin(), combinators.end());
  _selector.compounds = std::move(compounds);
  _selector.combinators = std::move(combinators);
  // "g.a.b #c" has one id, two classes and one name and weighs 10201; the cap at 99 keeps any
  // number of classes from outweighing an id.
  _selector.specificity = std::min(ids, 99) * 10000 + std::min(classes, 99) * 100 + std::min(names, 99);
  return true;
}

bool SvgStyleSheet::Matches(const Compound& _compound, const SvgDocument::Event& _start) {
  if (!_compound.name.empty() && _compound.name != _start.text) return false;
  if (!_compound.id.empty() && SvgDocument::Attribute(_start, "id") != _compound.id) return false;
  if (_compound.classes.empty()) return true;
  const std::string& attribute = SvgDocument::Attribute(_start, "class");
  // Whole words are compared, so class "a" is not found in "ab c"; every class of the compound has
  // to be there, in any order.
  return std::all_of(_compound.classes.begin(), _compound.classes.end(), [&](const std::string& c) {
    for (std::size_t i = 0; i < attribute.size();) {
      while (i < attribute.size() && IsBlank(attribute[i])) ++i;
      const std::size_t from = i;
      while (i < attribute.size() && !IsBlank(attribute[i])) ++i;
      if (i > from && attribute.compare(from, i - from, c) == 0) return true;
    }
    return false;
  });
}

bool SvgStyleSheet::Matches(const Selector& _selector, const SvgDocument& _document,
                            std::size_t _start) const {
  const auto& events = _document.Events();
  Step(1);
  if (!Matches(_selector.compounds.front(), events[_start])) return false;
  // The element's ancestors from its parent up; `reached[k]` tells whether the compounds so far
  // match with the last of them on the element k levels up.
  std::vector<std::size_t> chain{_start};
  for (std::size_t at = events[_start].parent; at != SvgDocument::kNone; at = events[at].parent)
    chain.push_back(at);
  // Charged in advance at the upper bound: each compound is tested at most once per level.
  Step(chain.size() * _selector.compounds.size());
  std::vector<bool> reached(chain.size(), false);
  reached[0] = true;
  // With "svg > g text" on a text inside a g inside the svg, the reached level moves from 0 to 1
  // (g, any ancestor), then to 2 (svg, the direct parent). Keeping all reachable levels lets ">"
  // fail above a near g and still succeed above a farther one.
  for (std::size_t c = 1; c < _selector.compounds.size(); ++c) {
    std::vector<bool> next(chain.size(), false);
    bool any = false;
    if (_selector.combinators[c - 1] == '>') {
      for (std::size_t k = 0; k + 1 < chain.size(); ++k)
        if (reached[k] && Matches(_selector.compounds[c], events[chain[k + 1]]))
          any = next[k + 1] = true;
    } else {
      // The lowest reached level is enough, since whatever lies above the other reached levels
      // lies above it too. One exists, because a round without a match has already returned.
      const auto lowest = std::find(reached.begin(), reached.end(), true);
      for (auto k = static_cast<std::size_t>(lowest - reached.begin()) + 1; k < chain.size(); ++k)
        if (Matches(_selector.compounds[c], events[chain[k]])) any = next[k] = true;
    }
    if (!any) return false;
    reached = std::move(next);
  }
  return true;
}

void SvgStyleSheet::Step(std::size_t _count) const {
  // The count adds up over all elements tested against this sheet, not per call.
  steps += _count;
  if (steps > kMaxSteps)
    throw std::length_error("Style sheet takes more than " + std::to_string(kMaxSteps) +
                            " steps to match");
}

std::vector<const SvgDeclaration*> SvgStyleSheet::Matching(const SvgDocument& _document,
                                                           std::size_t _start) const {
  std::vector<const Rule*> matched;
  for (const Rule& rule : rules)
    if (Matches(rule.selector, _document, _start)) matched.push_back(&rule);
  // Stable sorting keeps sheet order among equal weights, so a caller that applies the list in
  // turn lets the later rule win. The important flag plays no part in this order.
  std::stable_sort(matched.begin(), matched.end(), [](const Rule* _a, const Rule* _b) {
    return _a->selector.specificity < _b->selector.specificity;
  });
  std::vector<const SvgDeclaration*> declarations;
  // The pointers lead into blocks and hold only as long as this sheet is neither changed nor
  // destroyed; a block reached through two matching selectors appears twice.
  for (const Rule* rule : matched)
    for (const SvgDeclaration& declaration : blocks[rule->block])
      declarations.push_back(&declaration);
  return declarations;
}
