#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

// `_address` with the parameters ("NAME=value&NAME=value") added to its query ("?" or "&" as the
// address needs); a parameter of the address with the name of an added one (compared ignoring
// case) is dropped, so that a service reads each parameter once.
std::string WithQuery(const std::string& _address, const std::string& _parameters);

// The value of the address's query parameter of that name (compared ignoring case), as written;
// nothing when the query has no such parameter.
std::optional<std::string> QueryValue(const std::string& _address, std::string_view _name);

// The text as a query value: every byte but the unreserved letters, digits and "-._~" as %XX.
std::string QueryEncoded(const std::string& _text);

}  // namespace viewer
