#pragma once

#include <cstdint>

#include "foundation/variant.h"

namespace shapes {

// A shape's changed attribute values keyed by field number, in ascending order, held in one
// block: the count and the room, the values, then their field numbers. A layer holds millions of
// shapes with a few changed values each, so the block is sized to what is asked (Reserve) and
// has no room to spare otherwise than by growing by half; no values hold no block.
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

  std::int32_t Count() const { return FBlock ? FBlock->Count : 0; }
  // The value stored for the field number; null when there is none.
  const TGIS_Variant* Find(std::int32_t _field) const;
  // Replaces the value of a present field number (an Empty value too); otherwise inserts the
  // value at its place unless it is Empty.
  void Set(std::int32_t _field, const TGIS_Variant& _val);
  // Room for at least `_count` values in all.
  void Reserve(std::int32_t _count);
  // This list becomes a copy of `_source`, with room for its values only.
  void CopyFrom(const ChangedFields& _source);
  void Clear();

 private:
  struct Block {
    std::int32_t Count;
    std::int32_t Room;
  };
  static_assert(alignof(TGIS_Variant) <= alignof(Block) * 2);

  TGIS_Variant* Values() const;
  std::int32_t* Numbers() const;
  // The index of the first value whose field number is not below `_field`.
  std::int32_t Place(std::int32_t _field) const;
  // Moves the values into a new block with room for `_room`.
  void Regrow(std::int32_t _room);

  Block* FBlock = nullptr;
};

}  // namespace shapes
