#pragma once

// The built-in EPSG projected rows as the projected registry keeps them: the table parts in the
// order they were added, found by code and by name without building anything, and each row's
// system built the first time it is asked for. Thousands of rows then cost nothing until used,
// which keeps the first conversion of a process fast.
//
// Not locked by itself: the registry calls it holding its own lock.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "registry/projected/epsg_projected_row.h"

class TGIS_CSProjectedCoordinateSystem;

namespace crs {

class EpsgProjectedTable {
 public:
  EpsgProjectedTable();
  ~EpsgProjectedTable();
  EpsgProjectedTable(const EpsgProjectedTable&) = delete;
  EpsgProjectedTable& operator=(const EpsgProjectedTable&) = delete;

  // Adds a part after the ones already held; its rows are in ascending code order from
  // `_codes.first` to `_codes.last` (given, so that looking a code up reads no other part).
  void Append(std::span<const registry::EpsgProjectedRow> _rows, registry::EpsgCodeRange _codes);
  // Forgets every row. Systems already built stay alive: references handed out remain valid.
  void Clear();

  // Every row added, released ones included; rows are numbered from 0 in the order added.
  int Count() const { return count; }
  const registry::EpsgProjectedRow& Row(int _idx) const;
  // The rows not released, and the row number of the `_pos`-th of them.
  int Remaining() const { return count - static_cast<int>(released.size()); }
  int RowAt(int _pos) const;
  // The row holding the code, or -1 (also for a released row).
  int IndexOfEPSG(int _epsg) const;
  // The first row holding the name (registry form, letter case ignored), or -1 (also when that
  // row is released).
  int IndexOfWKT(std::string_view _name);
  // The row's system, built on first use; nullptr when its geographic system, projection or unit
  // is not registered (the row is then never tried again) and for a released row.
  TGIS_CSProjectedCoordinateSystem* Item(int _idx);
  // Hands over the row's built system; the row then answers to nothing. nullptr when not built.
  std::unique_ptr<TGIS_CSProjectedCoordinateSystem> Release(int _idx);

  // Names that alternative names hold only because their own name was taken (letter case folded).
  std::unordered_set<std::string>& DerivedNames() { return derivedNames; }

 private:
  struct Part {
    std::span<const registry::EpsgProjectedRow> rows;
    registry::EpsgCodeRange codes;
    int first;  // index of its first row in the whole table
  };
  struct FoldedHash {
    std::size_t operator()(std::string_view _s) const;
  };
  struct FoldedEqual {
    bool operator()(std::string_view _a, std::string_view _b) const;
  };
  enum class State : unsigned char { Unbuilt, Built, Failed, Released };

  // Sizes the per-row slots to the rows held. They are made when the first system is built: a
  // process that only looks codes up (a geographic code asked here first) then allocates and
  // touches nothing for the thousands of rows.
  void makeSlots();
  State stateOf(int _row) const;

  std::vector<Part> parts;
  int count = 0;
  std::vector<std::unique_ptr<TGIS_CSProjectedCoordinateSystem>> items;  // empty until makeSlots
  std::vector<State> states;                                              // likewise
  std::vector<int> released;  // ascending
  // Built on the first lookup by name; the first row of a name keeps it.
  std::unordered_map<std::string_view, int, FoldedHash, FoldedEqual> names;
  bool namesBuilt = false;
  std::vector<std::unique_ptr<TGIS_CSProjectedCoordinateSystem>> retired;
  std::unordered_set<std::string> derivedNames;
};

}  // namespace crs
