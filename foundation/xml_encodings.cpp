/*
 * Builds the table that gives the Unicode code point of each byte in a single-byte encoding named
 * by an XML declaration. The name is first mapped to a code page number, with 0 meaning unknown,
 * and then each of the 256 byte values is converted on its own and decoded. The array is filled as
 * the loop runs, so its contents count only when the result is true.
 */
#include "foundation/xml_encodings.h"

#include <cstdlib>
#include <string_view>

#include "foundation/code_page.h"
#include "foundation/text_case.h"
#include "foundation/utf8.h"

namespace foundation {

namespace {

// The number after `_prefix`, when the name is the prefix and digits only.
int NumberAfter(std::string_view _name, std::string_view _prefix) {
  if (_name.substr(0, _prefix.size()) != _prefix) return 0;
  const std::string_view digits = _name.substr(_prefix.size());
  // Limiting the number to five digits keeps atoi within the range of int; "cp" alone or "cp1252x"
  // gives 0.
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  return std::atoi(std::string(digits).c_str());
}

int CodePageOfName(const std::string& _name) {
  const std::string name = UnicodeLowerCase(_name);
  for (std::string_view prefix : {"windows-", "cp", "x-cp", "ibm"})
    if (const int page = NumberAfter(name, prefix)) return page;
  for (std::string_view prefix : {"iso-8859-", "iso8859-"}) {
    const int part = NumberAfter(name, prefix);
    // Part 2 gives 28592, for example. ISO 8859 has no part 12, so that number is refused.
    if (part >= 1 && part <= 15 && part != 12) return 28590 + part;
  }
  if (name == "koi8-r") return 20866;
  if (name == "koi8-u") return 21866;
  if (name == "macintosh" || name == "x-mac-roman") return 10000;
  return 0;
}

}  // namespace

bool XmlSingleByteCodePoints(const std::string& _name, std::array<int32_t, 256>& _codePoints) {
  const int page = CodePageOfName(_name);
  if (page == 0 || !GisCodePageSupported(page)) return false;
  for (int b = 0; b < 256; ++b) {
    const std::string text = GisAnsiToWideCP(std::string(1, static_cast<char>(b)), page);
    size_t pos = 0;
    // A byte that converts to nothing is treated as the replacement character, which rejects the
    // whole page.
    const char32_t cp = text.empty() ? kReplacementCharacter : NextCodePoint(text, pos);
    // One byte must make one character: anything else is a multi-byte page.
    if (cp == kReplacementCharacter || pos != text.size()) return false;
    _codePoints[static_cast<size_t>(b)] = static_cast<int32_t>(cp);
  }
  return true;
}

}  // namespace foundation
