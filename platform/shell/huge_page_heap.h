#pragma once

#include <optional>
#include <string>

namespace platform {

// Loading a chart's data makes millions of small objects, and on virtual machines the first
// touch of every fresh 4 KiB page of the heap costs more than filling it. The C library backs
// its heap with transparent huge pages when its tunable "glibc.malloc.hugetlb" is 1, but reads
// its tunables only when a process starts: so the program starts itself once more with it.

// The tunables text to start again with: `_current` (GLIBC_TUNABLES, may be null) with the
// huge-page tunable added; nothing when it names that tunable already (the user's choice or
// the restart done) or when `_optOut` (CORVAXA_HUGE_PAGES) is "0".
std::optional<std::string> HugePageTunables(const char* _current, const char* _optOut);

// Starts the running program again from its own executable, with the same arguments and the
// tunable set, when HugePageTunables asks for it; returns (and the program runs on as it is)
// when nothing is to be done or the restart fails.
void RestartWithHugePageHeap(char** _argv);

}  // namespace platform
