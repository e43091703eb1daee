#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The code pages of drawings written before texts became UTF-8: their spelling in the header
// ($DWGCODEPAGE "ANSI_1252"), and the choice of the one a drawing's texts fit best when it is
// written, the characters it lacks written as "\U+XXXX".
namespace dxf {

// The code page a $DWGCODEPAGE value names ("ANSI_" and the number, in either case); none for
// another spelling.
std::optional<int> CodePageOfName(std::string_view _name);
// The $DWGCODEPAGE value of a code page.
std::string NameOfCodePage(int _codePage);

// Whether drawings declare the code page (one of those CodePageChoice picks from).
bool IsDeclarable(int _codePage);

// Counts the characters of texts to be written and picks the code page that holds most of them.
class CodePageChoice {
 public:
  void Count(std::string_view _text);
  // Of the code pages drawings declare (Western, Central European, Cyrillic, Greek, Turkish,
  // Hebrew, Arabic, Baltic, Vietnamese, Thai, Japanese, Chinese, Korean), the one that holds
  // the most of the counted characters; Western (1252) when none holds more.
  int Best() const;

 private:
  std::unordered_map<char32_t, std::int64_t> counts;
};

// A text in a code page: each character the code page holds as it is, every other one as
// "\U+XXXX" (a character beyond the 16-bit range as the two codes of its UTF-16 pair).
class CodePageEscaping {
 public:
  explicit CodePageEscaping(int _codePage) : codePage(_codePage) {}
  std::string Escaped(std::string_view _text);
  int CodePage() const { return codePage; }

 private:
  int codePage;
  std::unordered_map<char32_t, bool> fits;
};

}  // namespace dxf
