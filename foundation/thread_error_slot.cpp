#include "foundation/thread_error_slot.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace foundation {

namespace detail {
constinit thread_local int tHeldCodes = 0;
}  // namespace detail

namespace {

std::atomic<uint64_t> gNextId{1};

// The calling thread's non-zero codes by slot identity. `gCodes` is reached through the plain
// pointer, which is null before the list is first needed and again once the thread's list is
// gone, so a slot destroyed late (a process-wide registry at exit) never touches a dead list.
struct Codes;
thread_local Codes* gCodes = nullptr;

struct Codes {
  Codes() { gCodes = this; }
  ~Codes() {
    gCodes = nullptr;
    detail::tHeldCodes = 0;
  }
  std::vector<std::pair<uint64_t, int>> entries;
};

Codes& OwnCodes() {
  thread_local Codes codes;
  return codes;
}

}  // namespace

ThreadErrorSlot::ThreadErrorSlot() : FId(gNextId.fetch_add(1, std::memory_order_relaxed)) {}

ThreadErrorSlot::ThreadErrorSlot(const ThreadErrorSlot& _other) : ThreadErrorSlot() {
  Set(_other.Get());
}

ThreadErrorSlot::~ThreadErrorSlot() { Set(0); }

int ThreadErrorSlot::GetHeld() const {
  if (!gCodes) return 0;
  for (const auto& [id, code] : gCodes->entries)
    if (id == FId) return code;
  return 0;
}

void ThreadErrorSlot::SetHeld(int _code) {
  if (_code == 0 && (!gCodes || gCodes->entries.empty())) return;
  auto& entries = (gCodes ? *gCodes : OwnCodes()).entries;
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [this](const auto& entry) { return entry.first == FId; });
  if (it == entries.end()) {
    if (_code != 0) entries.emplace_back(FId, _code);
  } else if (_code != 0) {
    it->second = _code;
  } else {
    *it = entries.back();
    entries.pop_back();
  }
  detail::tHeldCodes = static_cast<int>(entries.size());
}

}  // namespace foundation
