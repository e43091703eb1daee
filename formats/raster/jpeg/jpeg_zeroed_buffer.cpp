#include "formats/raster/jpeg/jpeg_zeroed_buffer.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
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

// The one released mapping kept for reuse, shared by every decoder of the process.
struct Spare {
  std::mutex lock;
  void* bytes = nullptr;
  size_t mapped = 0;
};
Spare& TheSpare() {
  static Spare spare;
  return spare;
}

// Takes the spare when it holds `rounded` bytes without being more than twice as large (a small
// buffer should not hold on to a large mapping); null otherwise.
void* TakeSpare(size_t rounded, size_t& mapped) {
  Spare& spare = TheSpare();
  std::lock_guard<std::mutex> hold(spare.lock);
  if (spare.bytes == nullptr || spare.mapped < rounded || spare.mapped / 2 > rounded)
    return nullptr;
  void* bytes = spare.bytes;
  mapped = spare.mapped;
  spare.bytes = nullptr;
  spare.mapped = 0;
  return bytes;
}

// Keeps `bytes` as the spare, unmapping what it replaces; too large a buffer is unmapped.
void GiveSpare(void* bytes, size_t mapped) {
  if (mapped > JpegZeroedBytes::kSpareLimit) {
    munmap(bytes, mapped);
    return;
  }
  Spare& spare = TheSpare();
  void* replaced = nullptr;
  size_t replacedSize = 0;
  {
    std::lock_guard<std::mutex> hold(spare.lock);
    replaced = spare.bytes;
    replacedSize = spare.mapped;
    spare.bytes = bytes;
    spare.mapped = mapped;
  }
  if (replaced != nullptr) munmap(replaced, replacedSize);
}
#endif
}  // namespace

void JpegZeroedBytes::Assign(size_t size) {
  Release();
  if (size == 0) return;
#if CORVAXA_JPEG_MAPPED_BUFFERS
  if (size >= kMappedFrom) {
    // Whole huge pages, from a mapping that leaves room to start at a huge-page boundary.
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    if (void* reused = TakeSpare(rounded, mapped_)) {
      std::memset(reused, 0, size);
      bytes_ = reused;
      return;
    }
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
    GiveSpare(bytes_, mapped_);
#endif
  }
  bytes_ = nullptr;
  mapped_ = 0;
}
