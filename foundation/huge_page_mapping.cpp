#include "foundation/huge_page_mapping.h"

#if CORVAXA_HUGE_PAGE_MAPPINGS
#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace foundation {

void* MapHugePages(std::size_t _rounded) {
  // A mapping one huge page longer leaves room to start at a huge-page boundary; the ends
  // outside the buffer go back at once.
  const std::size_t length = _rounded + kHugePageBytes;
  void* mapping =
      mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (aligned > start) munmap(mapping, aligned - start);
  const std::size_t tail = start + length - (aligned + _rounded);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + _rounded), tail);
  void* bytes = reinterpret_cast<void*>(aligned);
  madvise(bytes, _rounded, MADV_HUGEPAGE);
  return bytes;
}

void UnmapHugePages(void* _bytes, std::size_t _rounded) { munmap(_bytes, _rounded); }

}  // namespace foundation
#endif
