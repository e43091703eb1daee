#pragma once

#include <string>
#include <string_view>

// Names that go into SQL statements built by the engine.

// `GisSafeSqlNameEx` with the prefix "NAME".
std::string GisSafeSqlName(std::string_view _text);

// The text in upper case with every character that may not stand in a plain SQL name (anything but
// A..Z, and after the first character 0..9 and "_"; every non-ASCII character) replaced by "_".
// When more than a quarter of the characters had to be replaced, the name is instead the prefix,
// "_" and the system's millisecond tick count in lower-case hexadecimal (one past the last
// number given when the clock has not moved on, so that every such name of the process differs).
std::string GisSafeSqlNameEx(std::string_view _text, std::string_view _prefix);

// The name trimmed of blanks, ready to stand in SQL: an empty name stays empty; a name already
// quoted ("..." or [...]) or plain (a letter followed by letters, digits, "_", ".", "#", "$" or
// "@", all ASCII) stays as it is; any other name is put in square brackets, a "]" inside doubled
// so that the name cannot end the brackets early.
std::string GisQuoteSqlName(std::string_view _name);
