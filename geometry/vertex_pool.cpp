// Vertices, edges and crossing descriptors come from and go back to the blocks each thread keeps
// (geometry/kept_blocks.h).

#include <cstddef>

#include "geometry/contour.h"
#include "geometry/kept_blocks.h"

namespace {

// About 14 MB of vertices at most stay with a thread, and about 2.5 and 1.5 MB of edges and
// descriptors.
using KeptVertices = geometry::KeptBlocks<sizeof(T_Vertex), std::size_t{1} << 16>;
using KeptEdges = geometry::KeptBlocks<sizeof(T_Edge), std::size_t{1} << 16>;
using KeptDescriptors = geometry::KeptBlocks<sizeof(T_CrossVertexDescriptor), std::size_t{1} << 16>;

}  // namespace

void* T_Vertex::operator new(std::size_t _size) { return KeptVertices::Take(_size); }

void T_Vertex::operator delete(void* _vertex, std::size_t _size) noexcept {
  KeptVertices::Give(_vertex, _size);
}

void* T_Edge::operator new(std::size_t _size) { return KeptEdges::Take(_size); }

void T_Edge::operator delete(void* _edge, std::size_t _size) noexcept {
  KeptEdges::Give(_edge, _size);
}

void* T_CrossVertexDescriptor::operator new(std::size_t _size) {
  return KeptDescriptors::Take(_size);
}

void T_CrossVertexDescriptor::operator delete(void* _descriptor, std::size_t _size) noexcept {
  KeptDescriptors::Give(_descriptor, _size);
}
