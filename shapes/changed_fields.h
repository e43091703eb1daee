#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/variant.h"

namespace shapes {

// A shape's changed attribute values keyed by field number, in ascending order, held in one
// block of bytes: the count and the bytes of values, a directory of field numbers with the place
// of each value, then the values packed by type (a tag byte, then 0 to 8 bytes, or a length and
// the bytes of a text or byte array). A layer holds millions of shapes with a few changed values
// each, so the block is no larger than its contents (short texts take their length, not a
// string object) and no values hold no block.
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
  // Room in the directory for at least `_count` values in all, for a caller about to set that
  // many.
  void Reserve(std::int32_t _count);
  // This list becomes a copy of `_source`.
  void CopyFrom(const ChangedFields& _source);
  void Clear();

 private:
  struct Block {
    std::uint32_t Count;
    std::uint32_t Room;       // directory entries the block has room for
    std::uint32_t DataBytes;  // bytes of packed values in use
    std::uint32_t DataRoom;   // bytes of packed values the block has room for
  };
  struct Entry {
    std::int32_t Field;
    std::uint32_t Offset;  // of the packed value, from the start of the values
  };

  Entry* Directory() const;
  std::byte* Data() const;
  // The index of the first entry whose field number is not below `_field`.
  std::uint32_t Place(std::int32_t _field) const;
  // Moves the contents into a new block with room for `_room` entries and `_dataRoom` bytes.
  void Regrow(std::uint32_t _room, std::uint32_t _dataRoom);
  // Takes the packed value at `_offset` out of the values, closing the gap.
  void RemoveData(std::uint32_t _offset);

  Block* FBlock = nullptr;
};

}  // namespace shapes
