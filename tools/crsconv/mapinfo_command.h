#pragma once

// The MapInfo mode of crsconv:
//
//   crsconv --mapinfo SYSTEM    prints the system's MapInfo CoordSys clause (with its leading
//   blank)

#include <iosfwd>
#include <string>
#include <vector>

namespace crsconv {

std::string MapInfoUsage();

bool IsMapInfoCommand(const std::vector<std::string>& _args);

int RunMapInfoCommand(const std::vector<std::string>& _args, std::ostream& _out,
                      std::ostream& _err);

}  // namespace crsconv
