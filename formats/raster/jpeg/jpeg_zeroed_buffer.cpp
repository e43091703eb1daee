#include "formats/raster/jpeg/jpeg_zeroed_buffer.h"

#include <array>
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

// The released mappings kept for reuse, shared by every decoder of the process: two, as a picture
// decoded whole holds two large buffers (its coefficients and its samples). The newer comes first.
struct Spare {
  std::mutex lock;
  std::array<void*, 2> bytes{};
  std::array<size_t, 2> mapped{};
};
Spare& TheSpare() {
  static Spare spare;
  return spare;
}

// Takes the smallest spare that holds `rounded` bytes without being more than twice as large (a
// small buffer should not hold on to a large mapping); null when none does.
void* TakeSpare(size_t rounded, size_t& mapped) {
  Spare& spare = TheSpare();
  std::lock_guard<std::mutex> hold(spare.lock);
  size_t best = spare.bytes.size();
  for (size_t i = 0; i < spare.bytes.size(); ++i) {
    if (spare.bytes[i] == nullptr || spare.mapped[i] < rounded || spare.mapped[i] / 2 > rounded)
      continue;
    if (best == spare.bytes.size() || spare.mapped[i] < spare.mapped[best]) best = i;
  }
  if (best == spare.bytes.size()) return nullptr;
  void* bytes = spare.bytes[best];
  mapped = spare.mapped[best];
  spare.bytes[best] = nullptr;
  spare.mapped[best] = 0;
  return bytes;
}

// Keeps `bytes` as the newer spare; the older one is unmapped when both would hold more than
// kSpareLimit bytes, and the one before it always. Too large a buffer is unmapped.
void GiveSpare(void* bytes, size_t mapped) {
  if (mapped > JpegZeroedBytes::kSpareLimit) {
    munmap(bytes, mapped);
    return;
  }
  Spare& spare = TheSpare();
  std::array<void*, 2> dropped{};
  std::array<size_t, 2> droppedSize{};
  {
    std::lock_guard<std::mutex> hold(spare.lock);
    // A taken slot leaves a gap: the older spare moves up into it.
    if (spare.bytes[0] == nullptr) {
      spare.bytes[0] = spare.bytes[1];
      spare.mapped[0] = spare.mapped[1];
      spare.bytes[1] = nullptr;
      spare.mapped[1] = 0;
    }
    dropped[0] = spare.bytes[1];
    droppedSize[0] = spare.mapped[1];
    spare.bytes[1] = spare.bytes[0];
    spare.mapped[1] = spare.mapped[0];
    spare.bytes[0] = bytes;
    spare.mapped[0] = mapped;
    if (spare.bytes[1] != nullptr && mapped + spare.mapped[1] > JpegZeroedBytes::kSpareLimit) {
      dropped[1] = spare.bytes[1];
      droppedSize[1] = spare.mapped[1];
      spare.bytes[1] = nullptr;
      spare.mapped[1] = 0;
    }
  }
  for (size_t i = 0; i < dropped.size(); ++i)
    if (dropped[i] != nullptr) munmap(dropped[i], droppedSize[i]);
}
#endif
}  // namespace

void JpegZeroedBytes::Assign(size_t size, bool cleared) {
  Release();
  if (size == 0) return;
#if CORVAXA_JPEG_MAPPED_BUFFERS
  if (size >= kMappedFrom) {
    // Whole huge pages, from a mapping that leaves room to start at a huge-page boundary.
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    if (void* reused = TakeSpare(rounded, mapped_)) {
      if (cleared) std::memset(reused, 0, size);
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
  bytes_ = cleared ? std::calloc(size, 1) : std::malloc(size);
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
