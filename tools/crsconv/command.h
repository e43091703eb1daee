#pragma once

// One crsconv command: its arguments dispatched to the mode they ask for. The process runs one
// from its command line, a batch runs one for each of its command lines.

#include <iosfwd>
#include <string>
#include <vector>

namespace crsconv {

// The usage text of every mode.
std::string FullUsage();

// Runs the command `_args` (the arguments after the program name) with `_in` as its input
// lines; returns its exit code: 0 when all went well, 1 when some line was refused, 2 for a
// usage error or a system that does not resolve.
int RunCommand(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
               std::ostream& _err);

}  // namespace crsconv
