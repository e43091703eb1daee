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
// order of their tags): the value's own bytes, or for a text or byte array the length word that
// comes before its bytes. The one table both the packing and the reading of sizes go by.
template <typename T>
constexpr std::uint8_t kValueBytes =
    kIsBytes<T> ? sizeof(std::uint32_t)
    : std::is_same_v<T, std::monostate> || std::is_same_v<T, TGIS_VarNull> ? 0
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

// Bytes of a packed value: its type tag, then the value's own bytes, a text or byte array with
// its length first.
std::size_t PackedSize(const TGIS_Variant& _val) {
  const std::size_t fixed = 1 + kValueBytesOfTag[_val.Value().index()].first;
  return std::visit(
      [fixed](const auto& v) -> std::size_t {
        if constexpr (kIsBytes<std::decay_t<decltype(v)>>) return fixed + BytesOf(v).size();
        else return fixed;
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
          std::memcpy(_to + 1, &length, sizeof length);
          if (length) std::memcpy(_to + 1 + sizeof length, bytes.data(), length);
        } else if constexpr (!std::is_same_v<T, std::monostate> &&
                             !std::is_same_v<T, TGIS_VarNull>) {
          static_assert(std::is_trivially_copyable_v<T>);
          std::memcpy(_to + 1, &v, sizeof(T));
        }
      },
      _val.Value());
}

template <typename T>
T Load(const std::byte* _from) {
  T value;
  std::memcpy(&value, _from, sizeof(T));
  return value;
}

// The size of the packed value at `_from`.
std::size_t PackedSizeAt(const std::byte* _from) {
  const auto tag = static_cast<std::size_t>(*_from);
  if (tag >= kValueBytesOfTag.size()) return 1;
  const auto [bytes, lengthFirst] = kValueBytesOfTag[tag];
  return 1 + bytes + (lengthFirst ? Load<std::uint32_t>(_from + 1) : 0);
}

TGIS_Variant Unpack(const std::byte* _from) {
  const std::byte* v = _from + 1;
  const auto text = [v] {
    return std::string(reinterpret_cast<const char*>(v + sizeof(std::uint32_t)),
                       Load<std::uint32_t>(v));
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
    case TGIS_VarType::AnsiString: return TGIS_AnsiText{text()};
    case TGIS_VarType::UnicodeString: return text();
    case TGIS_VarType::ByteArray: {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(v + sizeof(std::uint32_t));
      return std::vector<std::uint8_t>(bytes, bytes + Load<std::uint32_t>(v));
    }
  }
  return {};
}

std::size_t BlockBytes(std::uint32_t _room, std::uint32_t _dataRoom) {
  return 4 * sizeof(std::uint32_t) + std::size_t{_room} * 2 * sizeof(std::uint32_t) + _dataRoom;
}

}  // namespace

ChangedFields& ChangedFields::operator=(ChangedFields&& _other) noexcept {
  if (this != &_other) {
    Clear();
    FBlock = std::exchange(_other.FBlock, nullptr);
  }
  return *this;
}

ChangedFields::Entry* ChangedFields::Directory() const {
  return reinterpret_cast<Entry*>(FBlock + 1);
}

std::byte* ChangedFields::Data() const {
  return reinterpret_cast<std::byte*>(Directory() + FBlock->Room);
}

std::uint32_t ChangedFields::Place(std::int32_t _field) const {
  if (!FBlock) return 0;
  const Entry* entries = Directory();
  return static_cast<std::uint32_t>(
      std::lower_bound(entries, entries + FBlock->Count, _field,
                       [](const Entry& _e, std::int32_t _f) { return _e.Field < _f; }) -
      entries);
}

std::optional<TGIS_Variant> ChangedFields::Find(std::int32_t _field) const {
  const std::uint32_t index = Place(_field);
  if (!FBlock || index >= FBlock->Count || Directory()[index].Field != _field) return {};
  return Unpack(Data() + Directory()[index].Offset);
}

void ChangedFields::Regrow(std::uint32_t _room, std::uint32_t _dataRoom) {
  void* memory = std::malloc(BlockBytes(_room, _dataRoom));
  if (!memory) throw std::bad_alloc();
  auto* grown = static_cast<Block*>(memory);
  // The allocator's rounding is room for values that costs nothing.
  const std::size_t usable = malloc_usable_size(memory) - BlockBytes(_room, 0);
  *grown = {0, _room, 0,
            static_cast<std::uint32_t>(
                std::min<std::size_t>(usable, std::numeric_limits<std::uint32_t>::max()))};
  if (FBlock) {
    grown->Count = FBlock->Count;
    grown->DataBytes = FBlock->DataBytes;
    std::memcpy(grown + 1, Directory(), FBlock->Count * sizeof(Entry));
    std::memcpy(reinterpret_cast<Entry*>(grown + 1) + _room, Data(), FBlock->DataBytes);
    std::free(FBlock);
  }
  FBlock = grown;
}

void ChangedFields::Reserve(std::int32_t _count) {
  if (_count <= 0) return;
  const auto count = static_cast<std::uint32_t>(_count);
  if (!FBlock) Regrow(count, 0);
  else if (FBlock->Room < count) Regrow(count, FBlock->DataRoom);
}

void ChangedFields::RemoveData(std::uint32_t _offset) {
  std::byte* data = Data();
  const auto size = static_cast<std::uint32_t>(PackedSizeAt(data + _offset));
  std::memmove(data + _offset, data + _offset + size, FBlock->DataBytes - _offset - size);
  FBlock->DataBytes -= size;
  Entry* entries = Directory();
  for (std::uint32_t i = 0; i < FBlock->Count; ++i)
    if (entries[i].Offset > _offset) entries[i].Offset -= size;
}

void ChangedFields::Set(std::int32_t _field, const TGIS_Variant& _val) {
  const std::uint32_t index = Place(_field);
  const bool present = FBlock && index < FBlock->Count && Directory()[index].Field == _field;
  if (!present && _val.IsEmpty()) return;
  const std::size_t size = PackedSize(_val);
  if (size > std::numeric_limits<std::uint32_t>::max() / 2)
    throw std::length_error("attribute value too large");
  // Growing is the one step that may fail, and it changes no value: after it values only move.
  const std::uint32_t count = FBlock ? FBlock->Count : 0;
  const std::uint32_t room = FBlock ? FBlock->Room : 0;
  const std::uint32_t needRoom = present ? room : std::max(room, count + 1);
  const std::uint32_t dataBytes = FBlock ? FBlock->DataBytes : 0;
  const std::size_t oldSize = present ? PackedSizeAt(Data() + Directory()[index].Offset) : 0;
  const std::size_t needData = dataBytes - oldSize + size;
  if (!FBlock || needRoom > room || needData > FBlock->DataRoom) {
    if (needData > std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("attribute values too large");
    // The directory grows by half; the values take what they need, as most shapes are set once.
    const std::uint32_t newRoom =
        needRoom > room ? std::max({needRoom, room + room / 2, FBlock ? 0u : kFirstRoom})
                        : room;
    Regrow(newRoom, static_cast<std::uint32_t>(needData));
  }
  Entry* entries = Directory();
  if (present) {
    RemoveData(entries[index].Offset);
  } else {
    std::memmove(entries + index + 1, entries + index, (count - index) * sizeof(Entry));
    entries[index].Field = _field;
    ++FBlock->Count;
  }
  entries[index].Offset = FBlock->DataBytes;
  Pack(_val, Data() + FBlock->DataBytes);
  FBlock->DataBytes += static_cast<std::uint32_t>(size);
}

void ChangedFields::CopyFrom(const ChangedFields& _source) {
  if (&_source == this) return;
  Clear();
  if (!_source.Count()) return;
  ChangedFields copy;
  copy.Regrow(_source.FBlock->Count, _source.FBlock->DataBytes);
  copy.FBlock->Count = _source.FBlock->Count;
  copy.FBlock->DataBytes = _source.FBlock->DataBytes;
  std::memcpy(copy.Directory(), _source.Directory(), _source.FBlock->Count * sizeof(Entry));
  std::memcpy(copy.Data(), _source.Data(), _source.FBlock->DataBytes);
  *this = std::move(copy);
}

void ChangedFields::Clear() {
  std::free(FBlock);
  FBlock = nullptr;
}

}  // namespace shapes
