#include "shapes/kept_viewer_vertices.h"

#include <bit>
#include <cstring>

namespace shapes {

namespace {

// What a shape's entry costs beside its parts: the hash node, its links and the allocator's
// header.
constexpr std::size_t kShapeOverhead = 48;
// The allocator's header of a part's vertex block.
constexpr std::size_t kBlockOverhead = 16;

std::uint64_t Word(const std::byte* _bytes) {
  std::uint64_t w;
  std::memcpy(&w, _bytes, sizeof w);
  return w;
}

// The finishing mix of a 64-bit hash: every input bit reaches every output bit.
std::uint64_t Avalanche(std::uint64_t _h) {
  _h ^= _h >> 33;
  _h *= 0xFF51AFD7ED558CCDull;
  _h ^= _h >> 33;
  _h *= 0xC4CEB9FE1A85EC53ull;
  _h ^= _h >> 33;
  return _h;
}

// Two lanes over the 8-byte words (a vertex's X into one, its Y into the other), each step a
// bijection of the lane, so that one changed coordinate always changes its lane.
std::uint64_t Lanes(const std::byte* _bytes, std::size_t _size, std::uint64_t _seed) {
  std::uint64_t a = _seed ^ 0x9E3779B97F4A7C15ull;
  std::uint64_t b = std::rotl(_seed, 32) ^ 0xC2B2AE3D27D4EB4Full;
  std::size_t i = 0;
  for (; i + 16 <= _size; i += 16) {
    a = std::rotl((a ^ Word(_bytes + i)) * 0x87C37B91114253D5ull, 31);
    b = std::rotl((b ^ Word(_bytes + i + 8)) * 0x4CF5AD432745937Full, 29);
  }
  for (; i < _size; ++i)
    a = std::rotl((a ^ std::to_integer<std::uint64_t>(_bytes[i])) * 0x100000001B3ull, 7);
  return Avalanche(a ^ std::rotl(b, 17) ^ _size);
}

}  // namespace

std::uint64_t VertexFingerprint(const std::byte* _xy, std::size_t _xyBytes, const std::byte* _z,
                                std::size_t _zBytes) {
  const std::uint64_t xy = Lanes(_xy, _xyBytes, 0);
  return _z && _zBytes ? Lanes(_z, _zBytes, xy) : xy;
}

void KeptViewerVertices::Meet(const Conditions& _conditions) {
  if (_conditions == FConditions) return;
  Clear();
  FConditions = _conditions;
}

std::size_t KeptViewerVertices::Cost(const Part& _part) const {
  return _part.vertices.capacity() * sizeof(TGIS_Point) + kBlockOverhead;
}

const TGIS_Point* KeptViewerVertices::Find(int _uid, int _part, std::uint64_t _fingerprint,
                                           int _count) {
  const auto found = FShapes.find(_uid);
  if (found == FShapes.end() || _part < 0) return nullptr;
  const std::vector<Part>& parts = found->second.parts;
  if (static_cast<std::size_t>(_part) >= parts.size()) return nullptr;
  const Part& part = parts[static_cast<std::size_t>(_part)];
  if (_count <= 0 || part.vertices.size() != static_cast<std::size_t>(_count) ||
      part.fingerprint != _fingerprint)
    return nullptr;
  return part.vertices.data();
}

bool KeptViewerVertices::HasRoomFor(int _count) const {
  const std::size_t need = static_cast<std::size_t>(_count) * sizeof(TGIS_Point) +
                           kBlockOverhead + sizeof(Part) + sizeof(Shape) + kShapeOverhead;
  return FBytes <= FByteBound && need <= FByteBound - FBytes;
}

KeptViewerVertices::Shape* KeptViewerVertices::Entry(int _uid) {
  const auto found = FShapes.find(_uid);
  if (found != FShapes.end()) return &found->second;
  if (FBytes + sizeof(Shape) + kShapeOverhead > FByteBound) return nullptr;
  FBytes += sizeof(Shape) + kShapeOverhead;
  return &FShapes[_uid];
}

const TGIS_Point* KeptViewerVertices::Keep(int _uid, int _part, std::uint64_t _fingerprint,
                                           std::vector<TGIS_Point> _vertices) {
  if (_part < 0 || _vertices.empty() || !HasRoomFor(static_cast<int>(_vertices.size())))
    return nullptr;
  Shape* shape = Entry(_uid);
  if (!shape) return nullptr;
  const std::size_t index = static_cast<std::size_t>(_part);
  if (index >= shape->parts.size()) {
    FBytes -= shape->parts.capacity() * sizeof(Part);
    shape->parts.resize(index + 1);
    FBytes += shape->parts.capacity() * sizeof(Part);
  }
  Part& part = shape->parts[index];
  if (!part.vertices.empty()) FBytes -= Cost(part);
  part.fingerprint = _fingerprint;
  part.vertices = std::move(_vertices);
  FBytes += Cost(part);
  return part.vertices.data();
}

std::optional<TGIS_Extent> KeptViewerVertices::FindExtent(int _uid,
                                                          const TGIS_Extent& _stored) const {
  const auto found = FShapes.find(_uid);
  if (found == FShapes.end() || !found->second.hasExtent) return std::nullopt;
  const Shape& shape = found->second;
  // Compared exactly: the projected extent is a function of the stored one.
  if (!GisExtentsEqual(shape.stored, _stored)) return std::nullopt;
  return shape.projected;
}

void KeptViewerVertices::KeepExtent(int _uid, const TGIS_Extent& _stored,
                                    const TGIS_Extent& _projected) {
  Shape* shape = Entry(_uid);
  if (!shape) return;
  shape->stored = _stored;
  shape->projected = _projected;
  shape->hasExtent = true;
}

void KeptViewerVertices::Forget(int _uid) {
  const auto found = FShapes.find(_uid);
  if (found == FShapes.end()) return;
  for (const Part& part : found->second.parts)
    if (!part.vertices.empty()) FBytes -= Cost(part);
  FBytes -= found->second.parts.capacity() * sizeof(Part) + sizeof(Shape) + kShapeOverhead;
  FShapes.erase(found);
}

void KeptViewerVertices::Clear() {
  if (FShapes.empty()) return;
  // Swapped out rather than cleared: the buckets go back to the allocator too.
  std::unordered_map<int, Shape>().swap(FShapes);
  FBytes = 0;
}

void KeptViewerVertices::SetByteBound(std::size_t _bytes) {
  if (_bytes < FByteBound) Clear();
  FByteBound = _bytes;
}

}  // namespace shapes
