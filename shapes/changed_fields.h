#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/variant.h"

namespace shapes {

// A shape's changed attribute values keyed by field number, in ascending order, held in one
// block of bytes: the counts, a directory of field numbers, then the values packed by type in the
// directory's order (a tag byte, then 0 to 8 bytes, or a length and the bytes of a text or byte
// array; a length below 255 takes one byte). A layer holds millions of shapes with a few changed
// values each, so the block is no larger than its contents (short texts take their length, not a
// string object, and a value's place is found by walking the few values before it) and no values
// hold no block. A block with more than 16 values also keeps where every 16th value starts, after
// the directory, so that no walk passes more than 15 values.
class ChangedFields {
 public:
  ChangedFields() = default;
  ~ChangedFields() { Clear(); }
  ChangedFields(ChangedFields&& _other) noexcept : FBlock(_other.FBlock) {
    _other.FBlock = nullptr;
  }
  ChangedFields& operator=(ChangedFields&& _other) noexcept;
  ChangedFields(const ChangedFields&) = delete;
  ChangedFields& operator=(const ChangedFields&) = delete;

  std::int32_t Count() const { return FBlock ? static_cast<std::int32_t>(FBlock->Count) : 0; }
  // The value stored for the field number (an Empty value too); none when there is none.
  std::optional<TGIS_Variant> Find(std::int32_t _field) const;
  // Replaces the value of a present field number (an Empty value too); otherwise inserts the
  // value at its place unless it is Empty.
  void Set(std::int32_t _field, const TGIS_Variant& _val);
  // Room for at least `_count` values in all and `_dataBytes` bytes of packed values, for a caller
  // about to set that many: the values then go in without the block moving.
  void Reserve(std::int32_t _count, std::uint32_t _dataBytes = 0);
  // Gives back the room beyond the values held, once a reader has set all of a shape's values.
  void Fit();
  // This list becomes a copy of `_source`.
  void CopyFrom(const ChangedFields& _source);
  void Clear();

 private:
  // The room for packed values is what the allocation holds beyond the directory.
  struct Block {
    std::uint32_t Count;
    std::uint32_t Room;       // directory entries the block has room for
    std::uint32_t DataBytes;  // bytes of packed values in use
  };

  std::int32_t* Directory() const;
  std::uint32_t* Checkpoints() const;
  std::byte* Data() const;
  std::size_t DataRoom() const;
  // The index of the first entry whose field number is not below `_field`.
  std::uint32_t Place(std::int32_t _field) const;
  // Where the packed value of the entry at `_index` starts, from the start of the values.
  std::size_t OffsetOf(std::uint32_t _index) const;
  // Sets the checkpoints of the value at `_index`, which starts at `_offset`, and of those after.
  void MarkCheckpoints(std::uint32_t _index, std::size_t _offset);
  // Moves the contents into a new block with room for `_room` entries and `_dataRoom` bytes.
  void Regrow(std::uint32_t _room, std::size_t _dataRoom);

  Block* FBlock = nullptr;
};

}  // namespace shapes
