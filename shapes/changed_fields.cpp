#include "shapes/changed_fields.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace shapes {

namespace {

// Room taken by the first value when nothing was reserved: a shape's changed values usually
// number a few.
constexpr std::uint32_t kFirstRoom = 2;

template <typename T>
constexpr bool kIsBytes = std::is_same_v<T, std::string> || std::is_same_v<T, TGIS_AnsiText> ||
                          std::is_same_v<T, std::vector<std::uint8_t>>;

std::string_view BytesOf(const std::string& _v) { return _v; }
std::string_view BytesOf(const TGIS_AnsiText& _v) { return _v.Bytes; }
std::string_view BytesOf(const std::vector<std::uint8_t>& _v) {
  return {reinterpret_cast<const char*>(_v.data()), _v.size()};
}

// The bytes that follow a packed value's type tag, by type (the variant's alternatives in the
// order of their tags): the value's own bytes, none before a text's or byte array's length. The
// one table both the packing and the reading of sizes go by.
template <typename T>
constexpr std::uint8_t kValueBytes = kIsBytes<T> || std::is_same_v<T, std::monostate> ||
                                             std::is_same_v<T, TGIS_VarNull>
                                         ? 0
                                         : sizeof(T);

template <std::size_t... I>
constexpr auto ValueBytesTable(std::index_sequence<I...>) {
  using Storage = TGIS_Variant::Storage;
  return std::array<std::pair<std::uint8_t, bool>, sizeof...(I)>{
      {{kValueBytes<std::variant_alternative_t<I, Storage>>,
        kIsBytes<std::variant_alternative_t<I, Storage>>}...}};
}

constexpr auto kValueBytesOfTag =
    ValueBytesTable(std::make_index_sequence<std::variant_size_v<TGIS_Variant::Storage>>{});

// A text's or byte array's length takes one byte when below this mark (most attribute texts are
// short), else the mark and four bytes.
constexpr std::uint8_t kLongLength = 255;

std::size_t LengthBytes(std::size_t _length) {
  return _length < kLongLength ? 1 : 1 + sizeof(std::uint32_t);
}

template <typename T>
T Load(const std::byte* _from) {
  T value;
  std::memcpy(&value, _from, sizeof(T));
  return value;
}

// The length at `_from`; `_lengthBytes` receives the bytes it took.
std::uint32_t LoadLength(const std::byte* _from, std::size_t& _lengthBytes) {
  const auto first = static_cast<std::uint8_t>(*_from);
  _lengthBytes = LengthBytes(first);
  return first < kLongLength ? first : Load<std::uint32_t>(_from + 1);
}

// Bytes of a packed value: its type tag, then the value's own bytes, a text or byte array with
// its length first.
std::size_t PackedSize(const TGIS_Variant& _val) {
  const std::size_t fixed = 1 + kValueBytesOfTag[_val.Value().index()].first;
  return std::visit(
      [fixed](const auto& v) -> std::size_t {
        if constexpr (kIsBytes<std::decay_t<decltype(v)>>) {
          const std::size_t length = BytesOf(v).size();
          return fixed + LengthBytes(length) + length;
        } else {
          return fixed;
        }
      },
      _val.Value());
}

void Pack(const TGIS_Variant& _val, std::byte* _to) {
  *_to = static_cast<std::byte>(_val.Type());
  std::visit(
      [_to](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (kIsBytes<T>) {
          const std::string_view bytes = BytesOf(v);
          const auto length = static_cast<std::uint32_t>(bytes.size());
          std::byte* at = _to + 1;
          if (length < kLongLength) {
            *at++ = static_cast<std::byte>(length);
          } else {
            *at++ = static_cast<std::byte>(kLongLength);
            std::memcpy(at, &length, sizeof length);
            at += sizeof length;
          }
          if (length) std::memcpy(at, bytes.data(), length);
        } else if constexpr (!std::is_same_v<T, std::monostate> &&
                             !std::is_same_v<T, TGIS_VarNull>) {
          static_assert(std::is_trivially_copyable_v<T>);
          std::memcpy(_to + 1, &v, sizeof(T));
        }
      },
      _val.Value());
}

// The size of the packed value at `_from`.
std::size_t PackedSizeAt(const std::byte* _from) {
  const auto tag = static_cast<std::size_t>(*_from);
  if (tag >= kValueBytesOfTag.size()) return 1;
  const auto [bytes, lengthFirst] = kValueBytesOfTag[tag];
  if (!lengthFirst) return 1 + std::size_t{bytes};
  std::size_t lengthBytes = 0;
  const std::uint32_t length = LoadLength(_from + 1, lengthBytes);
  return 1 + lengthBytes + length;
}

TGIS_Variant Unpack(const std::byte* _from) {
  const std::byte* v = _from + 1;
  const auto bytes = [v] {
    std::size_t lengthBytes = 0;
    const std::uint32_t length = LoadLength(v, lengthBytes);
    return std::string_view(reinterpret_cast<const char*>(v + lengthBytes), length);
  };
  switch (static_cast<TGIS_VarType>(*_from)) {
    case TGIS_VarType::Empty: return {};
    case TGIS_VarType::Null: return TGIS_VarNull{};
    case TGIS_VarType::Int8: return Load<std::int8_t>(v);
    case TGIS_VarType::Int16: return Load<std::int16_t>(v);
    case TGIS_VarType::Int32: return Load<std::int32_t>(v);
    case TGIS_VarType::UInt8: return Load<std::uint8_t>(v);
    case TGIS_VarType::UInt16: return Load<std::uint16_t>(v);
    case TGIS_VarType::UInt32: return Load<std::uint32_t>(v);
    case TGIS_VarType::Int64: return Load<std::int64_t>(v);
    case TGIS_VarType::UInt64: return Load<std::uint64_t>(v);
    case TGIS_VarType::Single: return Load<float>(v);
    case TGIS_VarType::Double: return Load<double>(v);
    case TGIS_VarType::Currency: return Load<TGIS_Currency>(v);
    case TGIS_VarType::Date: return Load<TGIS_VarDate>(v);
    case TGIS_VarType::Boolean: return Load<bool>(v);
    case TGIS_VarType::AnsiString: return TGIS_AnsiText{std::string(bytes())};
    case TGIS_VarType::UnicodeString: return std::string(bytes());
    case TGIS_VarType::ByteArray: {
      const std::string_view b = bytes();
      const auto* first = reinterpret_cast<const std::uint8_t*>(b.data());
      return std::vector<std::uint8_t>(first, first + b.size());
    }
  }
  return {};
}

// A value's place is walked to from the checkpoint before it, which holds where every
// kCheckpointStep-th value starts: reading all of a wide table's values stays linear, at a quarter
// byte per value, and a block of at most that many values has no checkpoints at all.
constexpr std::uint32_t kCheckpointStep = 16;

// Checkpoints for values kCheckpointStep, 2 * kCheckpointStep, ... below `_count`.
std::uint32_t CheckpointsFor(std::uint32_t _count) {
  return _count ? (_count - 1) / kCheckpointStep : 0;
}

std::size_t BlockBytes(std::uint32_t _room, std::size_t _dataRoom) {
  return 3 * sizeof(std::uint32_t) + std::size_t{_room} * sizeof(std::int32_t) +
         std::size_t{CheckpointsFor(_room)} * sizeof(std::uint32_t) + _dataRoom;
}

}  // namespace

ChangedFields& ChangedFields::operator=(ChangedFields&& _other) noexcept {
  if (this != &_other) {
    Clear();
    FBlock = std::exchange(_other.FBlock, nullptr);
  }
  return *this;
}

std::int32_t* ChangedFields::Directory() const {
  return reinterpret_cast<std::int32_t*>(FBlock + 1);
}

std::uint32_t* ChangedFields::Checkpoints() const {
  return reinterpret_cast<std::uint32_t*>(Directory() + FBlock->Room);
}

std::byte* ChangedFields::Data() const {
  return reinterpret_cast<std::byte*>(Checkpoints() + CheckpointsFor(FBlock->Room));
}

// The allocator's rounding is room for values that costs nothing.
std::size_t ChangedFields::DataRoom() const {
  return malloc_usable_size(FBlock) - BlockBytes(FBlock->Room, 0);
}

std::uint32_t ChangedFields::Place(std::int32_t _field) const {
  if (!FBlock) return 0;
  const std::int32_t* fields = Directory();
  return static_cast<std::uint32_t>(std::lower_bound(fields, fields + FBlock->Count, _field) -
                                    fields);
}

std::size_t ChangedFields::OffsetOf(std::uint32_t _index) const {
  if (_index >= FBlock->Count) return FBlock->DataBytes;
  const std::byte* data = Data();
  const std::uint32_t checkpoint = _index / kCheckpointStep;
  std::size_t offset = checkpoint ? Checkpoints()[checkpoint - 1] : 0;
  for (std::uint32_t i = checkpoint * kCheckpointStep; i < _index; ++i)
    offset += PackedSizeAt(data + offset);
  return offset;
}

void ChangedFields::MarkCheckpoints(std::uint32_t _index, std::size_t _offset) {
  const std::byte* data = Data();
  std::uint32_t* checkpoints = Checkpoints();
  const std::uint32_t last = CheckpointsFor(FBlock->Count) * kCheckpointStep;
  // A value appended at a checkpoint's place holds the checkpoint itself.
  if (_index && _index <= last && _index % kCheckpointStep == 0)
    checkpoints[_index / kCheckpointStep - 1] = static_cast<std::uint32_t>(_offset);
  for (std::uint32_t i = _index; i < last;) {
    _offset += PackedSizeAt(data + _offset);
    if (++i % kCheckpointStep == 0)
      checkpoints[i / kCheckpointStep - 1] = static_cast<std::uint32_t>(_offset);
  }
}

std::optional<TGIS_Variant> ChangedFields::Find(std::int32_t _field) const {
  const std::uint32_t index = Place(_field);
  if (!FBlock || index >= FBlock->Count || Directory()[index] != _field) return {};
  return Unpack(Data() + OffsetOf(index));
}

void ChangedFields::Regrow(std::uint32_t _room, std::size_t _dataRoom) {
  void* memory = std::malloc(BlockBytes(_room, _dataRoom));
  if (!memory) throw std::bad_alloc();
  auto* grown = static_cast<Block*>(memory);
  *grown = {0, _room, 0};
  if (!FBlock) {
    FBlock = grown;
    return;
  }
  grown->Count = FBlock->Count;
  grown->DataBytes = FBlock->DataBytes;
  Block* const old = FBlock;
  const std::int32_t* const oldDirectory = Directory();
  const std::uint32_t* const oldCheckpoints = Checkpoints();
  const std::byte* const oldData = Data();
  FBlock = grown;
  std::memcpy(Directory(), oldDirectory, grown->Count * sizeof(std::int32_t));
  std::memcpy(Checkpoints(), oldCheckpoints, CheckpointsFor(grown->Count) * sizeof(std::uint32_t));
  std::memcpy(Data(), oldData, grown->DataBytes);
  std::free(old);
}

void ChangedFields::Reserve(std::int32_t _count, std::uint32_t _dataBytes) {
  const auto count = static_cast<std::uint32_t>(std::max(_count, 0));
  if (!FBlock) {
    if (count || _dataBytes) Regrow(count, _dataBytes);
  } else if (FBlock->Room < count || DataRoom() < _dataBytes) {
    Regrow(std::max(FBlock->Room, count), std::max<std::size_t>(DataRoom(), _dataBytes));
  }
}

void ChangedFields::Fit() {
  if (!FBlock) return;
  if (!FBlock->Count) {
    Clear();
    return;
  }
  // Less than the allocator's step of 16 bytes would not come back.
  const std::size_t need = BlockBytes(FBlock->Count, FBlock->DataBytes);
  if (malloc_usable_size(FBlock) >= need + 16) Regrow(FBlock->Count, FBlock->DataBytes);
}

void ChangedFields::Set(std::int32_t _field, const TGIS_Variant& _val) {
  const std::uint32_t index = Place(_field);
  const bool present = FBlock && index < FBlock->Count && Directory()[index] == _field;
  if (!present && _val.IsEmpty()) return;
  const std::size_t size = PackedSize(_val);
  if (size > std::numeric_limits<std::uint32_t>::max() / 2)
    throw std::length_error("attribute value too large");
  // Growing is the one step that may fail, and it changes no value: after it values only move.
  const std::uint32_t count = FBlock ? FBlock->Count : 0;
  const std::uint32_t room = FBlock ? FBlock->Room : 0;
  const std::uint32_t needRoom = present ? room : std::max(room, count + 1);
  const std::size_t dataBytes = FBlock ? FBlock->DataBytes : 0;
  const std::size_t offset = FBlock ? OffsetOf(index) : 0;
  const std::size_t oldSize = present ? PackedSizeAt(Data() + offset) : 0;
  const std::size_t needData = dataBytes - oldSize + size;
  if (!FBlock || needRoom > room || needData > DataRoom()) {
    if (needData > std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("attribute values too large");
    // The directory grows by half; the values take what they need, as most shapes are set once.
    const std::uint32_t newRoom =
        needRoom > room ? std::max({needRoom, room + room / 2, FBlock ? 0u : kFirstRoom}) : room;
    Regrow(newRoom, needData);
  }
  std::byte* data = Data();
  // The values after this one move to leave it exactly its size.
  const std::size_t after = offset + oldSize;
  std::memmove(data + offset + size, data + after, dataBytes - after);
  if (!present) {
    std::int32_t* fields = Directory();
    std::memmove(fields + index + 1, fields + index, (count - index) * sizeof(std::int32_t));
    fields[index] = _field;
    ++FBlock->Count;
  }
  Pack(_val, data + offset);
  FBlock->DataBytes = static_cast<std::uint32_t>(needData);
  // A replaced value moves the checkpoints after it by its change of size; an inserted one
  // shifts the values after it by one place, so their checkpoints are walked anew from it.
  if (!present) {
    MarkCheckpoints(index, offset);
  } else if (size != oldSize) {
    std::uint32_t* checkpoints = Checkpoints();
    const auto grown = static_cast<std::uint32_t>(size - oldSize);  // wraps when it shrank
    for (std::uint32_t c = index / kCheckpointStep; c < CheckpointsFor(FBlock->Count); ++c)
      checkpoints[c] += grown;
  }
}

void ChangedFields::CopyFrom(const ChangedFields& _source) {
  if (&_source == this) return;
  Clear();
  if (!_source.Count()) return;
  ChangedFields copy;
  copy.Regrow(_source.FBlock->Count, _source.FBlock->DataBytes);
  copy.FBlock->Count = _source.FBlock->Count;
  copy.FBlock->DataBytes = _source.FBlock->DataBytes;
  std::memcpy(copy.Directory(), _source.Directory(), _source.FBlock->Count * sizeof(std::int32_t));
  std::memcpy(copy.Checkpoints(), _source.Checkpoints(),
              CheckpointsFor(_source.FBlock->Count) * sizeof(std::uint32_t));
  std::memcpy(copy.Data(), _source.Data(), _source.FBlock->DataBytes);
  *this = std::move(copy);
}

void ChangedFields::Clear() {
  std::free(FBlock);
  FBlock = nullptr;
}

}  // namespace shapes
