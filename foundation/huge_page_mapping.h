#pragma once

#include <cstddef>

// Large buffers of plain bytes on mappings of their own, asked for as transparent huge pages.
// On virtual machines the first touch of every fresh 4 KiB page costs more than filling it: a
// 200 MB picture touched page by page costs a second, on 2 MiB pages a fifth of that. A fresh
// mapping comes zeroed from the system, so such buffers are never cleared by hand.
// AddressSanitizer watches only what comes from the allocator, so its builds keep to calloc
// (CORVAXA_HUGE_PAGE_MAPPINGS 0), as does any system other than Linux.
#if defined(__SANITIZE_ADDRESS__)
#define CORVAXA_HUGE_PAGE_MAPPINGS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVAXA_HUGE_PAGE_MAPPINGS 0
#endif
#endif
#if !defined(CORVAXA_HUGE_PAGE_MAPPINGS)
#if defined(__linux__)
#define CORVAXA_HUGE_PAGE_MAPPINGS 1
#else
#define CORVAXA_HUGE_PAGE_MAPPINGS 0
#endif
#endif

namespace foundation {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Below this a buffer is not worth a mapping of its own.
inline constexpr std::size_t kHugePageMappedFrom = std::size_t{4} << 20;

// `_bytes` rounded up to whole huge pages.
constexpr std::size_t HugePageRounded(std::size_t _bytes) {
  return (_bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

#if CORVAXA_HUGE_PAGE_MAPPINGS
// A fresh, zeroed mapping of `_rounded` bytes (whole huge pages) that starts at a huge-page
// boundary, asked for as huge pages (only a wish: without them nothing changes); throws
// std::bad_alloc when the system has no room.
void* MapHugePages(std::size_t _rounded);
// Returns a mapping MapHugePages gave, with the size it was asked for.
void UnmapHugePages(void* _bytes, std::size_t _rounded);
#endif

}  // namespace foundation
