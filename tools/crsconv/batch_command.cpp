/*
 * Splits standard input into commands and runs them one after another through RunCommand, as if
 * each had been started alone. RunBatch gathers the lines after a command until the next one or
 * the end of input, and only then does runOne echo the command and run it. The exit codes are
 * folded into their maximum, so a failing command doesn't stop those after it.
 */
#include "tools/crsconv/batch_command.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>

#include "tools/crsconv/command.h"

namespace crsconv {
namespace {

constexpr std::string_view kCommandMark = "> ";

std::vector<std::string> splitArguments(std::string_view _text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    at = _text.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) break;
    // At the last word find_first_of gives npos, which the minimum turns into the text's size:
    // "--grid MGRS" yields 0..6, then 7..11. A carriage return counts as a blank, so it never
    // sticks to an argument.
    const std::size_t end = std::min(_text.find_first_of(" \t\r", at), _text.size());
    words.emplace_back(_text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Runs one command of the batch on the input lines gathered for it.
int runOne(const std::string& _line, const std::string& _input, std::ostream& _out,
           std::ostream& _err) {
  _out << _line << '\n';
  const std::vector<std::string> args =
      splitArguments(std::string_view(_line).substr(kCommandMark.size()));
  // RunCommand would lead back into RunBatch, so a nested batch ends here.
  if (IsBatchCommand(args)) {
    _err << "crsconv: a batch holds no --batch: " << _line << '\n';
    return 2;
  }
  std::istringstream input(_input);
  const int status = RunCommand(args, input, _out, _err);
  _out.flush();
  return status;
}

}  // namespace

std::string BatchUsage() {
  return "       crsconv --batch\n"
         "  runs the commands of standard input: a line \"> ARGUMENTS\" is a command (arguments\n"
         "  separated by blanks, a system with blanks in its text given as @FILE), the lines\n"
         "  up to the next command its input; each command's output follows its line, echoed,\n"
         "  and the exit code is the highest of the commands'\n";
}

bool IsBatchCommand(const std::vector<std::string>& _args) {
  return !_args.empty() && _args[0] == "--batch";
}

int RunBatch(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
             std::ostream& _err) {
  if (_args.size() != 1) {
    _err << "crsconv: --batch takes no other argument\n";
    return 2;
  }
  int status = 0;
  std::string command;  // the current command's line; empty before the first
  std::string input;
  std::string line;
  while (std::getline(_in, line)) {
    if (line.starts_with(kCommandMark)) {
      if (!command.empty()) status = std::max(status, runOne(command, input, _out, _err));
      command = line;
      input.clear();
    } else if (command.empty()) {
      _err << "crsconv: a line before the first command: " << line << '\n';
      // Plain assignment loses nothing: no command has run yet, so the status is 0 or 2.
      status = 2;
    } else {
      input += line;
      input += '\n';
    }
  }
  // No further command line follows the last command to set it off, so it runs here.
  if (!command.empty()) status = std::max(status, runOne(command, input, _out, _err));
  return status;
}

}  // namespace crsconv
