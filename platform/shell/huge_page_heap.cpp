#include "platform/shell/huge_page_heap.h"

#include <stdlib.h>
#include <unistd.h>

#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kTunable = "glibc.malloc.hugetlb";

}  // namespace

std::optional<std::string> HugePageTunables(const char* _current, const char* _optOut) {
  if (_optOut && std::string_view(_optOut) == "0") return std::nullopt;
  const std::string current = _current ? _current : "";
  if (current.find(kTunable) != std::string::npos) return std::nullopt;
  std::string tunables = current;
  if (!tunables.empty()) tunables += ':';
  tunables.append(kTunable).append("=1");
  return tunables;
}

void RestartWithHugePageHeap(char** _argv) {
  const std::optional<std::string> tunables =
      HugePageTunables(::getenv("GLIBC_TUNABLES"), ::getenv("CORVAXA_HUGE_PAGES"));
  if (!tunables || !_argv || !_argv[0]) return;
  if (::setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
  ::execv("/proc/self/exe", _argv);
  // The restart failed: the program runs on in this process. The tunable stays set, so that a
  // program it starts does not try again.
}

}  // namespace platform
