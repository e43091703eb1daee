/*
 * Writes angles as degree, minute and second text and reads such text back. Writing goes through
 * AngleToText, which gets rounded parts from the split functions and adds signs, padding and
 * hemisphere letters. Reading goes through ReadOrRaise to TextToAngle, which takes the sign or
 * letter off, reads one number or up to three parts, and leaves range checks and wrapping to the
 * joining functions. The kind of angle decides the limits and which letters are allowed.
 */
#include "foundation/angle_text.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "foundation/angle_dms.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"

namespace {

enum class AngleKind { Angle, Latitude, Longitude };

constexpr std::string_view kDegreeSign = "\xC2\xB0";

// `_value` in decimal with at least `_digits` digits, zeros in front.
std::string Padded(int64_t _value, int32_t _digits) {
  std::string digits = std::to_string(_value < 0 ? -_value : _value);
  if (static_cast<int64_t>(digits.size()) < _digits)
    digits.insert(0, static_cast<size_t>(_digits) - digits.size(), '0');
  return _value < 0 ? "-" + digits : digits;
}

std::string AngleToText(AngleKind _kind, double _angle, bool _spaces, int32_t _decimals,
                        bool _leadingZeros) {
  foundation::DmsParts parts;
  switch (_kind) {
    case AngleKind::Angle:
      parts = foundation::SplitAngle(_angle, _decimals);
      break;
    case AngleKind::Latitude:
      parts = foundation::SplitLatitude(_angle, _decimals);
      break;
    case AngleKind::Longitude:
      parts = foundation::SplitLongitude(_angle, _decimals);
      break;
  }
  // With leading zeros 5° is written 005, or 05 for a latitude, whose degrees need no more than
  // two digits.
  const int32_t degreeDigits = !_leadingZeros ? 1 : _kind == AngleKind::Latitude ? 2 : 3;
  const int32_t partDigits = _leadingZeros ? 2 : 1;

  std::string text;
  // The sign goes in front of the degrees rather than on them, so that angles between -1° and 0°
  // keep it.
  if (_kind == AngleKind::Angle && parts.Sign < 0) text += '-';
  text += Padded(parts.Deg, degreeDigits);
  text += kDegreeSign;
  text += ' ' + Padded(parts.Min, partDigits) + "' " + Padded(parts.Sec, partDigits);
  // The fraction is a whole number of the smallest decimal unit, so it needs its zeros back: 5
  // with 2 decimals is ".05", not ".5".
  if (_decimals > 0) text += '.' + Padded(parts.Frac, _decimals);
  text += '"';
  if (_kind == AngleKind::Latitude) text += parts.Sign < 0 ? " S" : " N";
  if (_kind == AngleKind::Longitude) text += parts.Sign < 0 ? " W" : " E";

  // Blanks are taken out at the end, so both layouts share the code above: 28° 30' 0.00" N becomes
  // 28°30'0.00"N.
  if (!_spaces) std::erase(text, ' ');
  return text;
}

bool IsHemisphereLetter(char _c) { return _c == 'E' || _c == 'N' || _c == 'S' || _c == 'W'; }

// Only a filter on characters: "1-2" passes too, and ReadNumber has the last word. Text it refuses
// goes on to be split into parts.
bool IsPlainNumber(std::string_view _text) {
  return _text.find_first_not_of("+,-.0123456789") == std::string_view::npos;
}

// Turns the number reader's exception into an empty result, so callers can try another reading or
// raise their own error.
std::optional<double> ReadNumber(std::string_view _text) {
  try {
    return GisStrToFloatTolerant(_text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Thrown inside this reader for text that cannot be understood; ReadOrRaise catches it and turns
// it into the public error.
struct InvalidText {};

// Minutes and seconds lie in 0 .. below 60.
double ReadPart(const std::string& _token) {
  const std::optional<double> v = ReadNumber(_token);
  // The range test is negated as a whole so that a NaN is refused as well.
  if (!v || !(*v >= 0 && *v < 60)) throw InvalidText{};
  return *v;
}

double TextToAngle(AngleKind _kind, std::string_view _text) {
  std::string text;
  // Decimal commas become points and ASCII letters go to upper case, so later steps test one form
  // only: "52,5n" is read as "52.5N". The bytes of the degree sign are left as they are.
  for (char c : _text)
    text += c == ',' ? '.' : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  text = std::string(foundation::TrimBlanks(text));

  char signChar = ' ';
  bool letter = false;
  // A single character is not searched for a hemisphere letter, as no number would be left beside
  // it.
  if (text.size() > 1) {
    if (IsHemisphereLetter(text.back())) {
      signChar = text.back();
      letter = true;
      text.pop_back();
    }
    if (!text.empty() && IsHemisphereLetter(text.front())) {
      signChar = text.front();
      letter = true;
      text.erase(0, 1);
    }
  }

  double deg = 0;
  double min = 0;
  double sec = 0;
  std::optional<double> whole;
  if (IsPlainNumber(text)) whole = ReadNumber(text);
  if (whole) {
    deg = *whole;
    if (deg < 0) {
      signChar = '-';
      deg = -deg;
    }
  } else {
    TGIS_Tokenizer tokenizer;
    tokenizer.Execute(text, std::string(kDegreeSign) + "'\":/ ");
    const std::vector<std::string>& tokens = tokenizer.Result();
    if (tokens.empty() || tokens.size() > 3) throw InvalidText{};
    const std::optional<double> first = ReadNumber(tokens[0]);
    if (!first) throw InvalidText{};
    deg = *first;
    if (tokens.size() >= 2) {
      // A part followed by a smaller one must be whole: 52.5° 30' is refused, 52° 30.5' is
      // accepted. Commas are points by now, so this one test covers both.
      if (tokens[0].find('.') != std::string::npos) throw InvalidText{};
      min = ReadPart(tokens[1]);
    }
    if (tokens.size() == 3) {
      if (tokens[1].find('.') != std::string::npos) throw InvalidText{};
      sec = ReadPart(tokens[2]);
    }
    if (deg < 0) {
      if (letter) throw InvalidText{};
      signChar = '-';
      deg = -deg;
    }
  }

  // Zero marks a sign not yet understood. It stays zero when the letter does not suit the kind, so
  // "52N" is refused as a longitude and as a plain angle.
  int32_t sign = 0;
  if (signChar == ' ' || signChar == '+') sign = 1;
  if (signChar == '-') sign = -1;
  if (_kind == AngleKind::Latitude && (signChar == 'N' || signChar == 'S'))
    sign = signChar == 'N' ? 1 : -1;
  if (_kind == AngleKind::Longitude && (signChar == 'E' || signChar == 'W'))
    sign = signChar == 'E' ? 1 : -1;
  if (sign == 0) throw InvalidText{};

  // Degrees go in without their sign, which is passed apart, so that it applies to minutes and
  // seconds too.
  switch (_kind) {
    case AngleKind::Latitude:
      return GisDMSToLatitude(deg, min, sec, sign);
    case AngleKind::Longitude:
      return GisDMSToLongitude(deg, min, sec, sign);
    case AngleKind::Angle:
      break;
  }
  return GisDMSToAngle(deg, min, sec, sign);
}

// Both failures, unreadable text and an angle out of range, end in one error that carries the
// caller's text as given, not the changed copy or the number in degrees.
double ReadOrRaise(AngleKind _kind, std::string_view _text) {
  try {
    return TextToAngle(_kind, _text);
  } catch (const InvalidText&) {
  } catch (const EGIS_Exception&) {
  }
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_COORDINATE_INVALID), std::string(_text), 0);
}

}  // namespace

std::string GisAngleToStr(double _angle) { return GisAngleToStr(_angle, true, 2, false); }
std::string GisLatitudeToStr(double _angle) { return GisLatitudeToStr(_angle, true, 2, false); }
std::string GisLongitudeToStr(double _angle) { return GisLongitudeToStr(_angle, true, 2, false); }

std::string GisAngleToStr(double _angle, bool _spaces, int32_t _decimals, bool _leadingZeros) {
  return AngleToText(AngleKind::Angle, _angle, _spaces, _decimals, _leadingZeros);
}

std::string GisLatitudeToStr(double _angle, bool _spaces, int32_t _decimals, bool _leadingZeros) {
  return AngleToText(AngleKind::Latitude, _angle, _spaces, _decimals, _leadingZeros);
}

std::string GisLongitudeToStr(double _angle, bool _spaces, int32_t _decimals, bool _leadingZeros) {
  return AngleToText(AngleKind::Longitude, _angle, _spaces, _decimals, _leadingZeros);
}

double GisStrToAngle(std::string_view _text) { return ReadOrRaise(AngleKind::Angle, _text); }
double GisStrToLatitude(std::string_view _text) { return ReadOrRaise(AngleKind::Latitude, _text); }
double GisStrToLongitude(std::string_view _text) {
  return ReadOrRaise(AngleKind::Longitude, _text);
}
