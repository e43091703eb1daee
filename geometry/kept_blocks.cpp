// The large blocks each thread keeps (geometry/kept_blocks.h): a list, the block given last
// first, each block's size in a head in front of the memory handed out.

#include "geometry/kept_blocks.h"

#include <limits>
#include <new>

namespace geometry {
namespace {

// In front of each large block: the bytes behind it, and while it is kept the next kept block.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Head {
  std::size_t Bytes = 0;
  Head* Next = nullptr;
};

// Requests are rounded up to whole pages, so that arrays of nearly one size (the same work on
// slightly other shapes) fit each other's blocks.
constexpr std::size_t kPage = 4096;

void* MemoryOf(Head* _head) { return _head + 1; }

Head* HeadOf(void* _memory) { return static_cast<Head*>(_memory) - 1; }

void Free(Head* _head) noexcept {
  GEOMETRY_KEPT_UNPOISON(MemoryOf(_head), _head->Bytes);
  ::operator delete(_head, sizeof(Head) + _head->Bytes);
}

// Plain data, so that it stays usable while the thread ends: once Closed, nothing is kept.
struct KeptList {
  Head* First = nullptr;
  std::size_t Bytes = 0;
  bool Closed = false;
};

thread_local KeptList kept;

// Gives the thread's kept blocks back to the heap when the thread ends.
struct Release {
  ~Release() {
    kept.Closed = true;
    while (Head* head = kept.First) {
      kept.First = head->Next;
      Free(head);
    }
    kept.Bytes = 0;
  }
};

thread_local Release release;

}  // namespace

void* KeptBuffers::Take(std::size_t _bytes) {
  // The smallest kept block that holds the request without leaving more than half of it unused:
  // a much larger one stays for a request of its own size.
  Head** best = nullptr;
  for (Head** at = &kept.First; *at; at = &(*at)->Next) {
    const std::size_t bytes = (*at)->Bytes;
    if (bytes >= _bytes && bytes / 2 <= _bytes && (!best || bytes < (*best)->Bytes)) best = at;
  }
  Head* head = nullptr;
  if (best) {
    head = *best;
    *best = head->Next;
    kept.Bytes -= head->Bytes;
  } else {
    if (_bytes > std::numeric_limits<std::size_t>::max() - sizeof(Head) - kPage)
      throw std::bad_alloc();
    const std::size_t bytes = (_bytes + kPage - 1) / kPage * kPage;
    head = static_cast<Head*>(::operator new(sizeof(Head) + bytes));
    head->Bytes = bytes;
  }
  head->Next = nullptr;
  GEOMETRY_KEPT_UNPOISON(MemoryOf(head), _bytes);
  GEOMETRY_KEPT_POISON(static_cast<char*>(MemoryOf(head)) + _bytes, head->Bytes - _bytes);
  return MemoryOf(head);
}

void KeptBuffers::Give(void* _block) noexcept {
  if (!_block) return;
  Head* head = HeadOf(_block);
  if (kept.Closed || head->Bytes > kMostKept) {
    Free(head);
    return;
  }
  // Touching the release makes the thread construct it, and so run it at its end; before the
  // first block is kept will do (and whenever none is kept, which costs no more).
  if (!kept.First) static_cast<void>(&release);
  // The blocks kept longest go where the new one would take the kept bytes over the bound.
  std::size_t bytes = head->Bytes;
  Head** at = &kept.First;
  while (*at && bytes + (*at)->Bytes <= kMostKept) {
    bytes += (*at)->Bytes;
    at = &(*at)->Next;
  }
  while (Head* old = *at) {
    *at = old->Next;
    Free(old);
  }
  GEOMETRY_KEPT_POISON(MemoryOf(head), head->Bytes);
  head->Next = kept.First;
  kept.First = head;
  kept.Bytes = bytes;
}

std::size_t KeptBuffers::KeptBytes() noexcept { return kept.Bytes; }

}  // namespace geometry
