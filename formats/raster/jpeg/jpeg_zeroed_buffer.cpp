#include "formats/raster/jpeg/jpeg_zeroed_buffer.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "foundation/huge_page_mapping.h"

namespace {
#if CORVAXA_HUGE_PAGE_MAPPINGS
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
    foundation::UnmapHugePages(bytes, mapped);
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
    if (dropped[i] != nullptr) foundation::UnmapHugePages(dropped[i], droppedSize[i]);
}
#endif
}  // namespace

void JpegZeroedBytes::Assign(size_t size, bool cleared) {
  Release();
  if (size == 0) return;
#if CORVAXA_HUGE_PAGE_MAPPINGS
  if (size >= foundation::kHugePageMappedFrom) {
    const size_t rounded = foundation::HugePageRounded(size);
    if (void* reused = TakeSpare(rounded, mapped_)) {
      if (cleared) std::memset(reused, 0, size);
      bytes_ = reused;
      return;
    }
    bytes_ = foundation::MapHugePages(rounded);
    mapped_ = rounded;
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
#if CORVAXA_HUGE_PAGE_MAPPINGS
    GiveSpare(bytes_, mapped_);
#endif
  }
  bytes_ = nullptr;
  mapped_ = 0;
}
