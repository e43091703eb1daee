#pragma once

// The coordinate-system modes of crsconv, through the registries of the engine:
//
//   crsconv --from CODE --to CODE [-f FORMAT]   converts "x y z" lines from one system to the
//                                                other (degrees for geographic systems, the
//                                                system's linear unit otherwise)
//   crsconv --from CODE --to CODE --extent      converts "XMin YMin XMax YMax" lines as extents
//                                                (the region each covers in the target)
//   crsconv --info CODE                          prints the system's name, kind and base codes

#include <iosfwd>
#include <string>
#include <vector>

namespace crsconv {

std::string SystemUsage();

// True when the command line asks for one of these modes.
bool IsSystemCommand(const std::vector<std::string>& _args);

// Runs the mode; returns the process exit code (2 for a bad command line).
int RunSystemCommand(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
                     std::ostream& _err);

}  // namespace crsconv
