#include "shapes/changed_fields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace shapes {

namespace {

// Room taken by the first value when nothing was reserved: a shape's changed values usually
// number a few, and room for four spares the steps of one and two.
constexpr std::int32_t kFirstRoom = 4;

// Values start after the block's counts, aligned for them (malloc aligns the block for any).
constexpr std::size_t kValuesOffset = 16;
static_assert(kValuesOffset % alignof(TGIS_Variant) == 0 &&
              kValuesOffset >= 2 * sizeof(std::int32_t));

std::size_t BlockBytes(std::int32_t _room) {
  const auto room = static_cast<std::size_t>(_room);
  return kValuesOffset + room * (sizeof(TGIS_Variant) + sizeof(std::int32_t));
}

}  // namespace

ChangedFields& ChangedFields::operator=(ChangedFields&& _other) noexcept {
  if (this != &_other) {
    Clear();
    FBlock = std::exchange(_other.FBlock, nullptr);
  }
  return *this;
}

TGIS_Variant* ChangedFields::Values() const {
  return std::launder(
      reinterpret_cast<TGIS_Variant*>(reinterpret_cast<std::byte*>(FBlock) + kValuesOffset));
}

std::int32_t* ChangedFields::Numbers() const {
  return reinterpret_cast<std::int32_t*>(reinterpret_cast<std::byte*>(FBlock) + kValuesOffset +
                                         static_cast<std::size_t>(FBlock->Room) *
                                             sizeof(TGIS_Variant));
}

std::int32_t ChangedFields::Place(std::int32_t _field) const {
  if (!FBlock) return 0;
  const std::int32_t* numbers = Numbers();
  return static_cast<std::int32_t>(std::lower_bound(numbers, numbers + FBlock->Count, _field) -
                                   numbers);
}

const TGIS_Variant* ChangedFields::Find(std::int32_t _field) const {
  const std::int32_t index = Place(_field);
  if (!FBlock || index >= FBlock->Count || Numbers()[index] != _field) return nullptr;
  return Values() + index;
}

void ChangedFields::Regrow(std::int32_t _room) {
  void* memory = std::malloc(BlockBytes(_room));
  if (!memory) throw std::bad_alloc();
  auto* grown = static_cast<Block*>(memory);
  grown->Count = 0;
  grown->Room = _room;
  if (FBlock) {
    ChangedFields target;
    target.FBlock = grown;
    const std::int32_t count = FBlock->Count;
    TGIS_Variant* from = Values();
    TGIS_Variant* to = target.Values();
    for (std::int32_t i = 0; i < count; ++i) {
      new (to + i) TGIS_Variant(std::move(from[i]));
      from[i].~TGIS_Variant();
    }
    std::memcpy(target.Numbers(), Numbers(),
                static_cast<std::size_t>(count) * sizeof(std::int32_t));
    grown->Count = count;
    std::free(FBlock);
    target.FBlock = nullptr;
  }
  FBlock = grown;
}

void ChangedFields::Reserve(std::int32_t _count) {
  if (_count > 0 && (!FBlock || FBlock->Room < _count)) Regrow(_count);
}

void ChangedFields::Set(std::int32_t _field, const TGIS_Variant& _val) {
  const std::int32_t index = Place(_field);
  if (FBlock && index < FBlock->Count && Numbers()[index] == _field) {
    Values()[index] = _val;
    return;
  }
  if (_val.IsEmpty()) return;
  // Copying the value and growing are the steps that may fail, and they change nothing: after
  // them values only move.
  TGIS_Variant value(_val);
  if (!FBlock)
    Regrow(kFirstRoom);
  else if (FBlock->Count == FBlock->Room)
    Regrow(FBlock->Room + std::max(1, FBlock->Room / 2));
  const std::int32_t count = FBlock->Count;
  TGIS_Variant* values = Values();
  std::int32_t* numbers = Numbers();
  if (index == count) {
    new (values + count) TGIS_Variant(std::move(value));
  } else {
    new (values + count) TGIS_Variant(std::move(values[count - 1]));
    std::move_backward(values + index, values + count - 1, values + count);
    values[index] = std::move(value);
    std::memmove(numbers + index + 1, numbers + index,
                 static_cast<std::size_t>(count - index) * sizeof(std::int32_t));
  }
  numbers[index] = _field;
  FBlock->Count = count + 1;
}

void ChangedFields::CopyFrom(const ChangedFields& _source) {
  if (&_source == this) return;
  Clear();
  if (!_source.Count()) return;
  ChangedFields copy;
  copy.Regrow(_source.FBlock->Count);
  const TGIS_Variant* from = _source.Values();
  TGIS_Variant* to = copy.Values();
  for (std::int32_t i = 0; i < _source.FBlock->Count; ++i) {
    new (to + i) TGIS_Variant(from[i]);
    copy.Numbers()[i] = _source.Numbers()[i];
    ++copy.FBlock->Count;
  }
  *this = std::move(copy);
}

void ChangedFields::Clear() {
  if (!FBlock) return;
  TGIS_Variant* values = Values();
  for (std::int32_t i = 0; i < FBlock->Count; ++i) values[i].~TGIS_Variant();
  std::free(FBlock);
  FBlock = nullptr;
}

}  // namespace shapes
