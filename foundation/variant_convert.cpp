/*
 * Converts tagged attribute values to integers, doubles, texts, dates and Booleans, and compares
 * two of them. VarToDouble, VarToText and the internal ToInt64 visit the stored alternative and
 * pick a branch by its C++ type at compile time; the GisVar functions build on them and add the
 * handling of Empty and Null. An 8-bit text is decoded first, with the system code page except in
 * GisVarToWideCP, and then follows the path of an ordinary text. A value that does not convert
 * ends in RaiseCast or RaiseOverflow, which name the stored type and the target.
 */
#include "foundation/variant_convert.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "foundation/calendar_days.h"
#include "foundation/code_page.h"
#include "foundation/conversion_error.h"
#include "foundation/number_text.h"
#include "foundation/text_utils.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr std::int64_t kMillisecondsPerDay = 86400000;

// These names go into error texts. The return after the switch serves a type value outside the
// enumeration.
const char* TypeName(TGIS_VarType type) {
  switch (type) {
    case TGIS_VarType::Empty: return "Empty";
    case TGIS_VarType::Null: return "Null";
    case TGIS_VarType::Int8: return "ShortInt";
    case TGIS_VarType::Int16: return "SmallInt";
    case TGIS_VarType::Int32: return "Integer";
    case TGIS_VarType::UInt8: return "Byte";
    case TGIS_VarType::UInt16: return "Word";
    case TGIS_VarType::UInt32: return "LongWord";
    case TGIS_VarType::Int64: return "Int64";
    case TGIS_VarType::UInt64: return "UInt64";
    case TGIS_VarType::Single: return "Single";
    case TGIS_VarType::Double: return "Double";
    case TGIS_VarType::Currency: return "Currency";
    case TGIS_VarType::Date: return "Date";
    case TGIS_VarType::Boolean: return "Boolean";
    case TGIS_VarType::AnsiString: return "AnsiString";
    case TGIS_VarType::UnicodeString: return "String";
    case TGIS_VarType::ByteArray: return "Array of Byte";
  }
  return "Unknown";
}

// Being noreturn, this and RaiseOverflow can end a branch of a value-returning function without a
// dummy return.
[[noreturn]] void RaiseCast(const TGIS_Variant& value, const char* target) {
  throw EVariantError(std::string("Could not convert variant of type (") + TypeName(value.Type()) +
                      ") into type (" + target + ")");
}

[[noreturn]] void RaiseOverflow(const TGIS_Variant& value, const char* target) {
  throw EVariantError(std::string("Overflow while converting variant of type (") +
                      TypeName(value.Type()) + ") into type (" + target + ")");
}

// Gives the last two digits with a leading zero: 7 becomes "07", but 105 becomes "05", so callers
// pass values below 100.
std::string TwoDigits(unsigned v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// Beyond this many days a Double no longer resolves a millisecond of the day, and the day count
// soon no longer fits the calendar arithmetic: such values are written as their day count.
constexpr double kMaxCalendarDays = 9007199254740992.0 / kMillisecondsPerDay;

// The day count truncated toward zero picks the date, and the size of the fraction gives the time
// of day. So 2.5 gives "1900-01-01 12:00:00" and -1.25 gives "1899-12-29 06:00:00", a form
// TextToDate reads back.
std::string DateToText(double days) {
  // The negated less-than also catches NaN, which fails every comparison and must not reach the
  // cast to int64 below.
  if (!(std::fabs(days) < kMaxCalendarDays)) return foundation::FloatToGeneralText(days, 15);
  double whole = std::trunc(days);
  // Rounding instead of truncating keeps 12:00:01 from showing as 12:00:00.999 when the stored
  // fraction lies slightly below it.
  std::int64_t ms = std::llround(std::fabs(days - whole) * kMillisecondsPerDay);
  if (ms >= kMillisecondsPerDay) {
    ms -= kMillisecondsPerDay;
    whole += days < 0 ? -1 : 1;
  }
  std::int64_t y;
  unsigned m, d;
  foundation::CivilFromDays(static_cast<std::int64_t>(whole), y, m, d);
  std::string text = std::to_string(y);
  // Pads to the four digits TextToDate asks for: year 45 becomes "0045".
  if (y >= 0 && y < 1000) text.insert(0, 4 - text.size(), '0');
  text += "-" + TwoDigits(m) + "-" + TwoDigits(d);
  // Midnight is written as the bare date, so 2.0 gives "1900-01-01".
  if (ms != 0) {
    const auto seconds = static_cast<unsigned>(ms / 1000);
    text += " " + TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
            TwoDigits(seconds % 60);
    // Milliseconds appear only when there are some, and then as three digits: 45 is written as "0"
    // and "45", giving ".045".
    if (ms % 1000 != 0) {
      const auto fraction = static_cast<unsigned>(ms % 1000);
      text += "." + std::to_string(fraction / 100) + TwoDigits(fraction % 100);
    }
  }
  return text;
}

// Reads "yyyy-mm-dd[( |T)hh:nn[:ss[.zzz]]]"; nothing for any other text or an invalid moment.
std::optional<double> TextToDate(std::string_view text) {
  // Parsing runs from left to right with pos as the shared cursor. Both helpers move it past what
  // they accept, so the order of the calls below is the grammar.
  text = foundation::TrimBlanks(text);
  size_t pos = 0;
  // Stops after maxDigits and leaves further digits for the next expect to refuse. With four
  // digits at most, v cannot overflow.
  auto number = [&](size_t minDigits, size_t maxDigits) -> std::optional<unsigned> {
    unsigned v = 0;
    size_t n = 0;
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
      v = v * 10 + static_cast<unsigned>(text[pos++] - '0');
      ++n;
    }
    if (n < minDigits) return std::nullopt;
    return v;
  };
  auto expect = [&](char c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  };
  // Exactly four digits and a '-' must come first, so a plain day count such as "45000" yields
  // nothing here and GisVarToDateTimeOrBase reads it as a number.
  const auto y = number(4, 4);
  if (!y || !expect('-')) return std::nullopt;
  const auto m = number(1, 2);
  if (!m || !expect('-')) return std::nullopt;
  const auto d = number(1, 2);
  // The month must be known to be 1 to 12 before it indexes kMonthDays.
  if (!d || *y < 1 || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
  static constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
  // February gains its day in leap years: 2000-02-29 passes because 2000 divides by 400,
  // 1900-02-29 does not.
  if (*d > kMonthDays[*m - 1] + (*m == 2 && leap ? 1 : 0)) return std::nullopt;
  double days = static_cast<double>(foundation::DaysFromCivil(*y, *m, *d));
  if (pos == text.size()) return days;
  if (!expect(' ') && !expect('T')) return std::nullopt;
  const auto hh = number(1, 2);
  if (!hh || !expect(':')) return std::nullopt;
  const auto nn = number(1, 2);
  if (!nn) return std::nullopt;
  unsigned ss = 0, zzz = 0;
  if (expect(':')) {
    const auto s = number(1, 2);
    if (!s) return std::nullopt;
    ss = *s;
    if (expect('.')) {
      const auto z = number(1, 3);
      if (!z) return std::nullopt;
      zzz = *z;
    }
  }
  // Leftover characters refuse the whole text, so "2024-01-05 10:30 pm" is not read in part. zzz
  // needs no check, since three digits cap it at 999.
  if (pos != text.size() || *hh > 23 || *nn > 59 || ss > 59) return std::nullopt;
  // The time as a fraction of a day: 06:00 gives 21600 / 86400 = 0.25, so "1899-12-29 06:00"
  // becomes -1 - 0.25 = -1.25.
  const double time = ((*hh * 3600.0 + *nn * 60.0 + ss) + zzz / 1000.0) / kSecondsPerDay;
  // Before day 0 the time of day still counts forward from midnight.
  return days < 0 ? days - time : days + time;
}

// Works on the scaled integer, so no digit is lost to a Double: -12500 has the whole part 1 and
// the fraction "2500", cut to "25", which gives "-1.25".
std::string CurrencyToText(std::int64_t scaled) {
  const bool negative = scaled < 0;
  // Negation in unsigned arithmetic is also defined for the smallest int64, whose magnitude no
  // int64 can hold.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
  // Adding 10000 and dropping the leading 1 keeps zeros in front: 500 becomes 10500 and then
  // "0500".
  std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// Nothing comes back for a text that is neither of the two words nor a number, which lets
// GisVarToBoolean go on to its own word list.
std::optional<bool> TextToBoolean(std::string_view text) {
  const std::string_view t = foundation::TrimBlanks(text);
  if (foundation::SameTextAscii(t, "TRUE")) return true;
  if (foundation::SameTextAscii(t, "FALSE")) return false;
  if (const auto number = foundation::TryTextToFloat(t, '.')) return *number != 0;
  return std::nullopt;
}

// The whole number nearest to v (halves to even) when it fits in int64.
std::optional<std::int64_t> RoundToInt64(double v) {
  // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
  // gives 4.
  const double r = std::nearbyint(v);
  // The upper bound is excluded because 2^63 does not fit, and the largest int64 has no exact
  // Double to compare with. The negated test also turns NaN away before the cast.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

// Texts read as integers first and as decimal numbers (rounded) second.
std::optional<std::int64_t> TextToInt64(std::string_view text) {
  // A Double holds every whole number only up to 2^53, so by way of a Double "9007199254740993"
  // would come back as 9007199254740992.
  if (const auto i = foundation::TryTextToInt64(text)) return i;
  if (const auto f = foundation::TryTextToFloat(text, '.')) return RoundToInt64(*f);
  return std::nullopt;
}

// Serves the integer conversions and GisVarEquals. The bool branch must come before the integral
// one: bool is an integral type too and would give 1 instead of -1. Empty, Null and byte arrays
// reach the last branch and raise.
std::int64_t ToInt64(const TGIS_Variant& value) {
  return std::visit(
      [&](const auto& v) -> std::int64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return v ? -1 : 0;
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            RaiseOverflow(value, "Int64");
          }
          return static_cast<std::int64_t>(v);
        } else if constexpr (std::is_integral_v<T>) {
          return v;
        } else if constexpr (std::is_floating_point_v<T>) {
          if (const auto r = RoundToInt64(v)) return *r;
          RaiseOverflow(value, "Int64");
        } else if constexpr (std::is_same_v<T, TGIS_Currency>) {
          // Nearest whole amount, halves to even.
          const std::int64_t whole = v.Scaled / 10000, rest = v.Scaled % 10000;
          // Division truncates toward zero, so rest has the sign of the amount. 25000 (2.5) leaves
          // an even whole of 2 and stays 2, 35000 gives 4, and -15000 leaves -1 and -5000 and
          // gives -2.
          if (rest > 5000 || (rest == 5000 && whole % 2 != 0)) return whole + 1;
          if (rest < -5000 || (rest == -5000 && whole % 2 != 0)) return whole - 1;
          return whole;
        } else if constexpr (std::is_same_v<T, TGIS_VarDate>) {
          if (const auto r = RoundToInt64(v.Days)) return *r;
          RaiseOverflow(value, "Int64");
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (const auto r = TextToInt64(v)) return *r;
          RaiseCast(value, "Int64");
        } else if constexpr (std::is_same_v<T, TGIS_AnsiText>) {
          if (const auto r = TextToInt64(GisAnsiToWideCP(v.Bytes, GisSystemCodePage()))) return *r;
          RaiseCast(value, "Int64");
        } else {
          RaiseCast(value, "Int64");
        }
      },
      value.Value());
}

}  // namespace

namespace foundation {

// Unlike ToInt64 it reports no overflow: 64-bit integers beyond 2^53 are rounded to a near Double,
// which is why GisVarEquals tries integers first.
double VarToDouble(const TGIS_Variant& value) {
  return std::visit(
      [&](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return v ? -1.0 : 0.0;
        } else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) {
          return static_cast<double>(v);
        } else if constexpr (std::is_same_v<T, TGIS_Currency>) {
          return static_cast<double>(v.Scaled) / 10000.0;
        } else if constexpr (std::is_same_v<T, TGIS_VarDate>) {
          return v.Days;
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (const auto r = TryTextToFloat(v, '.')) return *r;
          RaiseCast(value, "Double");
        } else if constexpr (std::is_same_v<T, TGIS_AnsiText>) {
          if (const auto r = TryTextToFloat(GisAnsiToWideCP(v.Bytes, GisSystemCodePage()), '.')) {
            return *r;
          }
          RaiseCast(value, "Double");
        } else {
          RaiseCast(value, "Double");
        }
      },
      value.Value());
}

// A byte array is the one stored type without a text form, and raises.
std::string VarToText(const TGIS_Variant& value) {
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, TGIS_VarNull>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_integral_v<T>) {
          // to_string takes the 8-bit integers promoted to int, so 65 is written as "65" and not
          // as a character.
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, float>) {
          return FloatToGeneralText(v, 7);
        } else if constexpr (std::is_same_v<T, double>) {
          return GisFloatToDotStr(v);
        } else if constexpr (std::is_same_v<T, TGIS_Currency>) {
          return CurrencyToText(v.Scaled);
        } else if constexpr (std::is_same_v<T, TGIS_VarDate>) {
          return DateToText(v.Days);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, TGIS_AnsiText>) {
          return GisAnsiToWideCP(v.Bytes, GisSystemCodePage());
        } else {
          RaiseCast(value, "String");
        }
      },
      value.Value());
}

}  // namespace foundation

std::int64_t GisVarToInt64(const TGIS_Variant& value) {
  if (value.IsMissing()) RaiseCast(value, "Int64");
  return ToInt64(value);
}

// ToInt64 settles type and rounding before the range is checked: 2147483647.4 fits, while
// 2147483647.5 rounds to 2147483648 and overflows.
std::int32_t GisVarToInteger(const TGIS_Variant& value) {
  // ToInt64 would raise for a missing value as well, but its error would name Int64.
  if (value.IsMissing()) RaiseCast(value, "Integer");
  const std::int64_t v = ToInt64(value);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    RaiseOverflow(value, "Integer");
  }
  return static_cast<std::int32_t>(v);
}

std::int32_t GisVarToIntegerOrZero(const TGIS_Variant& value) {
  return value.IsMissing() ? 0 : GisVarToInteger(value);
}

std::int64_t GisVarToInt64OrZero(const TGIS_Variant& value) {
  return value.IsMissing() ? 0 : GisVarToInt64(value);
}

double GisVarToDoubleOrZero(const TGIS_Variant& value) {
  return value.IsMissing() ? 0.0 : foundation::VarToDouble(value);
}

std::string GisVarToStrOrEmpty(const TGIS_Variant& value) {
  return value.IsMissing() ? std::string() : foundation::VarToText(value);
}

// A text is tried as a date first and as a day count second. Other types go through VarToDouble,
// so a Date gives its days and true gives -1.
double GisVarToDateTimeOrBase(const TGIS_Variant& value) {
  if (value.IsMissing()) return 1.0;
  const std::string* text = value.Get<std::string>();
  // Declared at function level because text may point to it until the last use below.
  std::string decoded;
  if (const auto* ansi = value.Get<TGIS_AnsiText>()) {
    decoded = GisAnsiToWideCP(ansi->Bytes, GisSystemCodePage());
    text = &decoded;
  }
  if (text != nullptr) {
    if (const auto date = TextToDate(*text)) return *date;
    if (const auto days = foundation::TryTextToFloat(*text, '.')) return *days;
    RaiseCast(value, "Date");
  }
  return foundation::VarToDouble(value);
}

std::string GisVarToUnicodeStr(const TGIS_Variant& value) {
  if (value.IsMissing()) RaiseCast(value, "String");
  return foundation::VarToText(value);
}

// Judges the text form first, so the number 2 is true by way of "2". A date whose text is neither
// number nor word falls through to its day count at the end, which makes day 0 false.
bool GisVarToBoolean(const TGIS_Variant& value) {
  std::string text;
  // VarToText would raise for a byte array with String as the target; skipping it lets the error
  // below name Boolean.
  const bool hasText = value.Type() != TGIS_VarType::ByteArray;
  if (hasText) {
    text = foundation::VarToText(value);
    if (const auto b = TextToBoolean(text)) return *b;
    const std::string_view t = foundation::TrimBlanks(text);
    static constexpr struct {
      const char* word;
      bool value;
    } kWords[] = {{"Y", true},    {"N", false}, {"T", true}, {"F", false},
                  {"YES", true},  {"NO", false}, {"1", true}, {"0", false}};
    for (const auto& w : kWords) {
      if (foundation::SameTextAscii(t, w.word)) return w.value;
    }
  }
  if (value.IsEmpty()) return false;
  if (const bool* b = value.Get<bool>()) return *b;
  if (GisVarIsString(value) || value.IsNull() || !hasText) RaiseCast(value, "Boolean");
  return foundation::VarToDouble(value) != 0;
}

// The order of the cases matters. Once pairs of texts, Null, pairs of Empty and byte arrays are
// settled, what remains are numbers, dates, Booleans and Empty as 0, or a text against one of the
// first three.
bool GisVarEquals(const TGIS_Variant& a, const TGIS_Variant& b) {
  if (GisVarIsString(a) && GisVarIsString(b)) {
    return foundation::VarToText(a) == foundation::VarToText(b);
  }
  // Tested before the Empty rules, so Null and Empty are unequal here although IsMissing groups
  // them.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsEmpty() && b.IsEmpty()) return true;
  // Empty stands for "" next to a text and for 0 next to anything else.
  if (a.IsEmpty() && GisVarIsString(b)) return foundation::VarToText(b).empty();
  if (b.IsEmpty() && GisVarIsString(a)) return foundation::VarToText(a).empty();
  const auto* bytesA = a.Get<std::vector<std::uint8_t>>();
  const auto* bytesB = b.Get<std::vector<std::uint8_t>>();
  // This also makes Empty next to a byte array unequal, before either value could reach
  // VarToDouble.
  if (bytesA != nullptr || bytesB != nullptr) {
    return bytesA != nullptr && bytesB != nullptr && *bytesA == *bytesB;
  }
  // Whole numbers compare exactly (64-bit values lose digits as Doubles).
  const auto* u64A = a.Get<std::uint64_t>();
  const auto* u64B = b.Get<std::uint64_t>();
  if (u64A != nullptr && u64B != nullptr) return *u64A == *u64B;
  // Gives a value only for types that fit int64 without loss, with Empty as 0 and true as -1.
  // Types that may not fit or may hold a fraction give nothing.
  auto exactInteger = [](const TGIS_Variant& v) -> std::optional<std::int64_t> {
    switch (v.Type()) {
      case TGIS_VarType::Int8: case TGIS_VarType::Int16: case TGIS_VarType::Int32:
      case TGIS_VarType::UInt8: case TGIS_VarType::UInt16: case TGIS_VarType::UInt32:
      case TGIS_VarType::Int64: case TGIS_VarType::Boolean: case TGIS_VarType::Empty:
        return v.IsEmpty() ? 0 : ToInt64(v);
      default:
        return std::nullopt;
    }
  };
  const auto intA = exactInteger(a), intB = exactInteger(b);
  if (intA && intB) return *intA == *intB;
  // Mixed pairs meet as Doubles: the text "1.0" equals the integer 1, and a currency scaled to
  // 15000 equals the Double 1.5. NaN equals nothing, itself included.
  try {
    const double x = a.IsEmpty() ? 0.0 : foundation::VarToDouble(a);
    const double y = b.IsEmpty() ? 0.0 : foundation::VarToDouble(b);
    return x == y;
  } catch (const EConvertError&) {
    return false;  // a text that is no number equals no number
  }
}

// The type is checked before count, so a value that is no byte array raises even for a count of 0.
// From a longer array just the first count bytes are copied, and buffer must have room for them.
void GisVarArrayToBuffer(const TGIS_Variant& value, void* buffer, int count) {
  const auto* bytes = value.Get<std::vector<std::uint8_t>>();
  if (bytes == nullptr) RaiseCast(value, "Array of Byte");
  if (count <= 0) return;
  if (static_cast<size_t>(count) > bytes->size()) {
    throw EVariantError("Variant array holds " + std::to_string(bytes->size()) +
                        " bytes, fewer than the " + std::to_string(count) + " asked for");
  }
  std::memcpy(buffer, bytes->data(), static_cast<size_t>(count));
}

// A byte array raises here by way of VarToText.
std::string GisVarToWideCP(const TGIS_Variant& value, int codePage) {
  if (const auto* ansi = value.Get<TGIS_AnsiText>()) return GisAnsiToWideCP(ansi->Bytes, codePage);
  return foundation::VarToText(value);
}
