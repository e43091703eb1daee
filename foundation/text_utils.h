#pragma once

#include <string>
#include <string_view>

// Texts are indexed from 1 in the foundation's loops: for i = GisStrFirstIndex() ..
// GisStrLastIndex(text), text[i - 1]. The indices count the bytes of the UTF-8 text.
constexpr int GisStrFirstIndex() { return 1; }
int GisStrLastIndex(std::string_view text);

// A non-empty text that begins with "[" and ends with "]" loses these two characters.
std::string GisStripBrackets(std::string_view text);
// The text trimmed of blanks; when it then begins and ends with quote, these two are removed.
std::string GisStripEnclosing(std::string_view text, char quote);
// "db." followed by the name.
std::string GisAddDbPrefix(std::string_view name);
// The name without a leading "db." (any letter case), at most 1,024 UTF-16 units of it;
// other names unchanged.
std::string GisStripDbPrefix(std::string_view name);

namespace foundation {

// The text without leading and trailing characters up to and including the blank (controls).
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeftBlanks(std::string_view text);
std::string_view TrimRightBlanks(std::string_view text);
// True when the texts are equal, ASCII letters compared without regard to case.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace foundation
