#include "foundation/hash_list.h"

#include <algorithm>
#include <bit>
#include <string>
#include <unordered_set>
#include <utility>

#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "foundation/silent_abort.h"
#include "foundation/utf8.h"
#include "foundation/variant_convert.h"

namespace {

constexpr int32_t kMinLevel = 8;
constexpr int32_t kMaxLevel = 30;

std::string KeyText(const TGIS_Variant& _item) { return GisVarToStrOrEmpty(_item); }

// Capacity grows like the engine's other growable lists: by a quarter above 64 entries, by 4
// below 9 and by 16 in between.
void Append(TGIS_Hash& _bucket, TGIS_HashItem _item) {
  auto& items = _bucket.Items;
  if (items.size() == items.capacity()) {
    const size_t length = items.capacity();
    const size_t delta = length > 64 ? length / 4 : length < 9 ? 4 : 16;
    items.reserve(length + delta);
  }
  items.push_back(std::move(_item));
}

}  // namespace

TGIS_HashList::TGIS_HashList() {
  // Reflected CRC-32 table of the polynomial 0xEDB88320.
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    crc[i] = c;
  }
  SetHashLevel(kMinLevel);
}

void TGIS_HashList::SetHashLevel(int32_t _level) {
  if (_level == FHashCount) return;
  int32_t level = std::max(_level, kMinLevel);
  // Above the greatest level the value can only be a bucket count read from HashLevel (of this
  // list earlier or of another one); taken as a level it would ask for billions of buckets.
  if (level > kMaxLevel) {
    if (!std::has_single_bit(static_cast<uint32_t>(level)))
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BADPARAM), "HashLevel", _level);
    level = std::max(std::countr_zero(static_cast<uint32_t>(level)), kMinLevel);
  }
  const int32_t count = int32_t{1} << level;
  if (count == FHashCount) return;
  // The new buckets are filled from copies first, so a failure leaves the list as it was.
  std::vector<TGIS_Hash> buckets(static_cast<size_t>(count));
  const uint32_t mask = static_cast<uint32_t>(count - 1);
  for (const TGIS_Hash& bucket : FHashs)
    for (const TGIS_HashItem& item : bucket.Items)
      Append(buckets[HashOf(KeyText(item.Item)) & mask], item);
  FHashs.swap(buckets);
  FHashCount = count;
  FHashMask = mask;
}

uint32_t TGIS_HashList::HashOf(const std::string& _key) const {
  // Over the UTF-16 code units of the text; only the low byte of each unit enters the hash.
  uint32_t h = 0;
  const auto feed = [&](uint32_t unit) { h = (h >> 8) ^ crc[(h ^ unit) & 0xFF]; };
  foundation::ForEachUtf16Unit(_key, feed);
  return h;
}

TGIS_Hash& TGIS_HashList::BucketOf(const std::string& _key) {
  return FHashs[HashOf(_key) & FHashMask];
}

const TGIS_Hash& TGIS_HashList::BucketOf(const std::string& _key) const {
  return FHashs[HashOf(_key) & FHashMask];
}

const TGIS_HashItem* TGIS_HashList::FindItem(const std::string& _key) const {
  for (const TGIS_HashItem& item : BucketOf(_key).Items)
    if (KeyText(item.Item) == _key) return &item;
  return nullptr;
}

TGIS_Object* TGIS_HashList::Add(const TGIS_Variant& _item, TGIS_Object* _data) {
  const std::string key = KeyText(_item);
  if (!FFastAdding && FindItem(key)) throw EAbort();
  Append(BucketOf(key), TGIS_HashItem{_item, _data});
  return _data;
}

bool TGIS_HashList::Find(const TGIS_Variant& _item, TGIS_Object*& _data) const {
  const TGIS_HashItem* item = FindItem(KeyText(_item));
  _data = item ? item->Data : nullptr;
  return item != nullptr;
}

TGIS_Object* TGIS_HashList::getData(const TGIS_Variant& _item) const {
  const TGIS_HashItem* item = FindItem(KeyText(_item));
  return item ? item->Data : nullptr;
}

TGIS_HashItem* TGIS_HashList::FindItem(const std::string& _key) {
  return const_cast<TGIS_HashItem*>(std::as_const(*this).FindItem(_key));
}

void TGIS_HashList::setData(const TGIS_Variant& _item, TGIS_Object* _data) {
  if (TGIS_HashItem* item = FindItem(KeyText(_item))) item->Data = _data;
}

TGIS_Object* TGIS_HashList::Remove(const TGIS_Variant& _item) {
  const std::string key = KeyText(_item);
  auto& items = BucketOf(key).Items;
  const auto it = std::find_if(items.begin(), items.end(), [&](const TGIS_HashItem& item) {
    return KeyText(item.Item) == key;
  });
  if (it == items.end()) return nullptr;
  TGIS_Object* data = it->Data;
  items.erase(it);
  return data;
}

void TGIS_HashList::Clear() {
  for (TGIS_Hash& bucket : FHashs) std::vector<TGIS_HashItem>().swap(bucket.Items);
}

void TGIS_HashList::ClearAndFree() {
  // An object stored under several keys is destroyed once.
  std::unordered_set<TGIS_Object*> freed;
  for (TGIS_Hash& bucket : FHashs) {
    for (TGIS_HashItem& item : bucket.Items) {
      if (item.Data && freed.insert(item.Data).second) delete item.Data;
      item.Data = nullptr;
    }
    bucket.Items.clear();
  }
}

bool TGIS_HashList::ForEach(const TGIS_HashListProc& _proc) { return ForEach(_proc, nullptr); }

bool TGIS_HashList::ForEach(const TGIS_HashListProc& _proc, void* _info) {
  struct Restore {
    bool& flag;
    bool saved;
    ~Restore() { flag = saved; }
  } restore{FListLocked, FListLocked};
  FListLocked = true;
  bool go = true;
  // Indexes, not iterators, and a copy of each entry: the procedure may add or remove entries.
  for (size_t b = 0; b < FHashs.size() && go; ++b) {
    for (size_t i = FHashs[b].Items.size(); i-- > 0 && go;) {
      if (b >= FHashs.size()) break;
      if (i >= FHashs[b].Items.size()) continue;
      const TGIS_HashItem item = FHashs[b].Items[i];
      _proc(_info, item.Item, item.Data, go);
    }
  }
  return go;
}
