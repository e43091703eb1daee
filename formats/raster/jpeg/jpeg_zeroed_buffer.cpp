#include "formats/raster/jpeg/jpeg_zeroed_buffer.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// AddressSanitizer watches only what comes from the allocator, so its builds keep to calloc.
#if defined(__SANITIZE_ADDRESS__)
#define CORVAXA_JPEG_MAPPED_BUFFERS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVAXA_JPEG_MAPPED_BUFFERS 0
#endif
#endif
#if !defined(CORVAXA_JPEG_MAPPED_BUFFERS)
#if defined(__linux__)
#define CORVAXA_JPEG_MAPPED_BUFFERS 1
#else
#define CORVAXA_JPEG_MAPPED_BUFFERS 0
#endif
#endif

namespace {
#if CORVAXA_JPEG_MAPPED_BUFFERS
constexpr size_t kHugePage = size_t{2} << 20;
// Below this a buffer is not worth a mapping of its own.
constexpr size_t kMappedFrom = size_t{4} << 20;
#endif
}  // namespace

void JpegZeroedBytes::Assign(size_t size) {
  Release();
  if (size == 0) return;
#if CORVAXA_JPEG_MAPPED_BUFFERS
  if (size >= kMappedFrom) {
    // Whole huge pages, from a mapping that leaves room to start at a huge-page boundary.
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    const size_t length = rounded + kHugePage;
    void* mapping =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapping, aligned - start);
    const size_t tail = start + length - (aligned + rounded);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    bytes_ = reinterpret_cast<void*>(aligned);
    mapped_ = rounded;
    madvise(bytes_, mapped_, MADV_HUGEPAGE);  // only a wish: without huge pages nothing changes
    return;
  }
#endif
  bytes_ = std::calloc(size, 1);
  if (bytes_ == nullptr) throw std::bad_alloc();
}

void JpegZeroedBytes::Release() {
  if (bytes_ == nullptr) return;
  if (mapped_ == 0) {
    std::free(bytes_);
  } else {
#if CORVAXA_JPEG_MAPPED_BUFFERS
    munmap(bytes_, mapped_);
#endif
  }
  bytes_ = nullptr;
  mapped_ = 0;
}
