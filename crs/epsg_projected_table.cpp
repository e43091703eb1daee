/*
 * Numbers the rows of several table parts as one sequence and builds a row's system only when Item
 * first asks for it. Append gives each part its starting number, the lookups turn a code or a name
 * into a row number, and Row and Item take that number. A state per row records whether it is
 * unbuilt, built, failed or released, and the lookups read it so that released rows stay hidden.
 */
#include "crs/epsg_projected_table.h"

#include <algorithm>

#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "foundation/exception.h"
#include "foundation/text_utils.h"

namespace crs {
namespace {

char folded(char _c) { return _c >= 'A' && _c <= 'Z' ? static_cast<char>(_c - 'A' + 'a') : _c; }

}  // namespace

EpsgProjectedTable::EpsgProjectedTable() = default;
EpsgProjectedTable::~EpsgProjectedTable() = default;

// Hashes folded letters, because names that FoldedEqual treats as equal must also hash alike.
std::size_t EpsgProjectedTable::FoldedHash::operator()(std::string_view _s) const {
  std::size_t h = 14695981039346656037ull;
  for (char c : _s) h = (h ^ static_cast<unsigned char>(folded(c))) * 1099511628211ull;
  return h;
}

bool EpsgProjectedTable::FoldedEqual::operator()(std::string_view _a, std::string_view _b) const {
  return foundation::SameTextAscii(_a, _b);
}

void EpsgProjectedTable::Append(std::span<const registry::EpsgProjectedRow> _rows,
                                registry::EpsgCodeRange _codes) {
  // The part starts at the count before it is added: after 3000 rows, a new part's row 200 is row
  // 3200 of the table.
  parts.push_back({_rows, _codes, count});
  count += static_cast<int>(_rows.size());
  // Slots that already exist must grow with the rows, since stateOf indexes them by row number.
  if (!states.empty()) makeSlots();
  names.clear();
  namesBuilt = false;
}

void EpsgProjectedTable::Clear() {
  for (auto& item : items)
    if (item) retired.push_back(std::move(item));
  parts.clear();
  count = 0;
  items.clear();
  states.clear();
  released.clear();
  names.clear();
  namesBuilt = false;
  derivedNames.clear();
}

const registry::EpsgProjectedRow& EpsgProjectedTable::Row(int _idx) const {
  // Needs 0 <= _idx < count. An empty part shares its start with the next part, and stepping back
  // from the upper bound picks the later one, which holds the row.
  const auto after = std::upper_bound(parts.begin(), parts.end(), _idx,
                                      [](int _i, const Part& _p) { return _i < _p.first; });
  const Part& part = *(after - 1);
  return part.rows[static_cast<std::size_t>(_idx - part.first)];
}

int EpsgProjectedTable::RowAt(int _pos) const {
  // With rows 2 and 5 released, position 4 moves to 5 and then to 6. One pass is enough only
  // because the released rows are in ascending order.
  int row = _pos;
  for (int gone : released) {
    if (gone > row) break;
    ++row;
  }
  return row;
}

int EpsgProjectedTable::IndexOfEPSG(int _epsg) const {
  for (const Part& part : parts) {
    if (part.rows.empty() || _epsg < part.codes.first || _epsg > part.codes.last) continue;
    const auto it =
        std::lower_bound(part.rows.begin(), part.rows.end(), _epsg,
                         [](const registry::EpsgProjectedRow& _r, int _c) { return _r.epsg < _c; });
    if (it == part.rows.end() || it->epsg != _epsg) continue;
    const int row = part.first + static_cast<int>(it - part.rows.begin());
    // The first part holding the code decides: if its row is released, later parts are not
    // searched.
    return stateOf(row) == State::Released ? -1 : row;
  }
  return -1;
}

int EpsgProjectedTable::IndexOfWKT(std::string_view _name) {
  if (!namesBuilt) {
    names.reserve(static_cast<std::size_t>(count));
    for (const Part& part : parts)
      for (std::size_t i = 0; i < part.rows.size(); ++i)
        names.emplace(part.rows[i].wkt, part.first + static_cast<int>(i));
    namesBuilt = true;
  }
  const auto it = names.find(_name);
  if (it == names.end() || stateOf(it->second) == State::Released)
    return -1;
  return it->second;
}

void EpsgProjectedTable::makeSlots() {
  items.resize(static_cast<std::size_t>(count));
  states.resize(static_cast<std::size_t>(count), State::Unbuilt);
}

EpsgProjectedTable::State EpsgProjectedTable::stateOf(int _row) const {
  return states.empty() ? State::Unbuilt : states[static_cast<std::size_t>(_row)];
}

std::unique_ptr<TGIS_CSProjectedCoordinateSystem> EpsgProjectedTable::Release(int _idx) {
  const auto at = static_cast<std::size_t>(_idx);
  // The range test must come first, as stateOf does not check its argument.
  if (_idx < 0 || _idx >= count || stateOf(_idx) != State::Built) return nullptr;
  states[at] = State::Released;
  released.insert(std::upper_bound(released.begin(), released.end(), _idx), _idx);
  return std::move(items[at]);
}

TGIS_CSProjectedCoordinateSystem* EpsgProjectedTable::Item(int _idx) {
  if (_idx < 0 || _idx >= count) return nullptr;
  makeSlots();
  const auto at = static_cast<std::size_t>(_idx);
  if (states[at] == State::Unbuilt) {
    const registry::EpsgProjectedRow& row = Row(_idx);
    try {
      items[at] = std::make_unique<TGIS_CSProjectedCoordinateSystem>(
          row.epsg, row.wkt, row.geogcs, row.units, row.projection, TGIS_CSProjectedCoordinateSystemList::MakeEpsgParams(row.parameters),
          row.reversed, row.area);
      states[at] = State::Built;
    } catch (const EGIS_Exception&) {
      // The failed state stops further attempts. Any other kind of exception passes through and
      // leaves the row unbuilt, so a later call tries again.
      states[at] = State::Failed;
    }
  }
  return items[at].get();
}

}  // namespace crs
