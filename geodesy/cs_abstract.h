#pragma once

// Registry items and registries of the coordinate-system engine. Every definition known by a code
// (unit, prime meridian, ellipsoid, datum, transformation, projection, coordinate system) is a
// TGIS_CSAbstract kept in a TGIS_CSAbstractList, indexed by code and by name in registry form.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/object.h"
#include "foundation/thread_class.h"

// The name in registry form: letters, digits, "+", "-", "/" and "_" are kept, every run of other
// characters becomes one "_" (none at the start), and one trailing "_" is dropped.
std::string GisNormalizeWKTName(std::string_view _wkt);

// A code of 0 or above comes back unchanged; a negative code is replaced by the next user-defined
// code (7000001 for the first in a process). Safe to call from any thread.
int GisCSNextCustomCode(int _code);
// Takes `_count` consecutive user-defined codes at once and returns the first: a registry that
// registers items later keeps the codes they would have had if registered now.
int GisCSReserveCustomCodes(int _count);

class TGIS_CSAbstract : public TGIS_Object {
 public:
  // Code 0, no master, empty name.
  TGIS_CSAbstract();
  // A negative code takes a fresh user-defined code; the name is stored in registry form.
  TGIS_CSAbstract(int _epsg, std::string_view _wkt);
  TGIS_CSAbstract(const TGIS_CSAbstract&) = delete;
  TGIS_CSAbstract& operator=(const TGIS_CSAbstract&) = delete;

  int EPSG() const { return FEPSG; }
  // 0 for an ordinary item; for an alternative name, the code of the item it stands for.
  int MasterEPSG() const { return FMasterEPSG; }
  const std::string& WKT() const { return FWKT; }
  std::string Description() const { return GetDescription(); }
  std::string FriendlyName() const { return GetFriendlyName(); }

  // Copies code and name (not the master); descendants copy their own fields when `_source` is of
  // their class.
  virtual void Assign(const TGIS_CSAbstract& _source);

 protected:
  virtual std::string GetDescription() const;
  virtual std::string GetFriendlyName() const;

  int FEPSG = 0;
  int FMasterEPSG = 0;
  std::string FWKT;

  friend class TGIS_CSAbstractList;
};

class TGIS_CSAbstractList;

class TGIS_CSAbstractListEnumerator {
 public:
  explicit TGIS_CSAbstractListEnumerator(TGIS_CSAbstractList* _list) : FList(_list) {}
  void Reset() { FIndex = -1; }
  bool MoveNext();
  TGIS_CSAbstract* GetCurrent();

 private:
  TGIS_CSAbstractList* FList;
  int FIndex = -1;
};

class TGIS_CSAbstractList : public TGIS_ThreadClass {
 public:
  ~TGIS_CSAbstractList() override;
  TGIS_CSAbstractList(const TGIS_CSAbstractList&) = delete;
  TGIS_CSAbstractList& operator=(const TGIS_CSAbstractList&) = delete;

  // Registers `_obj` and returns it. On success the registry owns the item; on failure
  // (std::runtime_error "Duplicated WKT" / "Duplicated ID") nothing changes and the caller keeps it.
  virtual TGIS_CSAbstract* Add(TGIS_CSAbstract* _obj);
  // Gives the registered item with `_obj`'s code `_obj`'s definition in place and moves it to the
  // end of the list (a table row leaves its table for it); returns the registered item. Fails
  // with "Unexiting item" when no item has the code, and with "Duplicated WKT" when names are
  // unique and another item is currently named so.
  virtual TGIS_CSAbstract* Fix(const TGIS_CSAbstract& _obj);
  // Registers an alternative name (a plain item) under `_epsg` (-1: a fresh user-defined code);
  // when `_master` is above 0 the name stands for that item.
  virtual void AddAlias(int _epsg, std::string_view _wkt, int _master);
  // Turns the item registered under `_epsg` into an alternative name of `_master`.
  virtual void Alias(int _epsg, int _master);
  // Lookups never return an alternative name: they give the item it stands for, or nullptr.
  // Like every operation here they hold the registry lock, so any thread may call them.
  virtual TGIS_CSAbstract* ByEPSG(int _epsg);
  virtual TGIS_CSAbstract* ByWKT(std::string_view _wkt);

  // Empties the list and both indexes. Items stay alive (references to them remain valid) until
  // the last registry sharing them is destroyed.
  void Clear();
  int Count();
  // The item at 0-based position `_idx` (alternative names included); nullptr when out of range.
  TGIS_CSAbstract* getWKTObject(int _idx);
  TGIS_CSAbstractListEnumerator GetEnumerator() { return TGIS_CSAbstractListEnumerator(this); }
  // The name under which a new item with `_epsg` is registered: `_wkt` unchanged, except that a
  // user-defined code with a name already taken gets the first free "_<n>" suffix.
  std::string UniqueName(int _epsg, std::string_view _wkt);

  // True when this instance created the containers (a view shares another registry's).
  bool Owns() const { return bOwn; }

 protected:
  // With `_lst` this is a view on `_lst`'s containers; otherwise a new empty registry. Typed
  // registries call their Init from their own constructor when Owns() is true.
  TGIS_CSAbstractList(TGIS_CSAbstractList* _lst, bool _unique_id, bool _unique_wkt);

  virtual void Init() = 0;

  // Built-in rows that a typed registry keeps outside its list and builds on first use. They
  // count as registered before every item of the list, in their own order; every hook is called
  // holding the registry's lock. The defaults describe an empty table.
  //
  // The rows still in the table (a row corrected by Fix leaves it for the end of the list).
  virtual int TableCount() { return 0; }
  // The item of the `_pos`-th row still in the table; nullptr when it cannot be built.
  virtual TGIS_CSAbstract* TableAt(int /*_pos*/) { return nullptr; }
  // The item of row `_row` (as the lookups below number rows), built when first asked for;
  // nullptr when it cannot be built.
  virtual TGIS_CSAbstract* TableItem(int /*_row*/) { return nullptr; }
  // The row still in the table holding the code, or -1; builds nothing.
  virtual int TableIndexOfEPSG(int /*_epsg*/) { return -1; }
  // The first row holding the name (already in registry form, letter case ignored), or -1 (also
  // when that row has left the table).
  virtual int TableIndexOfWKT(const std::string& /*_name*/) { return -1; }
  // Takes the built item of row `_row` out of the table and hands it over.
  virtual std::unique_ptr<TGIS_CSAbstract> TableRelease(int /*_row*/) { return nullptr; }
  // Empties the table; Clear calls it.
  virtual void TableClear() {}
  // Set by a registry that keeps such a table: the lookups of every other registry pass the
  // hooks by, which keeps their fills as fast as before.
  bool bTable = false;
  // Built-in items that a typed registry registers only when something needs more than its
  // table: FinishFill registers them (called holding the lock, before any operation that reads
  // or changes the list; once done it does nothing). Until then a lookup answered by a table row
  // needs none of them, unless TableRowFinal says that they would change the row.
  virtual void FinishFill() {}
  virtual bool TableRowFinal(int /*_row*/) { return true; }
  // False when the pending FinishFill registers nothing under `_epsg` (nor changes what is
  // registered under it): a lookup of that code is answered without running the fill.
  virtual bool FillMayRegister(int /*_epsg*/) { return true; }
  // A fill that waits for its first need. Init may set the registry's built-in rows aside with
  // DeferFill and leave them to its FinishFill, which starts with TakeDeferredFill. Until the
  // fill runs, a lookup by code takes the item BuildEarly builds from its row (once; the same
  // item answers again), and the fill registers that item in its row's place through AdoptEarly:
  // the registry ends up as if filled at once, and items handed out keep their identity. These
  // helpers are called holding the registry's lock (from Init and FinishFill).
  //
  // Marks the fill pending and sets `_fresh_codes` user-defined codes aside for the items that
  // the fill registers under fresh codes (NextFillCode hands them out in order), so they get the
  // codes a fill at once would have given them.
  void DeferFill(int _fresh_codes);
  // True once: for the call that has to run the pending fill now.
  bool TakeDeferredFill();
  int NextFillCode();
  // The item that the pending fill would register under `_epsg` and leave as it is (no later
  // step of the fill corrects or aliases it), built from its row; nullptr when answering the
  // code needs the whole fill.
  virtual std::unique_ptr<TGIS_CSAbstract> BuildEarly(int /*_epsg*/) { return nullptr; }
  // During the fill: registers the item that BuildEarly built under `_epsg` and returns it;
  // nullptr when none was built, and the fill registers the row as usual.
  TGIS_CSAbstract* AdoptEarly(int _epsg);
  // During the fill: an alternative-name row. A row without a code (below 0) takes the next code
  // set aside; one with a code takes the item BuildEarly built under it, else AddAlias makes it.
  void AddAliasRow(int _epsg, std::string_view _wkt, int _master);
  // An alternative name as AddAlias makes it (for BuildEarly), with a code of 0 or above.
  static std::unique_ptr<TGIS_CSAbstract> MakeAlias(int _epsg, std::string_view _wkt, int _master);

  // Takes a name out of the name index, so that the next item registered under it holds it;
  // the item that held it stays reachable by its code.
  void ReleaseName(const std::string& _name);

  // The find-or-create pattern of the typed registries. `_name` is already in registry form;
  // `_equivalent` tests a registered item against the definition; `_create` registers a new item
  // (with a fresh user-defined code) and returns it.
  template <class T, class Equivalent, class Create>
  T* FindOrCreate(int _epsg, const std::string& _name, Equivalent&& _equivalent, Create&& _create);

  // The typed registries' Add: registers a new T made of `_epsg`, the unique form of `_wkt` and
  // `_args`, and returns it.
  template <class T, class... Args>
  T* AddNew(int _epsg, std::string_view _wkt, const Args&... _args) {
    return Locked([&] {
      auto item = std::make_unique<T>(_epsg, UniqueName(_epsg, _wkt), _args...);
      Add(item.get());
      return item.release();
    });
  }

  // The typed registries' Fix: gives the item registered under `_epsg` the definition of a T made
  // of the same values; returns the item, or nullptr when it is no T (an alternative name).
  template <class T, class... Args>
  T* FixNew(int _epsg, std::string_view _wkt, const Args&... _args) {
    return Locked([&] {
      const T fixed(_epsg, UniqueName(_epsg, _wkt), _args...);
      return dynamic_cast<T*>(Fix(fixed));
    });
  }

  // Runs `_body` holding the registry's lock (released also when it throws). A view also holds
  // the lock of the registry whose items it shares, so views never race over the same items.
  template <class Body>
  decltype(auto) Locked(Body&& _body) {
    const std::lock_guard<const TGIS_ThreadClass> own(*this);
    const TGIS_ThreadClass& shared = sharedLock();
    if (&shared == this) return _body();
    const std::lock_guard<const TGIS_ThreadClass> sharedGuard(shared);
    return _body();
  }

 private:
  struct Containers;

  const TGIS_ThreadClass& sharedLock() const;
  TGIS_CSAbstract* resolveAlias(TGIS_CSAbstract* _item);
  // The item registered under the code or name (an alternative name as it is), table rows
  // first; nullptr for none. Called holding the lock.
  TGIS_CSAbstract* byCode(int _epsg);
  TGIS_CSAbstract* byName(const std::string& _name);
  TGIS_CSAbstract* fixTableItem(const TGIS_CSAbstract& _obj);
  // While the fill is pending: the item built early under the code (built now when BuildEarly
  // can), or nullptr.
  TGIS_CSAbstract* earlyItem(int _epsg);
  // The checks and indexing of Add, without taking ownership.
  void insertChecked(TGIS_CSAbstract* _obj);

  bool bOwn = true;
  bool bUniqueId = true;
  bool bUniqueWKT = true;
  std::shared_ptr<Containers> oData;
};

namespace geodesy {

// The first item in list order that is no alternative name, is a T and matches.
template <class T, class Match>
T* FirstMatching(TGIS_CSAbstractList& _list, Match&& _match) {
  const int count = _list.Count();
  for (int i = 0; i < count; ++i) {
    TGIS_CSAbstract* item = _list.getWKTObject(i);
    if (!item || item->MasterEPSG() > 0) continue;
    if (auto* typed = dynamic_cast<T*>(item); typed && _match(*typed)) return typed;
  }
  return nullptr;
}

// The candidate a find-or-create starts from: by code (when above 0); then, for a non-empty
// `_name` (already in registry form), by the name, and when that finds nothing either by the name
// without `_prefix` (when it starts with it, letter case ignored) or by `_prefix` and the name.
// nullptr when nothing is found.
TGIS_CSAbstract* PrepareCandidate(TGIS_CSAbstractList& _list, int _epsg, const std::string& _name,
                                  std::string_view _prefix);

}  // namespace geodesy

template <class T, class Equivalent, class Create>
T* TGIS_CSAbstractList::FindOrCreate(int _epsg, const std::string& _name, Equivalent&& _equivalent,
                                     Create&& _create) {
  return Locked([&]() -> T* {
    T* candidate = nullptr;
    if (_epsg > 0) candidate = dynamic_cast<T*>(ByEPSG(_epsg));
    if (!candidate && !_name.empty()) candidate = dynamic_cast<T*>(ByWKT(_name));
    if (candidate && _equivalent(*candidate)) return candidate;
    if (T* found = geodesy::FirstMatching<T>(*this, _equivalent)) return found;
    if (auto* byCode = dynamic_cast<T*>(ByEPSG(_epsg))) return byCode;
    return _create();
  });
}
