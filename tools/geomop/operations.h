#pragma once

// The operations geomop answers, each a thin call of the engine's shape operations.

#include <string>
#include <string_view>

#include "tools/geomop/request.h"

namespace geomop {

// The answer to one request: WKT, a matrix, true/false or a number. Refusal for a request that
// cannot be answered: an unknown operation, fields missing or too many, bad WKT, a kind of shape
// the operation does not take, a failing operation.
std::string Answer(const Request& _request);

std::string Usage();

}  // namespace geomop
