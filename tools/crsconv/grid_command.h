#pragma once

// The grid-reference mode of crsconv:
//
//   crsconv --grid MGRS|GEOREF|F16GRS [-I]   reads "lon lat" lines in degrees and prints each
//                                             one's reference text with five digits per axis
//                                             (1 m for MGRS and F-16 GRS, a thousandth of a
//                                             minute for GEOREF); with -I reads texts and prints
//                                             "lon lat" of the south-west corner of the cell
//                                             each names; "*" or "* *" when it cannot answer

#include <iosfwd>
#include <string>
#include <vector>

namespace crsconv {

std::string GridUsage();

bool IsGridCommand(const std::vector<std::string>& _args);

int RunGridCommand(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
                   std::ostream& _err);

}  // namespace crsconv
