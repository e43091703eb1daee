#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/object.h"
#include "foundation/variant.h"

// One entry of a TGIS_HashList: the key and the object stored for it.
struct TGIS_HashItem {
  TGIS_Variant Item;
  TGIS_Object* Data = nullptr;
};

// One bucket of a TGIS_HashList.
struct TGIS_Hash {
  std::vector<TGIS_HashItem> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
};

// Called for every entry by ForEach; clearing `_continue` stops the walk.
using TGIS_HashListProc = std::function<void(void* _info, const TGIS_Variant& _item,
                                             TGIS_Object* _data, bool& _continue)>;

// A hash table from keys to objects. Keys are compared as texts (Empty and Null as the empty
// text), exactly, so the text "1" and the integer 1 are the same key. The list does not own the
// objects unless ClearAndFree is used.
class TGIS_HashList : public TGIS_Object {
 public:
  TGIS_HashList();
  ~TGIS_HashList() override = default;
  TGIS_HashList(const TGIS_HashList&) = delete;
  TGIS_HashList& operator=(const TGIS_HashList&) = delete;

  // The bucket count (256 after creation).
  int32_t HashLevel() const { return FHashCount; }
  // The bucket count becomes 2 to the power of `_level` (8 .. 30); a value equal to the present
  // bucket count changes nothing, so the value read from HashLevel can be written back. A larger
  // power of two is taken as a bucket count read from HashLevel earlier; any other value above
  // 30 raises EGIS_Exception. Items already stored are moved to their new buckets.
  void SetHashLevel(int32_t _level);

  // When set, Add skips its test for a key already present.
  bool FastAdding() const { return FFastAdding; }
  void SetFastAdding(bool _value) { FFastAdding = _value; }
  // True while ForEach walks the list.
  bool ListLocked() const { return FListLocked; }

  // Stores `_data` under the key and returns it. A key already present raises EAbort unless
  // FastAdding is set, in which case both entries are kept and lookups find the first.
  TGIS_Object* Add(const TGIS_Variant& _item, TGIS_Object* _data);
  // True and the stored object when the key is present; false and nullptr otherwise.
  bool Find(const TGIS_Variant& _item, TGIS_Object*& _data) const;
  TGIS_Object* getData(const TGIS_Variant& _item) const;
  // Replaces the object of a present key; nothing happens for an absent key.
  void setData(const TGIS_Variant& _item, TGIS_Object* _data);
  // Removes the key's entry and returns its object; nullptr when the key is absent.
  TGIS_Object* Remove(const TGIS_Variant& _item);
  // Empties every bucket; the stored objects are not destroyed.
  void Clear();
  // Destroys every stored object and empties every bucket.
  void ClearAndFree();

  // Calls `_proc` for every entry: buckets in ascending order, within a bucket from the last entry
  // to the first. Returns false when the procedure stopped the walk, true when every entry was
  // visited. The procedure may change the list; entries it removes are not visited afterwards.
  bool ForEach(const TGIS_HashListProc& _proc);
  bool ForEach(const TGIS_HashListProc& _proc, void* _info);

 private:
  uint32_t HashOf(const std::string& _key) const;
  TGIS_Hash& BucketOf(const std::string& _key);
  const TGIS_Hash& BucketOf(const std::string& _key) const;
  const TGIS_HashItem* FindItem(const std::string& _key) const;
  TGIS_HashItem* FindItem(const std::string& _key);

  std::array<uint32_t, 256> crc;
  std::vector<TGIS_Hash> FHashs;
  uint32_t FHashMask = 0;
  int32_t FHashCount = 0;
  bool FListLocked = false;
  bool FFastAdding = false;
};
