#pragma once

#include <iosfwd>

#include "tools/crsconv/options.h"

namespace crsconv {

// Projects (or, with -I, unprojects) every line of `_in` onto `_out`; a point that fails prints
// "* *" and its error code goes to `_err`. Returns the process exit code.
int RunProjection(const Options& _opts, std::istream& _in, std::ostream& _out,
                  std::ostream& _err);

}  // namespace crsconv
