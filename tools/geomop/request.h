#pragma once

// One input line of geomop: the operation's name and its fields, separated by single tabs.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace geomop {

// A line the tool cannot answer; the message goes to standard error.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Request {
  std::string operation;
  std::vector<std::string_view> fields;  // into the line, which must outlive the request
};

// Splits `_line` (a trailing carriage return dropped) at every tab.
Request SplitRequest(std::string_view _line);

// A finite number written as C writes it, the whole field; Refusal otherwise.
double ReadNumber(std::string_view _field);

// The number as %.17g writes it, whatever the locale; Refusal when it cannot be written.
std::string Number(double _value);

}  // namespace geomop
