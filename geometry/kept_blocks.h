#pragma once

// The memory of the engine's small working objects (contour vertices, the edges and crossing
// descriptors of an overlay). One overlay makes and frees them by the hundred thousand, the merges
// of a buffer by the million, and a stream of small overlays makes and frees a few dozen each
// time: the C library's heap, cut up by the objects of the runs before, spends longer finding room
// for each than the engine spends on it. So each thread keeps the blocks of one size it frees (up
// to a bound) and hands them out again; the rest go back to the heap, and a thread's kept blocks
// go back when it ends. Under AddressSanitizer a kept block is poisoned until it is handed out
// again.

#include <cstddef>
#include <new>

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

}  // namespace geometry
