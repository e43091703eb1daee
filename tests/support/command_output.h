#pragma once

// What a shell command prints on standard output, whole; empty when it cannot be started. The
// oracle tests read the reference tools through it.

#include <cstdio>
#include <string>

namespace test_support {

inline std::string CommandOutput(const std::string& _command) {
  std::string out;
  FILE* pipe = ::popen(_command.c_str(), "r");
  if (!pipe) return out;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  ::pclose(pipe);
  return out;
}

}  // namespace test_support
