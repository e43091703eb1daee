/*
 * Stores a shape's geometry as raw byte blocks and gives the primitives that read and edit them.
 * The blocks are either borrowed from a record or another shape, or owned as one allocation that
 * starts at FPoints. Recreate sets a shape up from a source or record and copies the geometry
 * unless it is to stay mapped. Edits need owned memory with enough room, which MakeOwnGeometry and
 * EnsureRoom provide through Relocate. The point primitives then keep the coordinates, part
 * starts, point count, box and empty flag in step, and pass a grown box on to the layer.
 */
#include "shapes/shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "shapes/geometry_bytes.h"

using shapes::ReadDouble;
using shapes::ReadInt32;
using shapes::WriteDouble;
using shapes::kPartStartsOffset;
using shapes::WriteInt32;

namespace {

// Offsets in the parts block.
constexpr std::size_t kBoxOffset = 0;
// A multipoint has its point count where the other types have their number of parts. BlockSize and
// the copying methods therefore test for a multipoint before they read offset 32 as parts.
constexpr std::size_t kMultiPointCountOffset = 32;
constexpr std::size_t kNumPartsOffset = 32;
constexpr std::size_t kNumPointsOffset = 36;
// The box of 32 bytes and one count of 4; a multipoint has no part starts.
constexpr std::size_t kMultiPointBlockSize = 36;

}  // namespace

TGIS_Shape::TGIS_Shape(TGIS_ShapeType _type, TGIS_DimensionType _dim)
    : FShapeType(_type), FDimension(_dim) {}

// Storage.

int TGIS_Shape::NumPointsInBlock() const {
  // A single point has no parts block and so counts 0 here, which is why callers that size memory
  // put in 1 for it.
  if (!FParts) return 0;
  return ReadInt32(FParts, FShapeType == gisShapeTypeMultiPoint ? kMultiPointCountOffset
                                                                : kNumPointsOffset);
}

void TGIS_Shape::SetNumPointsInBlock(int _count) {
  WriteInt32(FParts,
             FShapeType == gisShapeTypeMultiPoint ? kMultiPointCountOffset : kNumPointsOffset,
             _count);
}

// Gives the bytes in use, not the room allocated. A polygon of 2 parts and 10 points uses 40 + 8 =
// 48 bytes for its parts and 160 for its points.
std::size_t TGIS_Shape::BlockSize(Block _block) const {
  const bool multipoint = FShapeType == gisShapeTypeMultiPoint;
  const std::size_t parts =
      FParts && !multipoint ? static_cast<std::size_t>(ReadInt32(FParts, kNumPartsOffset)) : 0;
  const std::size_t points = static_cast<std::size_t>(NumPointsInBlock());
  switch (_block) {
    case kParts:
      if (!FParts) return 0;
      return multipoint ? kMultiPointBlockSize : kPartStartsOffset + 4 * parts;
    case kPoints:
      if (!FPoints) return 0;
      // A single point keeps its Z and M right behind X and Y, in 16, 24 or 32 bytes, and has no
      // separate value blocks.
      if (FShapeType == gisShapeTypePoint) return 16 + (HasZ() ? 8 : 0) + (HasM() ? 8 : 0);
      return 16 * points;
    case kPointsZ:
    case kPointsM:
      // Given whether or not the Z or M block exists; Relocate copies only from a block that is
      // there.
      return 8 * points;
    default:
      return FPartTypes ? 4 * parts : 0;
  }
}

// Moves all blocks into one new allocation with the given room. With `_complete` it also adds the
// blocks that the type and dimension call for; without it, only the blocks already present are
// carried over.
void TGIS_Shape::Relocate(std::uint32_t _pointRoom, std::uint32_t _partRoom, bool _complete) {
  const bool point = FShapeType == gisShapeTypePoint;
  const bool withZ = !point && (FPointsZ || (_complete && HasZ()));
  const bool withM = !point && (FPointsM || (_complete && HasM()));
  const bool withParts = !point && (FParts || _complete);
  const bool withTypes =
      FShapeType == gisShapeTypeMultiPatch && (FPartTypes || (_complete && withParts));
  // Sizes first: they are read from the parts block, which is itself replaced below.
  std::size_t used[kBlockCount];
  for (int block = 0; block < kBlockCount; ++block) used[block] = BlockSize(static_cast<Block>(block));
  const std::size_t pointBytes =
      point ? 16 + (HasZ() ? 8 : 0) + (HasM() ? 8 : 0) : 16 * std::size_t{_pointRoom};
  const std::size_t valueBytes = 8 * std::size_t{_pointRoom};
  const std::size_t partsBytes = !withParts ? 0
                                 : FShapeType == gisShapeTypeMultiPoint
                                     ? kMultiPointBlockSize
                                     : kPartStartsOffset + 4 * std::size_t{_partRoom};
  const std::size_t typeBytes = withTypes ? 4 * std::size_t{_partRoom} : 0;
  const std::size_t total = pointBytes + (withZ ? valueBytes : 0) + (withM ? valueBytes : 0) +
                            partsBytes + typeBytes;
  // Zeroed memory gives newly added Z and M values a defined 0. Asking for at least one byte makes
  // a null result mean failure and nothing else.
  void* memory = std::calloc(total ? total : 1, 1);
  if (!memory) throw std::bad_alloc();
  std::byte* next = static_cast<std::byte*>(memory);
  const auto take = [&](Block _block, const std::byte* _from, bool _present, std::size_t _bytes) {
    if (!_present) return static_cast<std::byte*>(nullptr);
    std::byte* region = next;
    next += _bytes;
    // The smaller size bounds the copy, so neither the old block is read past its end nor the new
    // one written past its room.
    if (_from) std::memcpy(region, _from, std::min(used[_block], _bytes));
    return region;
  };
  // The points must come first: DropGeometry frees the whole allocation through FPoints.
  std::byte* points = take(kPoints, FPoints, true, pointBytes);
  std::byte* z = take(kPointsZ, FPointsZ, withZ, valueBytes);
  std::byte* m = take(kPointsM, FPointsM, withM, valueBytes);
  std::byte* parts = take(kParts, FParts, withParts, partsBytes);
  std::byte* types = take(kPartTypes, FPartTypes, withTypes, typeBytes);
  // The old blocks go only now, after they have been copied. A failed allocation throws earlier
  // and leaves the shape as it was.
  DropGeometry();
  FPoints = points;
  FPointsZ = z;
  FPointsM = m;
  FParts = parts;
  FPartTypes = types;
  FOwnsGeometry = true;
  FPointRoom = _pointRoom;
  FPartRoom = _partRoom;
}

// Makes the geometry owned, complete and large enough for the given totals, which are whole counts
// and not additions. Pointers into the old blocks are invalid after a call that relocates.
void TGIS_Shape::EnsureRoom(std::size_t _parts, std::size_t _points) {
  const bool point = FShapeType == gisShapeTypePoint;
  if (point) _points = 1;
  const bool complete = point || (FParts && (FPointsZ || !HasZ()) && (FPointsM || !HasM()) &&
                                  (FPartTypes || FShapeType != gisShapeTypeMultiPatch));
  // Borrowed blocks fail this test whatever their size, so they are copied before anything is
  // written.
  if (FOwnsGeometry && complete && _parts <= FPartRoom && _points <= FPointRoom) return;
  // These limits keep the rooms, even when doubled, within 32 bits.
  if (_parts > std::numeric_limits<std::uint32_t>::max() / 16 ||
      _points > std::numeric_limits<std::uint32_t>::max() / 32)
    throw std::bad_alloc();
  // Doubling keeps repeated appends from copying each time: an owned room of 8 grows to 16 for a
  // need of 9, and to 20 for a need of 20. Borrowed geometry has no room of its own and starts
  // from the need.
  const auto grown = [&](std::size_t _need, std::uint32_t _room, std::size_t _least) {
    if (FOwnsGeometry && _need <= _room) return _room;
    const std::size_t doubled = FOwnsGeometry ? 2 * std::size_t{_room} : 0;
    return static_cast<std::uint32_t>(std::max({_need, doubled, _least}));
  };
  // A part is followed by points, and a line has two at least; points and multipoints have a
  // parts block of one size or none.
  const bool partless = point || FShapeType == gisShapeTypeMultiPoint;
  Relocate(grown(_points, FPointRoom, point ? 1 : 2), grown(_parts, FPartRoom, partless ? 0 : 1),
           true);
}

void TGIS_Shape::DropGeometry() {
  // One free releases all the blocks, as they share the allocation; borrowed ones are merely
  // forgotten.
  if (FOwnsGeometry) std::free(FPoints);
  FPoints = FParts = FPointsZ = FPointsM = FPartTypes = nullptr;
  FOwnsGeometry = false;
  FPointRoom = FPartRoom = 0;
}

void TGIS_Shape::CopyGeometryBuffers() {
  if (FIsEmpty) return;
  // A copy holds what is in use and grows when written to: a layer keeps millions of them.
  const bool point = FShapeType == gisShapeTypePoint;
  // These counts are exact, without spare room, so the first append after a copy relocates again.
  const auto points = static_cast<std::uint32_t>(point ? 1 : NumPointsInBlock());
  const auto parts = static_cast<std::uint32_t>(
      FParts && FShapeType != gisShapeTypeMultiPoint ? GetNumParts() : 0);
  Relocate(points, parts, false);
}

void TGIS_Shape::FitOwnGeometry() {
  if (FIsMapped || FIsEmpty || !FOwnsGeometry) return;
  const bool point = FShapeType == gisShapeTypePoint;
  const auto points = static_cast<std::uint32_t>(point ? 1 : NumPointsInBlock());
  const auto parts = static_cast<std::uint32_t>(
      FParts && FShapeType != gisShapeTypeMultiPoint ? GetNumParts() : 0);
  // Relocates only when there is spare room to give back.
  if (points < FPointRoom || parts < FPartRoom) CopyGeometryBuffers();
}

// Reserves room for parts and points on top of the present ones, so that a known number of appends
// relocates at most once. Negative numbers count as zero.
void TGIS_Shape::ReserveGeometry(int _parts, int _points) {
  MakeOwnGeometry();
  EnsureRoom(
      static_cast<std::size_t>(GetNumParts()) + static_cast<std::size_t>(std::max(_parts, 0)),
      static_cast<std::size_t>(NumPointsInBlock()) +
          static_cast<std::size_t>(std::max(_points, 0)));
}

void TGIS_Shape::MakeOwnGeometry() {
  // Empty geometry is left as it is; EnsureRoom allocates when the first point arrives.
  if (!FIsMapped || FIsEmpty) return;
  CopyGeometryBuffers();
  FIsMapped = false;
}

void TGIS_Shape::EnsurePartTypes() {
  if (FShapeType != gisShapeTypeMultiPatch || FPartTypes || !FParts) return;
  MakeOwnGeometry();
  const int parts = GetNumParts();
  // The counts do not change, but the missing type block makes the geometry incomplete, so this
  // call adds it. The loop then writes the ring code for each part, since the new block comes
  // zeroed.
  EnsureRoom(static_cast<std::size_t>(parts), static_cast<std::size_t>(NumPointsInBlock()));
  for (int part = 0; part < parts; ++part)
    WriteInt32(FPartTypes, 4 * static_cast<std::size_t>(part), gisPartTypeRing);
}

void TGIS_Shape::MapGeometry(const shapes::RecordBlocks& _blocks) {
  // Mapped blocks are only ever read; every change copies them first (MakeOwnGeometry).
  auto at = [](std::span<const std::byte> block) {
    // A null pointer is how the rest of the class recognises an absent block.
    return block.empty() ? nullptr : const_cast<std::byte*>(block.data());
  };
  // The pointers are overwritten without freeing, so owned geometry has to be dropped before this
  // is called, as Recreate does.
  FParts = at(_blocks.Parts);
  FPartTypes = FShapeType == gisShapeTypeMultiPatch ? at(_blocks.PartTypes) : nullptr;
  FPoints = at(_blocks.Points);
  // Values that the shape's dimension does not include are ignored, and their range then stays as
  // it was.
  FPointsZ = HasZ() ? at(_blocks.ZValues) : nullptr;
  FPointsM = HasM() ? at(_blocks.MValues) : nullptr;
  if (FPointsZ) {
    FPointsZMin = _blocks.ZMin;
    FPointsZMax = _blocks.ZMax;
  }
  if (FPointsM) {
    FPointsMMin = _blocks.MMin;
    FPointsMMax = _blocks.MMax;
  }
}

// Resets the shape and builds it anew from a source shape, from record blocks or from both. The
// pointers are first borrowed, then the emptiness is worked out from them, and only then is the
// geometry copied if it is not to stay mapped. A mapped result depends on the memory of its source
// for as long as it lives.
void TGIS_Shape::Recreate(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped,
                          int _uid, shapes::ShapeLayer* _layer, TGIS_DimensionType _dim) {
  FManageRTree = false;
  // Has to precede the pointer assignments below: it frees the old allocation and clears
  // FOwnsGeometry, so the borrowed blocks are not taken for owned ones.
  DropGeometry();
  mappedFields.Clear();
  FParams.reset();
  FPointsZMin = FPointsZMax = FPointsMMin = FPointsMMax = 0;

  bool mapped = _mapped;
  int uid = _uid;
  shapes::ShapeLayer* layer = _layer;
  // An empty source gives neither its type nor its flags, only its changed fields and params
  // further down.
  if (!_source || _source->FIsEmpty) {
    FDimension = _dim;
    FIsReverted = FIsDeleted = FIsFixed = FIsHidden = FIsSelected = false;
    Tag = 0;
  } else {
    FParts = _source->FParts;
    FPoints = _source->FPoints;
    FPointsZ = _source->FPointsZ;
    FPointsM = _source->FPointsM;
    FPartTypes = _source->FPartTypes;
    FPointsZMin = _source->FPointsZMin;
    FPointsZMax = _source->FPointsZMax;
    FPointsMMin = _source->FPointsMMin;
    FPointsMMax = _source->FPointsMMax;
    FShapeType = _source->FShapeType;
    FDimension = _source->FDimension;
    FIsReverted = _source->FIsReverted;
    FIsDeleted = _source->FIsDeleted;
    FIsFixed = _source->FIsFixed;
    FIsHidden = _source->FIsHidden;
    FIsSelected = _source->FIsSelected;
    Tag = _source->Tag;
    TagPointer = _source->TagPointer;
    // The source decides here, whatever `_mapped` says: a mapped source gives another mapping, an
    // owned one gives a copy.
    mapped = _source->FIsMapped;
    // A uid of 0 and a null layer mean that the source's own are taken over.
    if (uid == 0) uid = _source->FUid;
    if (!layer) layer = _source->FLayer;
  }
  FShape3D = FDimension == gisDimensionXYZ || FDimension == gisDimensionXYM ||
             FDimension == gisDimensionXYZM;
  FLayer = layer;
  FUid = uid;
  // Blocks that are given replace the pointers taken from the source.
  if (!_blocks.Empty()) MapGeometry(_blocks);
  // Until the copy below, the blocks may still point into a source or a buffer of somebody else.
  FIsMapped = true;
  FIsEmpty = ComputeIsEmpty();
  if (!mapped && !FIsEmpty) CopyGeometryBuffers();
  FIsMapped = mapped && !FIsEmpty;
  // Without this an empty, unmapped shape would go on pointing into memory it does not own.
  if (FIsEmpty && !mapped) DropGeometry();
  if (_source) {
    _source->CopyChangedFieldsTo(*this);
    _source->CopyParamsTo(*this);
  }
  TagInternal = 0;
}

bool TGIS_Shape::ComputeIsEmpty() const {
  return !FPoints || GetNumParts() == 0 || GetNumPoints() == 0;
}

// Sizes and counts.

int TGIS_Shape::PartsSize() const {
  // A polygon of 3 parts gives 40 + 12 = 52 bytes; a type without a parts block gives 0.
  if (FIsEmpty) return 0;
  switch (FShapeType) {
    case gisShapeTypeMultiPoint: return static_cast<int>(kMultiPointBlockSize);
    case gisShapeTypeArc:
    case gisShapeTypePolygon:
    case gisShapeTypeMultiPatch: return static_cast<int>(kPartStartsOffset) + 4 * GetNumParts();
    default: return 0;
  }
}

int TGIS_Shape::PartTypesSize() const {
  return !FIsEmpty && FShapeType == gisShapeTypeMultiPatch ? 4 * GetNumParts() : 0;
}

int TGIS_Shape::GetNumPoints() const { return FParts && FPoints ? NumPointsInBlock() : 0; }

int TGIS_Shape::GetNumParts() const { return FParts ? ReadInt32(FParts, kNumPartsOffset) : 0; }

int TGIS_Shape::GetPartStart(int _part) const {
  // The index is not checked, so the parts block must exist and `_part` must lie within it.
  return ReadInt32(FParts, kPartStartsOffset + 4 * static_cast<std::size_t>(_part));
}

// Works a part's size out from neighbouring starts, with the total closing the last part: starts 0
// and 4 with 10 points give 4 and 6. A shape of one part answers before the range check, so any
// `_part` gets that part's size.
int TGIS_Shape::GetPartSize(int _part) const {
  if (FIsEmpty) return 0;
  const int parts = GetNumParts();
  if (parts == 0) return 0;
  // Points before the first start belong to no part.
  if (parts == 1) return GetNumPoints() - GetPartStart(0);
  if (_part < 0 || _part >= parts) return 0;
  const int start = GetPartStart(_part);
  return (_part == parts - 1 ? GetNumPoints() : GetPartStart(_part + 1)) - start;
}

// Raw point access.

TGIS_Point TGIS_Shape::StoredPoint(int _index) const {
  const std::size_t offset = 16 * static_cast<std::size_t>(_index);
  return {ReadDouble(FPoints, offset), ReadDouble(FPoints, offset + 8)};
}

TGIS_Point3D TGIS_Shape::StoredPoint3D(int _index) const {
  const TGIS_Point xy = StoredPoint(_index);
  TGIS_Point3D p{xy.X, xy.Y, 0, 0};
  // For a shape with X and Y only, Z and M stay 0.
  if (FShape3D) {
    p.Z = StoredZ(_index);
    p.M = StoredM(_index);
  }
  return p;
}

bool TGIS_Shape::PointsWithin(double _limit) const {
  const auto within = [_limit](const TGIS_Point& _ptg) {
    // A coordinate that is not a number fails the comparison and makes the result false. A shape
    // without points passes.
    return std::fabs(_ptg.X) <= _limit && std::fabs(_ptg.Y) <= _limit;
  };
  // Lines, polygons and multipatches not read through a layer's projection give their stored
  // points; points and multipoints answer GetPoint their own way.
  const bool stored =
      !Projects() && (FShapeType == gisShapeTypeArc || FShapeType == gisShapeTypePolygon ||
                      FShapeType == gisShapeTypeMultiPatch);
  const int parts = GetNumParts();
  for (int part = 0; part < parts; ++part) {
    const int size = GetPartSize(part);
    if (stored && size > 0) {
      const std::byte* points = FPoints + 16 * static_cast<std::size_t>(GetPartStart(part));
      for (std::size_t offset = 0; offset < 16 * static_cast<std::size_t>(size); offset += 16)
        if (!within({ReadDouble(points, offset), ReadDouble(points, offset + 8)})) return false;
      continue;
    }
    for (int pos = 0; pos < size; ++pos)
      if (!within(GetPoint(part, pos))) return false;
  }
  return true;
}

double TGIS_Shape::StoredZ(int _index) const {
  return FPointsZ ? ReadDouble(FPointsZ, 8 * static_cast<std::size_t>(_index)) : 0;
}

double TGIS_Shape::StoredM(int _index) const {
  return FPointsM ? ReadDouble(FPointsM, 8 * static_cast<std::size_t>(_index)) : 0;
}

void TGIS_Shape::WriteBox(const TGIS_Extent& _box) {
  WriteDouble(FParts, kBoxOffset, _box.XMin);
  WriteDouble(FParts, kBoxOffset + 8, _box.YMin);
  WriteDouble(FParts, kBoxOffset + 16, _box.XMax);
  WriteDouble(FParts, kBoxOffset + 24, _box.YMax);
}

// Point primitives.

void TGIS_Shape::EnsureRoomToSet(int _part, int _pos) {
  const int size = GetPartSize(_part);
  // A negative position, or one at or past the end of the part, adds a point and needs one more
  // place.
  const bool adds = _pos < 0 || _pos >= size;
  EnsureRoom(static_cast<std::size_t>(GetNumParts()),
             static_cast<std::size_t>(NumPointsInBlock()) + (adds ? 1 : 0));
}

// Overwrites a point or appends one. No later points are moved, so an append belongs in the last
// part: with start 4 and size 6, position -1 writes index 10. The box is left alone while a lock
// is set.
void TGIS_Shape::SetPointInternal(int _part, int _pos, const TGIS_Point& _ptg) {
  // Comes before the offsets are used and the box is written, because it may move all the blocks.
  EnsureRoomToSet(_part, _pos);
  if (lockMode == gisLockNone) ExtendExtent(_ptg);
  const int size = GetPartSize(_part);
  const int index = GetPartStart(_part) + (_pos < 0 ? size : _pos);
  WriteDouble(FPoints, 16 * static_cast<std::size_t>(index), _ptg.X);
  WriteDouble(FPoints, 16 * static_cast<std::size_t>(index) + 8, _ptg.Y);
  if (_pos < 0 || _pos >= size) SetNumPointsInBlock(NumPointsInBlock() + 1);
  // Cleared last: ExtendExtent and GetPartSize above must still see an empty shape, so that the
  // first point starts the box and lands at the part's start.
  FIsEmpty = false;
}

void TGIS_Shape::SetPoint3DInternal(int _part, int _pos, const TGIS_Point3D& _ptg) {
  EnsureRoomToSet(_part, _pos);
  if (lockMode == gisLockNone) ExtendExtent3D(_ptg);
  const int size = GetPartSize(_part);
  const std::size_t index = static_cast<std::size_t>(GetPartStart(_part) + (_pos < 0 ? size : _pos));
  WriteDouble(FPoints, 16 * index, _ptg.X);
  WriteDouble(FPoints, 16 * index + 8, _ptg.Y);
  // EnsureRoom has added the value blocks for a shape of this dimension, so they exist here even
  // if the shape was mapped without them.
  if (HasZ()) WriteDouble(FPointsZ, 8 * index, _ptg.Z);
  if (HasM()) WriteDouble(FPointsM, 8 * index, _ptg.M);
  if (_pos < 0 || _pos >= size) SetNumPointsInBlock(NumPointsInBlock() + 1);
  FIsEmpty = false;
}

void TGIS_Shape::ShiftLaterPartStarts(int _part, int _delta) {
  const int parts = GetNumParts();
  // The start of `_part` itself stays, since points are added or removed behind it.
  for (int later = _part + 1; later < parts; ++later)
    WriteInt32(FParts, kPartStartsOffset + 4 * static_cast<std::size_t>(later),
               GetPartStart(later) + _delta);
}

// Opens a gap of one point at `_from`. It needs room for one more point and the old count still in
// the block: with 10 points and `_from` 4, six points move from byte 64 to byte 80. The ranges
// overlap, hence memmove.
void TGIS_Shape::ShiftPointsUp(int _from, bool _withZM) {
  const std::size_t count = static_cast<std::size_t>(NumPointsInBlock() - _from);
  const std::size_t from = static_cast<std::size_t>(_from);
  std::memmove(FPoints + 16 * (from + 1), FPoints + 16 * from, 16 * count);
  if (!_withZM) return;
  if (FPointsZ) std::memmove(FPointsZ + 8 * (from + 1), FPointsZ + 8 * from, 8 * count);
  if (FPointsM) std::memmove(FPointsM + 8 * (from + 1), FPointsM + 8 * from, 8 * count);
}

// Closes the place before `_from`, overwriting the point there, so `_from` must be at least 1. The
// count must still be the old one.
void TGIS_Shape::ShiftPointsDown(int _from, bool _withZM) {
  const std::size_t count = static_cast<std::size_t>(NumPointsInBlock() - _from);
  const std::size_t from = static_cast<std::size_t>(_from);
  std::memmove(FPoints + 16 * (from - 1), FPoints + 16 * from, 16 * count);
  if (!_withZM) return;
  if (FPointsZ) std::memmove(FPointsZ + 8 * (from - 1), FPointsZ + 8 * from, 8 * count);
  if (FPointsM) std::memmove(FPointsM + 8 * (from - 1), FPointsM + 8 * from, 8 * count);
}

// Inserting into part 0 at position 2, with starts 0 and 4 and 10 points, moves points 2 to 9 up
// by one, makes the second start 5 and the count 11. A negative position inserts at the end of the
// part.
void TGIS_Shape::InsertPointInternal(int _part, int _pos, const TGIS_Point& _ptg) {
  const int size = GetPartSize(_part);
  const int p = _pos < 0 ? size : _pos;
  EnsureRoom(static_cast<std::size_t>(GetNumParts()), static_cast<std::size_t>(NumPointsInBlock()) + 1);
  if (lockMode == gisLockNone) ExtendExtent(_ptg);
  const int start = GetPartStart(_part);
  // At the end of the last part there is nothing behind the new point to move.
  if (!(_part == GetNumParts() - 1 && p == size)) {
    ShiftPointsUp(start + p, false);
    ShiftLaterPartStarts(_part, 1);
  }
  WriteDouble(FPoints, 16 * static_cast<std::size_t>(start + p), _ptg.X);
  WriteDouble(FPoints, 16 * static_cast<std::size_t>(start + p) + 8, _ptg.Y);
  SetNumPointsInBlock(NumPointsInBlock() + 1);
  FIsEmpty = false;
}

void TGIS_Shape::InsertPoint3DInternal(int _part, int _pos, const TGIS_Point3D& _ptg) {
  const int size = GetPartSize(_part);
  const int p = _pos < 0 ? size : _pos;
  EnsureRoom(static_cast<std::size_t>(GetNumParts()), static_cast<std::size_t>(NumPointsInBlock()) + 1);
  if (lockMode == gisLockNone) ExtendExtent3D(_ptg);
  const int start = GetPartStart(_part);
  if (!(_part == GetNumParts() - 1 && p == size)) {
    // Z and M move along with the coordinates here; the plain insertion leaves them in place.
    ShiftPointsUp(start + p, true);
    ShiftLaterPartStarts(_part, 1);
  }
  const std::size_t index = static_cast<std::size_t>(start + p);
  WriteDouble(FPoints, 16 * index, _ptg.X);
  WriteDouble(FPoints, 16 * index + 8, _ptg.Y);
  if (HasZ()) WriteDouble(FPointsZ, 8 * index, _ptg.Z);
  if (HasM()) WriteDouble(FPointsM, 8 * index, _ptg.M);
  SetNumPointsInBlock(NumPointsInBlock() + 1);
  FIsEmpty = false;
}

// A negative position deletes the part's last point. The box and the layer's extent are not
// recomputed, so they may be larger than what remains.
void TGIS_Shape::DeletePointInternal(int _part, int _pos) {
  if (FIsEmpty) return;
  const int size = GetPartSize(_part);
  const int p = _pos < 0 ? size - 1 : _pos;
  // The very last point is removed by lowering the count alone.
  if (!(_part == GetNumParts() - 1 && p == size - 1)) {
    ShiftPointsDown(GetPartStart(_part) + p + 1, false);
    ShiftLaterPartStarts(_part, -1);
  }
  SetNumPointsInBlock(NumPointsInBlock() - 1);
  // The blocks stay allocated, so points added later can reuse the room.
  if (NumPointsInBlock() == 0) FIsEmpty = true;
}

void TGIS_Shape::DeletePoint3DInternal(int _part, int _pos) {
  if (FIsEmpty) return;
  const int size = GetPartSize(_part);
  const int p = _pos < 0 ? size - 1 : _pos;
  if (!(_part == GetNumParts() - 1 && p == size - 1)) {
    ShiftPointsDown(GetPartStart(_part) + p + 1, true);
    ShiftLaterPartStarts(_part, -1);
  }
  SetNumPointsInBlock(NumPointsInBlock() - 1);
  if (NumPointsInBlock() == 0) FIsEmpty = true;
}

// Bounding box.

void TGIS_Shape::ExtendExtent(const TGIS_Point& _ptg) {
  TGIS_Extent box{_ptg.X, _ptg.Y, _ptg.X, _ptg.Y};
  // An empty shape's stored box is not read, since it may be left over from deleted points.
  if (!FIsEmpty) {
    box = {ReadDouble(FParts, 0), ReadDouble(FParts, 8), ReadDouble(FParts, 16),
           ReadDouble(FParts, 24)};
    // One test per axis is enough, as a point cannot lie on both sides of a box whose minimum does
    // not exceed its maximum.
    if (box.XMin > _ptg.X) box.XMin = _ptg.X;
    else if (_ptg.X > box.XMax) box.XMax = _ptg.X;
    if (box.YMin > _ptg.Y) box.YMin = _ptg.Y;
    else if (_ptg.Y > box.YMax) box.YMax = _ptg.Y;
  }
  WriteBox(box);
  if (FLayer) {
    // The layer's extent only grows here, and the index is updated after the new box has been
    // written.
    FLayer->SetExtent(GisExtentUnion(FLayer->Extent(), box));
    UpdateIndex();
  }
}

void TGIS_Shape::ExtendExtent3D(const TGIS_Point3D& _ptg) {
  // Only a NaN differs from itself. Such an M is kept out of the range, and when it belongs to the
  // first point the range starts at 0.
  const bool mIsNumber = _ptg.M == _ptg.M;
  TGIS_Extent box{_ptg.X, _ptg.Y, _ptg.X, _ptg.Y};
  if (!FIsEmpty) {
    box = {ReadDouble(FParts, 0), ReadDouble(FParts, 8), ReadDouble(FParts, 16),
           ReadDouble(FParts, 24)};
    if (box.XMin > _ptg.X) box.XMin = _ptg.X;
    else if (_ptg.X > box.XMax) box.XMax = _ptg.X;
    if (box.YMin > _ptg.Y) box.YMin = _ptg.Y;
    else if (_ptg.Y > box.YMax) box.YMax = _ptg.Y;
    if (FPointsZMin > _ptg.Z) FPointsZMin = _ptg.Z;
    else if (_ptg.Z > FPointsZMax) FPointsZMax = _ptg.Z;
    if (mIsNumber) {
      if (FPointsMMin > _ptg.M) FPointsMMin = _ptg.M;
      else if (_ptg.M > FPointsMMax) FPointsMMax = _ptg.M;
    }
  } else {
    FPointsZMin = FPointsZMax = _ptg.Z;
    FPointsMMin = FPointsMMax = mIsNumber ? _ptg.M : 0;
  }
  WriteBox(box);
  if (FLayer) {
    FLayer->SetExtent3D(GisExtent3DUnion(
        FLayer->Extent3D(), {box.XMin, box.YMin, FPointsZMin, FPointsMMin, box.XMax, box.YMax,
                             FPointsZMax, FPointsMMax}));
    UpdateIndex();
  }
}

// Extents.

TGIS_Extent TGIS_Shape::Extent() const {
  if (FIsEmpty || !FParts) return GisMakeEmptyExtent();
  const TGIS_Extent box{ReadDouble(FParts, 0), ReadDouble(FParts, 8), ReadDouble(FParts, 16),
                        ReadDouble(FParts, 24)};
  // A box whose XMin is NaN is reported as empty, so it does not spread through later unions.
  if (box.XMin != box.XMin) return GisMakeEmptyExtent();
  return box;
}

TGIS_Extent3D TGIS_Shape::Extent3D() const {
  TGIS_Extent3D result = GisExtentTo3D(Extent());
  result.ZMin = PointsZMin();
  result.MMin = PointsMMin();
  result.ZMax = PointsZMax();
  result.MMax = PointsMMax();
  return result;
}

// Gives the box in the viewer's coordinates, or the stored box when the layer does not project.
// Only the four corners are projected, not the vertices.
TGIS_Extent TGIS_Shape::ProjectedExtent() const {
  if (!FLayer || !FLayer->ProjectsIntoViewer()) return Extent();
  if (GetNumPoints() == 0) return GisMakeEmptyExtent();
  const TGIS_Extent box = Extent();
  shapes::KeptViewerVertices* kept = KeptVerticesOfLayer();
  if (kept)
    if (const std::optional<TGIS_Extent> found = kept->FindExtent(FUid, box)) return *found;
  // Starting from inverted extremes lets the first corner set all four sides. It takes lowest()
  // because min() of a double is a small positive number.
  TGIS_Extent result{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (const TGIS_Point& corner : {TGIS_Point{box.XMin, box.YMin}, TGIS_Point{box.XMin, box.YMax},
                                   TGIS_Point{box.XMax, box.YMax}, TGIS_Point{box.XMax, box.YMin}}) {
    const TGIS_Point projected = FLayer->Project(corner);
    result.XMin = std::min(result.XMin, projected.X);
    result.YMin = std::min(result.YMin, projected.Y);
    result.XMax = std::max(result.XMax, projected.X);
    result.YMax = std::max(result.YMax, projected.Y);
  }
  if (kept) kept->KeepExtent(FUid, box, result);
  return result;
}
