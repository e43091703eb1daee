/*
 * Converts date-times, held as day counts, to ISO text and back. Writing decodes the number into
 * parts and appends pieces as the precision asks. Reading tries the text as a plain number first
 * and turns to the ISO form only when that fails; there IsoCursor walks the text and ReadIsoParts
 * collects the parts for EncodeDateTime. Text of the wrong shape gives 0, while a number out of
 * range or parts that cannot be encoded raise EConvertError.
 */
#include "foundation/iso_date_text.h"

#include <cstdlib>
#include <ctime>
#include <optional>

#include "foundation/conversion_error.h"
#include "foundation/date_time_parts.h"
#include "foundation/number_text.h"

namespace {

// Needs a value from 0 to 99, since each digit is built as one character: 7 gives "07".
std::string TwoDigits(int32_t _value) {
  return std::string(1, static_cast<char>('0' + _value / 10)) +
         static_cast<char>('0' + _value % 10);
}

std::string Padded(int32_t _value, size_t _width) {
  std::string text = std::to_string(_value);
  if (text.size() < _width) text.insert(0, _width - text.size(), '0');
  return text;
}

// Reads the fixed-width pieces of an ISO text from left to right.
class IsoCursor {
 public:
  explicit IsoCursor(std::string_view _text) : FText(_text) {}

  bool AtEnd() const { return FPos == FText.size(); }
  bool Take(char _c) {
    if (FPos < FText.size() && FText[FPos] == _c) {
      ++FPos;
      return true;
    }
    return false;
  }
  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
  // Exactly `_count` digits.
  std::optional<int32_t> Digits(size_t _count) {
    // FPos never passes the end, so the subtraction cannot wrap. The position moves only after all
    // the digits are read, so a failed read consumes nothing.
    if (FText.size() - FPos < _count) return std::nullopt;
    int32_t v = 0;
    for (size_t i = 0; i < _count; ++i) {
      const char c = FText[FPos + i];
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    FPos += _count;
    return v;
  }
  // One or more digits, as text.
  std::string DigitRun() {
    const size_t start = FPos;
    while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') ++FPos;
    return std::string(FText.substr(start, FPos - start));
  }

 private:
  std::string_view FText;
  size_t FPos = 0;
};

// The parts of an ISO text; nothing when it does not fit the form.
std::optional<foundation::DateTimeParts> ReadIsoParts(std::string_view _text) {
  IsoCursor in(_text);
  in.Take('-');
  foundation::DateTimeParts p;
  const auto year = in.Digits(4);
  if (!year || !in.Take('-')) return std::nullopt;
  const auto month = in.Digits(2);
  if (!month || !in.Take('-')) return std::nullopt;
  const auto day = in.Digits(2);
  if (!day) return std::nullopt;
  p.Year = *year;
  p.Month = *month;
  p.Day = *day;
  if (in.AtEnd()) return p;

  if (!in.Take('T')) return std::nullopt;
  const auto hour = in.Digits(2);
  if (!hour || !in.Take(':')) return std::nullopt;
  const auto minute = in.Digits(2);
  if (!minute) return std::nullopt;
  p.Hour = *hour;
  p.Minute = *minute;
  if (in.Take(':')) {
    const auto second = in.Digits(2);
    if (!second) return std::nullopt;
    p.Second = *second;
    if (in.Take('.')) {
      const std::string fraction = in.DigitRun();
      if (fraction.empty()) return std::nullopt;
      // Padding and then cutting gives exactly three digits: "5" becomes "500" and "1234567"
      // becomes "123", cut rather than rounded.
      p.Millisecond = std::atoi((fraction + "00").substr(0, 3).c_str());
    }
  }
  // Taking "Z" moves the cursor, so the second AtEnd refuses text that follows it, as in
  // "12:30Zx".
  if (in.AtEnd() || in.Take('Z')) return in.AtEnd() ? std::optional(p) : std::nullopt;

  const char sign = in.Peek();
  if (!in.Take('+') && !in.Take('-')) return std::nullopt;
  const auto zoneHours = in.Digits(2);
  if (!zoneHours || !in.Take(':')) return std::nullopt;
  const auto zoneMinutes = in.Digits(2);
  if (!zoneMinutes || !in.AtEnd()) return std::nullopt;
  // The number serves the range check alone: "+05:30" becomes 5.3, "+14:00" passes as 14 and
  // "-12:30" fails as -12.3.
  const double zone = (sign == '-' ? -1 : 1) * (*zoneHours + *zoneMinutes / 100.0);
  if (zone < -12 || zone > 14) return std::nullopt;
  return p;
}

}  // namespace

std::string GisDateToIsoText(double _dateTime, int32_t _precision, bool _withZone) {
  const std::optional<foundation::DateTimeParts> p = foundation::DecodeDateTime(_dateTime);
  if (!p) throw EConvertError("Invalid date-time");
  std::string text = Padded(p->Year, 4) + "-" + TwoDigits(p->Month) + "-" + TwoDigits(p->Day);
  if (_precision < 1) return text;
  text += "T" + TwoDigits(p->Hour) + ":" + TwoDigits(p->Minute);
  if (_precision >= 2) text += ":" + TwoDigits(p->Second);
  if (_precision >= 3) text += "." + Padded(p->Millisecond, 3);
  if (_withZone) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const long offset = localtime_r(&now, &local) ? local.tm_gmtoff / 60 : 0;
    if (offset == 0) {
      text += "Z";
    } else {
      // Split from the magnitude so that neither part is negative: -210 minutes gives 3 and 30,
      // written "-03:30".
      const long magnitude = offset < 0 ? -offset : offset;
      text += (offset > 0 ? "+" : "-") + TwoDigits(static_cast<int32_t>(magnitude / 60)) + ":" +
              TwoDigits(static_cast<int32_t>(magnitude % 60));
    }
  }
  return text;
}

// Days of 0001-01-01 and of the day after 9999-12-31, counted from 1899-12-30.
constexpr double kFirstDay = -693593;
// Exclusive, so that times during the last day still pass: 2958465.75 is 18:00 on 9999-12-31.
constexpr double kDayAfterLast = 2958466;

double GisIsoTextToDate(std::string_view _text) {
  std::optional<double> number;
  try {
    number = GisStrToFloatTolerant(_text);
  } catch (const EConvertError&) {
  }
  // The range test below is negated as a whole because comparisons with NaN are false, so NaN ends
  // in the exception.
  if (number) {
    // "nan", "inf" and day counts beyond years 1 to 9999 read as numbers but are no moment.
    if (!(*number >= kFirstDay && *number < kDayAfterLast))
      throw EConvertError("Invalid date-time: " + std::string(_text));
    return *number;
  }
  const std::optional<foundation::DateTimeParts> parts = ReadIsoParts(_text);
  if (!parts) return 0;
  // Text can fit the form and still name no real date: "2023-02-30" passes ReadIsoParts, which
  // does not check the day against the month, and is refused here.
  const std::optional<double> days = foundation::EncodeDateTime(*parts);
  if (!days) throw EConvertError("Invalid date-time: " + std::string(_text));
  return *days;
}
