#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "styling/svg_document.h"

// One property of a style: its name in lower case, its value trimmed, and whether it was marked
// "!important".
struct SvgDeclaration {
  std::string name;
  std::string value;
  bool important = false;
};

// The declarations of a CSS block or `style` attribute ("fill: red; stroke: blue !important").
// Leniently, as CSS reads them, a declaration without a colon is passed over; `_strict` raises
// std::out_of_range for it instead.
std::vector<SvgDeclaration> svgParseDeclarations(std::string_view _text, bool _strict);

// The rules of an SVG document's style sheets. Selectors of element names, classes and ids
// ("rect", "*", ".a", "#b", "path.a.b"), joined by descendant and child combinators ("g .a",
// "g > .a"), in lists parted by commas; a selector of any other kind (attributes, pseudo-classes,
// sibling combinators) matches nothing, and at-rules are passed over.
class SvgStyleSheet {
 public:
  SvgStyleSheet() = default;
  explicit SvgStyleSheet(std::string_view _css);

  bool Empty() const { return rules.empty(); }
  // The declarations of the rules whose selectors match the element starting at `_start`, in the
  // order they apply: ascending specificity, then the order written. Raises std::length_error
  // once the matches of one sheet have taken more work than a symbol's drawing needs.
  std::vector<const SvgDeclaration*> Matching(const SvgDocument& _document,
                                              std::size_t _start) const;

 private:
  struct Compound {
    std::string name;  // empty for any element
    std::string id;
    std::vector<std::string> classes;
  };
  struct Selector {
    // From the subject on to the left, each with the combinator to the next: ' ' or '>'.
    std::vector<Compound> compounds;
    std::vector<char> combinators;
    int specificity = 0;
  };
  struct Rule {
    Selector selector;
    std::size_t block = 0;
  };

  static bool Parse(std::string_view _text, Selector& _selector);
  static bool Matches(const Compound& _compound, const SvgDocument::Event& _start);
  bool Matches(const Selector& _selector, const SvgDocument& _document, std::size_t _start) const;
  // Counts matching work, refusing a document that asks for too much (std::length_error).
  void Step(std::size_t _count) const;

  std::vector<Rule> rules;
  mutable std::size_t steps = 0;
  std::vector<std::vector<SvgDeclaration>> blocks;
};
