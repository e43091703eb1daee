#pragma once

#include <string>
#include <string_view>

// The labels of drawing texts: their formatting codes turned into the label mark-up. DXF and DWG
// texts share these codes, so both readers label them through these routines.
namespace cad {

// The label of a multi-line text (MTEXT): "\P" a line break ("<BR>"), "\N" a column break (a line
// break too), "\L" and "\l" underline on and off, "\~" a space, "\\", "\{", "\}" the character
// itself, the stacked text of "\S" up to its ";" as it stands, "\M" double-byte codes as "?",
// "\U+XXXX" the character of that number; the font, colour, height, alignment, tracking, width
// and paragraph codes (A, C, F, H, Q, T, W in either case, and p) are dropped up to their ";",
// any other backslash code with its letter. Braces are dropped. "%%C", "%%D" and "%%P" (either
// case) become the diameter, degree and plus-minus signs, "^ " a caret ("\S1^ 2;" is 1 over 2),
// "^J" a line break and "^I" a tab.
// A "\U" not followed by "+" and four hexadecimal digits stays as it stands.
std::string MTextLabel(std::string_view _text);

// The label of a single-line text (TEXT, ATTRIB): it has no backslash codes and no braces, only
// the special characters "%%C", "%%D", "%%P" (the signs, as above), "%%U" underline on and off in
// turn, "%%O" and "%%K" (overline and strike-through, which labels do not draw) dropped, "^ " a
// caret, "^J" a line break, "^I" a tab, and "\U+XXXX" the character of that number (how drawings
// write what their code page lacks).
std::string TextLabel(std::string_view _text);

// The text with each "\U+XXXX" (a UTF-16 pair of them too) as its character: how a drawing
// writes a name or a value its code page lacks.
std::string UnicodeCodesDecoded(std::string_view _text);

}  // namespace cad
