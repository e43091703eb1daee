#pragma once

// The batch mode of crsconv: many commands in one run, so that a long list of systems or
// projections costs one start of the program.
//
//   crsconv --batch    reads standard input as commands, each followed by its input lines
//
// A line "> ARGUMENTS" is a command, its arguments as on the command line separated by blanks
// (a system whose text holds blanks is given as @FILE); the lines after it, up to the next
// command, are its input, as standard input would be for the command run alone. Each command's
// output follows its own line, echoed as it stands; messages go to standard error. The exit
// code is the highest of the commands' (2 also for lines before the first command).

#include <iosfwd>
#include <string>
#include <vector>

namespace crsconv {

std::string BatchUsage();

bool IsBatchCommand(const std::vector<std::string>& _args);

int RunBatch(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
             std::ostream& _err);

}  // namespace crsconv
