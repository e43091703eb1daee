// The memory of contour vertices. One overlay makes and frees vertices by the hundred thousand,
// the merges of a buffer by the million, and the C library's heap, cut up by the vertices of the
// merges before, spends longer finding room for each than the overlay spends on it. So each
// thread keeps the vertices it frees (up to a bound) and hands them out again; the rest go back
// to the heap, and a thread's kept vertices go back when it ends. Under AddressSanitizer a kept
// vertex is poisoned until it is handed out again.

#include <cstddef>
#include <new>

#include "geometry/contour.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VERTEX_POOL_POISON(_p) ASAN_POISON_MEMORY_REGION(_p, sizeof(T_Vertex))
#define VERTEX_POOL_UNPOISON(_p) ASAN_UNPOISON_MEMORY_REGION(_p, sizeof(T_Vertex))
#else
#define VERTEX_POOL_POISON(_p) static_cast<void>(0)
#define VERTEX_POOL_UNPOISON(_p) static_cast<void>(0)
#endif

namespace {

// About 12 MB of vertices at most stay with a thread.
constexpr std::size_t kKeptVertices = std::size_t{1} << 16;

// A kept vertex's memory, holding the next kept one.
struct KeptVertex {
  KeptVertex* Next = nullptr;
};
static_assert(sizeof(T_Vertex) >= sizeof(KeptVertex));

// Plain data, so that it stays usable while the thread ends: once Closed, nothing is kept.
struct KeptVertices {
  KeptVertex* First = nullptr;
  std::size_t Count = 0;
  bool Closed = false;
};
thread_local KeptVertices keptVertices;

// Gives the thread's kept vertices back to the heap when the thread ends.
struct KeptVerticesRelease {
  ~KeptVerticesRelease() {
    KeptVertices& kept = keptVertices;
    kept.Closed = true;
    while (KeptVertex* vertex = kept.First) {
      VERTEX_POOL_UNPOISON(vertex);
      kept.First = vertex->Next;
      ::operator delete(vertex);
    }
    kept.Count = 0;
  }
};
thread_local KeptVerticesRelease keptVerticesRelease;

}  // namespace

void* T_Vertex::operator new(std::size_t _size) {
  KeptVertices& kept = keptVertices;
  if (_size == sizeof(T_Vertex) && kept.First) {
    KeptVertex* vertex = kept.First;
    VERTEX_POOL_UNPOISON(vertex);
    kept.First = vertex->Next;
    --kept.Count;
    return vertex;
  }
  return ::operator new(_size);
}

void T_Vertex::operator delete(void* _vertex, std::size_t _size) noexcept {
  if (!_vertex) return;
  KeptVertices& kept = keptVertices;
  if (_size != sizeof(T_Vertex) || kept.Closed || kept.Count >= kKeptVertices) {
    ::operator delete(_vertex);
    return;
  }
  // Touching the release makes the thread construct it, and so run it at its end.
  static_cast<void>(&keptVerticesRelease);
  kept.First = new (_vertex) KeptVertex{kept.First};
  ++kept.Count;
  VERTEX_POOL_POISON(_vertex);
}
