#pragma once

// The memory the engine keeps per thread between its runs.
//
// Small working objects (contour vertices, the edges and crossing descriptors of an overlay): one
// overlay makes and frees them by the hundred thousand, the merges of a buffer by the million,
// and a stream of small overlays makes and frees a few dozen each time: the C library's heap, cut
// up by the objects of the runs before, spends longer finding room for each than the engine
// spends on it. So each thread keeps the blocks of one size it frees (up to a bound) and hands
// them out again; the rest go back to the heap.
//
// Large working arrays (a noding's points and pairs, a segment index's boxes and tree, a face
// table): the C library maps such blocks afresh or gives the top of its heap back to the system
// when they are freed, so each run of a buffer touched its megabytes of arrays anew, and each
// page touched anew costs a fault (microseconds on a virtual machine), more than the work done on
// it. So each thread keeps the large blocks its arrays free, up to a bound in bytes, and hands one
// out again for a request it holds; small arrays go to the heap as they are.
//
// A thread's kept memory goes back when it ends. Under AddressSanitizer kept memory is poisoned
// until it is handed out again, and so is the part of a large block beyond the request it serves.

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GEOMETRY_KEPT_POISON(_p, _size) ASAN_POISON_MEMORY_REGION(_p, _size)
#define GEOMETRY_KEPT_UNPOISON(_p, _size) ASAN_UNPOISON_MEMORY_REGION(_p, _size)
#else
#define GEOMETRY_KEPT_POISON(_p, _size) static_cast<void>(0)
#define GEOMETRY_KEPT_UNPOISON(_p, _size) static_cast<void>(0)
#endif

namespace geometry {

// Blocks of `kSize` bytes, at most `kMostKept` of them kept by each thread. Blocks of another
// size (a derived class's) pass straight to the heap.
template <std::size_t kSize, std::size_t kMostKept>
class KeptBlocks {
 public:
  static void* Take(std::size_t _size) {
    Kept& kept = keptBlocks;
    if (_size == kSize && kept.First) {
      Block* block = kept.First;
      GEOMETRY_KEPT_UNPOISON(block, kSize);
      kept.First = block->Next;
      --kept.Count;
      return block;
    }
    return ::operator new(_size);
  }

  static void Give(void* _block, std::size_t _size) noexcept {
    if (!_block) return;
    Kept& kept = keptBlocks;
    if (_size != kSize || kept.Closed || kept.Count >= kMostKept) {
      ::operator delete(_block);
      return;
    }
    // Touching the release makes the thread construct it, and so run it at its end; before the
    // first block is kept will do (and whenever none is kept, which costs no more).
    if (!kept.First) static_cast<void>(&release);
    kept.First = new (_block) Block{kept.First};
    ++kept.Count;
    GEOMETRY_KEPT_POISON(_block, kSize);
  }

 private:
  // A kept block's memory, holding the next kept one.
  struct Block {
    Block* Next = nullptr;
  };
  static_assert(kSize >= sizeof(Block));

  // Plain data, so that it stays usable while the thread ends: once Closed, nothing is kept.
  struct Kept {
    Block* First = nullptr;
    std::size_t Count = 0;
    bool Closed = false;
  };

  // Gives the thread's kept blocks back to the heap when the thread ends.
  struct Release {
    ~Release() {
      Kept& kept = keptBlocks;
      kept.Closed = true;
      while (Block* block = kept.First) {
        GEOMETRY_KEPT_UNPOISON(block, kSize);
        kept.First = block->Next;
        ::operator delete(block);
      }
      kept.Count = 0;
    }
  };

  static inline thread_local Kept keptBlocks;
  static inline thread_local Release release;
};

// Large blocks kept by each thread: at least kSmallest bytes each, at most kMostKept bytes in all.
// A block may be given back on any thread (an array made on one thread and freed on another): it
// is then kept by that one.
class KeptBuffers {
 public:
  static constexpr std::size_t kSmallest = std::size_t{64} << 10;
  static constexpr std::size_t kMostKept = std::size_t{64} << 20;

  // A block of at least `_bytes` (not less than kSmallest), aligned as the heap's blocks are:
  // a kept one no more than twice as large if there is one, the smallest such, else a new one.
  static void* Take(std::size_t _bytes);
  // The block, from Take, is kept; the blocks kept longest go back to the heap when more than
  // kMostKept bytes would be kept, and so does every block given while the thread ends.
  static void Give(void* _block) noexcept;
  // The bytes the calling thread keeps now.
  static std::size_t KeptBytes() noexcept;
};

// The allocator of the engine's large working arrays: those of kSmallest bytes and more come
// from and go back to the calling thread's kept buffers, smaller ones to the heap. Arrays that
// leave the engine (in shapes and in what its interface returns) stay plain vectors.
template <typename T>
class KeptAllocator {
 public:
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  KeptAllocator() noexcept = default;
  template <typename U>
  KeptAllocator(const KeptAllocator<U>&) noexcept {}  // NOLINT: converts as allocators do

  T* allocate(std::size_t _count) {
    if (_count > std::numeric_limits<std::size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    const std::size_t bytes = _count * sizeof(T);
    return static_cast<T*>(bytes < KeptBuffers::kSmallest ? ::operator new(bytes)
                                                          : KeptBuffers::Take(bytes));
  }
  void deallocate(T* _block, std::size_t _count) noexcept {
    const std::size_t bytes = _count * sizeof(T);
    if (bytes < KeptBuffers::kSmallest)
      ::operator delete(_block, bytes);
    else
      KeptBuffers::Give(_block);
  }

  template <typename U>
  bool operator==(const KeptAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using KeptVector = std::vector<T, KeptAllocator<T>>;

}  // namespace geometry
