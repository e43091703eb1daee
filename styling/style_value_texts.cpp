/*
 * Turns style values into the texts of a style ini and back again. Enumerations go through
 * constant word tables, which ReadWord searches by text and WordOf by value. Whole numbers, colour
 * numbers and colour channels share TryTextToInt32, which only reports failure and leaves the
 * fallback to its caller. Sets are cut at ":" by ScanWordSet, while a callback turns each piece
 * into bits. No state is kept between calls, so the converters need no order among themselves.
 */
#include "styling/style_value_texts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "foundation/color_non_zero.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/text_utils.h"

namespace {

// Compared exactly, unlike the words: "NIL" is not the marker and goes on to the ordinary reading.
constexpr std::string_view kNil = "nil";

// Significant digits of a stored double that the shortest text needs no more of.
constexpr int kStoredDigits = 15;

// The cast matters where char is signed: a UTF-8 byte of 128 or more would be negative there and
// so pass for a control character.
bool IsControl(char _c) { return static_cast<unsigned char>(_c) < 32; }

// One row of a word table. The value is a plain int so that the same lookup serves every
// enumeration; ReadWord casts it back.
struct Word {
  std::string_view Text;
  int Value;
};

constexpr Word kPenStyles[] = {
    {"SOLID", psSolid},           {"DASH", psDash},  {"DOT", psDot}, {"DASHDOT", psDashDot},
    {"DASHDOTDOT", psDashDotDot}, {"CLEAR", psClear}};
// The brush without fill is "TRANSPARENT" where the pen has "CLEAR"; neither table knows the word
// of the other.
constexpr Word kBrushStyles[] = {{"SOLID", bsSolid},           {"TRANSPARENT", bsClear},
                                 {"HORIZONTAL", bsHorizontal}, {"VERTICAL", bsVertical},
                                 {"FDIAGONAL", bsFDiagonal},   {"BDIAGONAL", bsBDiagonal},
                                 {"CROSS", bsCross},           {"DIAGCROSS", bsDiagCross}};
// "CROSS" and "DIAGCROSS" are brush words too, with other enumerators behind them, so the tables
// cannot be merged.
constexpr Word kMarkerStyles[] = {{"BOX", gisMarkerStyleBox},
                                  {"CIRCLE", gisMarkerStyleCircle},
                                  {"CROSS", gisMarkerStyleCross},
                                  {"DIAGCROSS", gisMarkerStyleDiagCross},
                                  {"TRIANGLEUP", gisMarkerStyleTriangleUp},
                                  {"TRIANGLEDOWN", gisMarkerStyleTriangleDown},
                                  {"TRIANGLELEFT", gisMarkerStyleTriangleLeft},
                                  {"TRIANGLERIGHT", gisMarkerStyleTriangleRight}};
constexpr Word kAlignments[] = {{"SINGLE", gisLabelAlignmentSingle},
                                {"LEFTJUSTIFY", gisLabelAlignmentLeftJustify},
                                {"CENTER", gisLabelAlignmentCenter},
                                {"RIGHTJUSTIFY", gisLabelAlignmentRightJustify},
                                {"FOLLOW", gisLabelAlignmentFollow}};
constexpr Word kChartStyles[] = {{"PIE", gisChartStylePie}, {"BAR", gisChartStyleBar}};
// The spelling "AGRESSIVE" belongs to the stored format: with another one here, files that hold
// this word would read as the default.
constexpr Word kDormantModes[] = {{"OFF", gisLayerDormantOff},
                                  {"STANDARD", gisLayerDormantStandard},
                                  {"AGRESSIVE", gisLayerDormantAgressive}};
// The case used here is the case written; reading ignores it.
constexpr Word kGroundTypes[] = {{"AboveZero", gis3DGroundTypeAboveZero},
                                 {"AboveDem", gis3DGroundTypeAboveDem},
                                 {"OnDem", gis3DGroundTypeOnDem}};
constexpr Word kBasementTypes[] = {{"Off", gis3DBasementTypeOff},
                                   {"Lowest", gis3DBasementTypeLowest}};
constexpr Word k3DLayerTypes[] = {
    {"Off", gis3DLayerTypeOff}, {"Dem", gis3DLayerTypeDem}, {"Shapes", gis3DLayerTypeShapes}};
// `gisDefault` has no word of its own; the reader gives it for words not found here.
constexpr Word kMultiUser[] = {{"SingleUser", gisSingleUser}, {"MultiUser", gisMultiUser}};

// The order of the rows is the order in which a set is written. Each value serves as a bit index,
// so it must stay below 16 to fit the set.
constexpr Word kLabelPositions[] = {{"UPLEFT", gisLabelPositionUpLeft},
                                    {"UPCENTER", gisLabelPositionUpCenter},
                                    {"UPRIGHT", gisLabelPositionUpRight},
                                    {"MIDDLELEFT", gisLabelPositionMiddleLeft},
                                    {"MIDDLECENTER", gisLabelPositionMiddleCenter},
                                    {"MIDDLERIGHT", gisLabelPositionMiddleRight},
                                    {"DOWNLEFT", gisLabelPositionDownLeft},
                                    {"DOWNCENTER", gisLabelPositionDownCenter},
                                    {"DOWNRIGHT", gisLabelPositionDownRight},
                                    {"FLOW", gisLabelPositionFlow}};
// Bits 1 to 8 set, bits 0 and 9 clear. It depends on the numbering of the positions and must
// follow any change to it.
constexpr uint16_t kAnyLabelPosition = 0x1FE;

constexpr Word kFontStyles[] = {
    {"BOLD", fsBold}, {"ITALIC", fsItalic}, {"UNDERLINE", fsUnderline}, {"STRIKEOUT", fsStrikeOut}};

// The value has red in its lowest byte, then green, then blue: RED is 0x0000FF and BLUE 0xFF0000.
struct NamedColor {
  std::string_view Name;
  uint32_t Value;
};

constexpr NamedColor kColors[] = {
    {"BLACK", 0x000000},         {"MAROON", 0x000080},  {"GREEN", 0x008000}, {"OLIVE", 0x008080},
    {"NAVY", 0x800000},          {"PURPLE", 0x800080},  {"TEAL", 0x808000},  {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0},        {"RED", 0x0000FF},     {"LIME", 0x00FF00},  {"YELLOW", 0x00FFFF},
    {"BLUE", 0xFF0000},          {"FUCHSIA", 0xFF00FF}, {"AQUA", 0xFFFF00},  {"WHITE", 0xFFFFFF},
    {"RENDER", kGisRenderColor},
};

// Returns the first match as a pointer into the table, or null. The tables are constants of static
// storage, so the pointer stays valid.
const Word* FindWord(std::span<const Word> _words, std::string_view _text) {
  for (const auto& word : _words) {
    if (foundation::SameTextAscii(_text, word.Text)) return &word;
  }
  return nullptr;
}

// Gives the empty text for a value without a row. Callers that must write some word replace the
// empty text themselves.
std::string WordOf(std::span<const Word> _words, int _value) {
  for (const auto& word : _words) {
    if (word.Value == _value) return std::string(word.Text);
  }
  return {};
}

// The marker and an unknown word both end in `_default`. A caller that wants them told apart has
// to test for the marker first, as GisTextTo3DLayerType does.
template <typename E>
E ReadWord(std::span<const Word> _words, std::string_view _text, E _default) {
  if (_text == kNil) return _default;
  const Word* word = FindWord(_words, _text);
  return word ? static_cast<E>(word->Value) : _default;
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char _c) {
  if (_c >= '0' && _c <= '9') return _c - '0';
  if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  return -1;
}

}  // namespace

namespace styling {

// Writes `_value` only on success, so a caller's variable keeps its content when the text does not
// read. Blanks are skipped at the front only: " 12" reads, "12 " does not.
bool TryTextToInt32(std::string_view _text, int32_t& _value) {
  size_t i = 0;
  while (i < _text.size() && _text[i] == ' ') ++i;
  bool negative = false;
  if (i < _text.size() && (_text[i] == '+' || _text[i] == '-')) {
    negative = _text[i] == '-';
    ++i;
  }
  // The sign comes before the prefix, so "-$10" reads as -16 while "$-10" fails on its "-".
  std::string_view rest = _text.substr(i);
  bool hex = false;
  if (!rest.empty() && rest[0] == '$') {
    rest.remove_prefix(1);
    hex = true;
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    rest.remove_prefix(2);
    hex = true;
  } else if (!rest.empty() && (rest[0] == 'x' || rest[0] == 'X')) {
    rest.remove_prefix(1);
    hex = true;
  }
  // Catches the empty text as well as a lone sign or prefix, such as "-" or "$".
  if (rest.empty()) return false;
  if (hex) {
    // Eight digits fill the 32 bits, so the shift below cannot lose any. Leading zeros count too:
    // "$000000001" fails.
    if (rest.size() > 8) return false;
    uint32_t bits = 0;
    for (char c : rest) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      bits = (bits << 4) | static_cast<uint32_t>(digit);
    }
    // Negation in unsigned arithmetic wraps instead of overflowing, even for the pattern
    // $80000000.
    if (negative) bits = 0u - bits;
    // The bits are kept as they are: "$FFFFFFFF" gives -1.
    _value = static_cast<int32_t>(bits);
    return true;
  }
  int64_t magnitude = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Checked after each digit so that a long run of digits cannot overflow the 64-bit sum. 2^31
    // itself still passes here, as "-2147483648" needs it.
    if (magnitude > int64_t{1} << 31) return false;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  // Refuses the one magnitude that passed the loop but has no positive counterpart, 2147483648.
  if (value > INT32_MAX) return false;
  _value = static_cast<int32_t>(value);
  return true;
}

}  // namespace styling

std::string GisStringToText(std::string_view _value) {
  // The marker itself is written verbatim so that it reads back as a text, not as "missing".
  if (_value == kNil) return "@nil";
  std::string out;
  out.reserve(_value.size() + 8);
  // The ini reader trims blanks at either end of a value: those of the text are escaped as
  // control characters are, a blank being the character 64 places below a grave accent.
  const size_t leading = std::min(_value.find_first_not_of(' '), _value.size());
  // A text of blanks alone already counts as leading in full, so trailing stays 0 and no blank is
  // counted twice.
  const size_t trailing =
      leading == _value.size() ? 0 : _value.size() - 1 - _value.find_last_not_of(' ');
  if (!_value.empty() && _value[0] == '@') {
    // The reader takes everything after a leading "@" verbatim; a text with line breaks or other
    // control characters, or with trailing blanks, which that form cannot hold, escapes its at
    // sign instead.
    if (trailing == 0 && std::none_of(_value.begin(), _value.end(), IsControl)) {
      // "@home" becomes "@@home": the first sign is the mark, the second belongs to the text.
      out += '@';
      out += _value;
      return out;
    }
    // The sign is written here and dropped from the view, so the loop sees only the rest: "@a", a
    // tab and "b" give "\@a\^Ib".
    out += "\\@";
    _value.remove_prefix(1);
  }
  // Taken after the at sign may have been removed, since the index in the loop counts from the
  // shortened view.
  const size_t inner = _value.size() - trailing;
  for (size_t i = 0; i < _value.size(); ++i) {
    const char c = _value[i];
    if (c == ' ' && (i < leading || i >= inner)) {
      out += "\\^`";
    } else if (c == '\r' && i + 1 < _value.size() && _value[i + 1] == '\n') {
      out += "\\n";
      // Steps over the LF, which the "\n" already stands for.
      ++i;
    } else if (c == '\\') {
      out += "\\\\";
    } else if (IsControl(c)) {
      // A line break alone, a tab or another control character, which the ini would trim or
      // refuse.
      out += "\\^";
      // A tab (9) becomes "I" (73), a lone LF (10) becomes "J" (74).
      out += static_cast<char>(c + 64);
    } else {
      out += c;
    }
  }
  return out;
}

// Chooses the number of digits by printing the value twice: first in its shortest form to count
// what it needs, then in the general format.
std::string GisFloatToText(double _value) {
  // The general format with 15 significant digits, as ever, unless the shortest text that reads
  // back to the same double needs more (15 digits put the value next to it, 1/3 among them).
  if (!std::isfinite(_value)) return GisFloatToDotStr(_value);
  // Ample for the shortest scientific form of a double, so the result's error code needs no test.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, _value, std::chars_format::scientific);
  const std::string_view shortest(buffer, static_cast<size_t>(result.ptr - buffer));
  // Counts the digits before the "e" only, as those of the exponent are not significant. 0.1 is
  // "1e-01" with one digit and gets 15; 1/3 needs 16. The search for "e" relies on the value being
  // finite.
  const auto digits = std::count_if(shortest.begin(), shortest.begin() + shortest.find('e'),
                                    [](char _c) { return _c >= '0' && _c <= '9'; });
  return foundation::FloatToGeneralText(_value, std::max(kStoredDigits, static_cast<int>(digits)));
}

double GisTextToFloat(std::string_view _text, double _default) {
  if (_text == kNil) return _default;
  if (_text.empty()) return 0;
  try {
    // Signals a text it cannot read by an exception, which is turned into the default here so that
    // none reaches the caller.
    return GisStrToFloatTolerant(_text);
  } catch (const std::exception&) {
    return _default;
  }
}

std::string GisIntegerToText(int32_t _value) { return std::to_string(_value); }

int32_t GisTextToInteger(std::string_view _text, int32_t _default) {
  if (_text == kNil) return _default;
  if (_text.empty()) return 0;
  // Tested before the number, which would refuse the word. The writer has no such word: the render
  // size is written as -268435455 and reads back as that number.
  if (foundation::SameTextAscii(_text, "RENDER")) return kGisRenderSize;
  int32_t value = 0;
  return styling::TryTextToInt32(_text, value) ? value : _default;
}

std::string GisBooleanToText(bool _value) { return _value ? "YES" : "NO"; }

// Needs no test for the marker: "nil", the empty text and any other unknown word all fall through
// to the default.
bool GisTextToBoolean(std::string_view _text, bool _default) {
  using foundation::SameTextAscii;
  if (SameTextAscii(_text, "YES") || SameTextAscii(_text, "TRUE") || _text == "1") return true;
  if (SameTextAscii(_text, "NO") || SameTextAscii(_text, "FALSE") || _text == "0") return false;
  return _default;
}

// Tries the names first, then a single number, then three channels. Blanks around a single number
// are trimmed beforehand.
uint32_t GisTextToColor(std::string_view _text, uint32_t _default) {
  if (_text == kNil) return _default;
  for (const auto& color : kColors) {
    if (foundation::SameTextAscii(_text, color.Name)) return GisColorNonZero(color.Value);
  }
  // A colon rules out the single number and leads straight to the channels.
  if (_text.find(':') == std::string_view::npos) {
    int32_t number = 0;
    if (styling::TryTextToInt32(foundation::TrimBlanks(_text), number)) {
      uint32_t value = static_cast<uint32_t>(number);
      // Any number with a high byte whose low bits name the render marker is that marker.
      if ((value >> 24) != 0 && (value & 0xFFFFFFu) == 0x00000Du) value = kGisRenderColor;
      return GisColorNonZero(value);
    }
  }
  uint32_t channels[3] = {0, 0, 0};
  size_t count = 0;
  size_t start = 0;
  // Stops after three parts, so a fourth is ignored: "1:2:3:4" reads as "1:2:3".
  while (count < 3) {
    const size_t colon = _text.find(':', start);
    const std::string_view part = _text.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    int32_t number = 0;
    // One part that does not read, an empty one included, rejects the whole colour. A text without
    // colon whose number failed above ends here too.
    if (!styling::TryTextToInt32(part, number)) return GisColorNonZero(_default);
    // Keeps the low byte instead of clamping: 300 becomes 44.
    channels[count++] = static_cast<uint32_t>(number) & 0xFFu;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  // Reached with one or two parts read, as for "1:2".
  if (count < 3) return GisColorNonZero(_default);
  // "255:128:0" gives 0x0080FF, the byte order of the colour table.
  return GisColorNonZero(channels[0] | (channels[1] << 8) | (channels[2] << 16));
}

// Names only exact matches of all 32 bits: 0x0000FF is "RED", 0xFF0000FF is "$FF0000FF".
std::string GisColorToText(uint32_t _value) {
  for (const auto& color : kColors) {
    if (color.Value == _value) return std::string(color.Name);
  }
  char buffer[16];
  // Leading zeros are left out: 0x000010 becomes "$10".
  std::snprintf(buffer, sizeof buffer, "$%X", _value);
  return buffer;
}

TPenStyle GisTextToPenStyle(std::string_view _text, TPenStyle _default) {
  return ReadWord(kPenStyles, _text, _default);
}
// A value without a row gives the empty text; the same holds for the other writers that return
// WordOf directly.
std::string GisPenStyleToText(TPenStyle _value) { return WordOf(kPenStyles, _value); }

TBrushStyle GisTextToBrushStyle(std::string_view _text, TBrushStyle _default) {
  return ReadWord(kBrushStyles, _text, _default);
}
std::string GisBrushStyleToText(TBrushStyle _value) { return WordOf(kBrushStyles, _value); }

TGIS_MarkerStyle GisTextToMarkerStyle(std::string_view _text, TGIS_MarkerStyle _default) {
  return ReadWord(kMarkerStyles, _text, _default);
}
std::string GisMarkerStyleToText(TGIS_MarkerStyle _value) { return WordOf(kMarkerStyles, _value); }

TGIS_LabelAlignment GisTextToLabelAlignment(std::string_view _text, TGIS_LabelAlignment _default) {
  return ReadWord(kAlignments, _text, _default);
}
std::string GisLabelAlignmentToText(TGIS_LabelAlignment _value) {
  return WordOf(kAlignments, _value);
}

TGIS_ChartStyle GisTextToChartStyle(std::string_view _text, TGIS_ChartStyle _default) {
  return ReadWord(kChartStyles, _text, _default);
}
std::string GisChartStyleToText(TGIS_ChartStyle _value) { return WordOf(kChartStyles, _value); }

TGIS_LayerDormantMode GisTextToDormantMode(std::string_view _text, TGIS_LayerDormantMode _default) {
  return ReadWord(kDormantModes, _text, _default);
}
std::string GisDormantModeToText(TGIS_LayerDormantMode _value) {
  return WordOf(kDormantModes, _value);
}

TGIS_3DGroundType GisTextTo3DGroundType(std::string_view _text, TGIS_3DGroundType _default) {
  return ReadWord(kGroundTypes, _text, _default);
}
std::string Gis3DGroundTypeToText(TGIS_3DGroundType _value) {
  const std::string word = WordOf(kGroundTypes, _value);
  // Falls back to a real word so that the ini never receives an empty value for this type.
  return word.empty() ? "AboveZero" : word;
}

TGIS_3DBasementType GisTextTo3DBasementType(std::string_view _text, TGIS_3DBasementType _default) {
  return ReadWord(kBasementTypes, _text, _default);
}
// Compares instead of searching the table, so a value outside the enumeration is written as "Off"
// too.
std::string Gis3DBasementTypeToText(TGIS_3DBasementType _value) {
  return _value == gis3DBasementTypeLowest ? "Lowest" : "Off";
}

TGIS_3DLayerType GisTextTo3DLayerType(std::string_view _text, TGIS_3DLayerType _default) {
  // Must come first: ReadWord below has "Off" as its fallback and would give that for the marker
  // as well.
  if (_text == kNil) return _default;
  return ReadWord(k3DLayerTypes, _text, gis3DLayerTypeOff);
}
std::string Gis3DLayerTypeToText(TGIS_3DLayerType _value) {
  const std::string word = WordOf(k3DLayerTypes, _value);
  return word.empty() ? "Off" : word;
}

TGIS_MultiUser GisTextToMultiUser(std::string_view _text, TGIS_MultiUser _default) {
  // Tested here for the same reason as in GisTextTo3DLayerType: the fallback below is not the
  // caller's default.
  if (_text == kNil) return _default;
  return ReadWord(kMultiUser, _text, gisDefault);
}

namespace {

// Applies each ":"-separated piece (the empty ones included) to a set of bits.
template <typename Apply>
uint32_t ScanWordSet(std::string_view _text, uint32_t _default, Apply _apply) {
  uint32_t bits = 0;
  size_t start = 0;
  while (true) {
    const size_t colon = _text.find(':', start);
    const std::string_view piece = _text.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    // Drops what earlier pieces set, while later ones add to the default: "BOLD:foo:ITALIC" gives
    // the default plus italic.
    if (!_apply(piece, bits)) bits = _default;
    // The test sits at the end so that the last piece is applied, even an empty one. The empty
    // text is therefore one empty piece and gives the default.
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return bits;
}

}  // namespace

TGIS_LabelPositions GisTextToLabelPositions(std::string_view _text, TGIS_LabelPositions _default) {
  if (_text == kNil) return _default;
  const uint32_t bits =
      ScanWordSet(_text, _default.ToBits(), [](std::string_view piece, uint32_t& set) {
        if (foundation::SameTextAscii(piece, "ANY")) {
          // Assigns rather than adds, so order counts: "FLOW:ANY" loses the flow position,
          // "ANY:FLOW" keeps it.
          set = kAnyLabelPosition;
          return true;
        }
        const Word* word = FindWord(kLabelPositions, piece);
        if (!word) return false;
        set |= 1u << word->Value;
        return true;
      });
  return TGIS_LabelPositions::FromBits(static_cast<uint16_t>(bits));
}

// Writes the words in table order, whatever order they were read in. "ANY" is not written; its
// positions appear one by one. An empty set gives the empty text.
std::string GisLabelPositionsToText(TGIS_LabelPositions _value) {
  std::string out;
  for (const auto& word : kLabelPositions) {
    if (!_value.Contains(static_cast<TGIS_LabelPosition>(word.Value))) continue;
    if (!out.empty()) out += ':';
    out += word.Text;
  }
  return out;
}

TFontStyles GisTextToFontStyle(std::string_view _text, TFontStyles _default) {
  if (_text == kNil) return _default;
  const uint32_t bits = ScanWordSet(_text, _default, [](std::string_view piece, uint32_t& set) {
    if (foundation::SameTextAscii(piece, "NORMAL")) {
      // Clears what came before it: "BOLD:NORMAL" is the empty set, "NORMAL:BOLD" is bold.
      set = 0;
      return true;
    }
    const Word* word = FindWord(kFontStyles, piece);
    if (!word) return false;
    // This shift and FontStyleBit in the writer must mean the same bit, or styles would not
    // survive a round trip.
    set |= 1u << word->Value;
    return true;
  });
  return static_cast<TFontStyles>(bits);
}

std::string GisFontStyleToText(TFontStyles _value) {
  std::string out;
  for (const auto& word : kFontStyles) {
    if ((_value & FontStyleBit(static_cast<TFontStyle>(word.Value))) == 0) continue;
    if (!out.empty()) out += ':';
    out += word.Text;
  }
  // The empty set needs a word, as an empty text would read back as the default.
  return out.empty() ? "NORMAL" : out;
}

// A code without a row, such as 1, is written as "DEFAULT".
std::string GisFontCharsetToText(TFontCharset _value) {
  static constexpr Word kCharsets[] = {{"ANSI", 0},       {"SYMBOL", 2},        {"MAC", 77},
                                       {"SHIFTJIS", 128}, {"HANGEUL", 129},     {"JOHAB", 130},
                                       {"GB2312", 134},   {"CHINESEBIG5", 136}, {"GREEK", 161},
                                       {"TURKISH", 162},  {"VIETNAMESE", 163},  {"HEBREW", 177},
                                       {"ARABIC", 178},   {"BALTIC", 186},      {"RUSSIAN", 204},
                                       {"THAI", 222},     {"EASTEUROPE", 238},  {"OEM", 255}};
  const std::string word = WordOf(kCharsets, _value);
  return word.empty() ? "DEFAULT" : word;
}
