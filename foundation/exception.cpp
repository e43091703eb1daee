#include "foundation/exception.h"

#include <charconv>
#include <optional>
#include <variant>

namespace {

using Argument = std::variant<std::string, int>;

// A deliberately small printf subset: "%s" takes a text argument, "%d" an integer, "%%" is a
// percent sign. Outside text never acts as a format of its own, and only the arguments given are
// read: a placeholder of another kind, of the wrong type or without an argument fails the format.
std::optional<std::string> FormatWith(const std::string& format, const Argument& first,
                                      const Argument& second) {
  const Argument* args[] = {&first, &second};
  size_t next = 0;
  std::string out;
  out.reserve(format.size() + 32);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= format.size()) return std::nullopt;
    char kind = format[++i];
    if (kind == '%') {
      out += '%';
      continue;
    }
    if (next >= 2) return std::nullopt;
    const Argument& arg = *args[next++];
    if (kind == 's') {
      const std::string* text = std::get_if<std::string>(&arg);
      if (!text) return std::nullopt;
      out += *text;
    } else if (kind == 'd') {
      const int* number = std::get_if<int>(&arg);
      if (!number) return std::nullopt;
      out += std::to_string(*number);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

int LeadingErrorNumber(const std::string& message) {
  if (message.size() < 4) return 0;
  int value = 0;
  auto [ptr, ec] = std::from_chars(message.data(), message.data() + 4, value);
  if (ec != std::errc() || ptr != message.data() + 4) return 0;
  return value;
}

}  // namespace

EGIS_Exception::EGIS_Exception(const std::string& message, const std::string& refstring,
                               int refcode)
    : FErrNo(LeadingErrorNumber(message)), FRefString(refstring), FRefCode(refcode) {
  if (auto text = FormatWith(message, refstring, refcode)) {
    FMessage = std::move(*text);
  } else if (auto swapped = FormatWith(message, refcode, refstring)) {
    FMessage = std::move(*swapped);
  } else {
    FMessage = message;
  }
}

// The caught exception's text is appended after formatting: it comes from elsewhere and may hold
// percent signs of its own, which must neither consume the arguments nor spoil the format.
EGIS_Exception::EGIS_Exception(const std::string& message, const std::string& refstring,
                               int refcode, const std::exception& inner)
    : EGIS_Exception(message, refstring, refcode) {
  FMessage += "\r\n";
  FMessage += inner.what();
}
