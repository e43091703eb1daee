#include "geodesy/cs_abstract.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/text_utils.h"

namespace {

constexpr int kFirstUserCode = 7000000;
// Longest chain of alternative names followed before a lookup gives up (guards against cycles).
constexpr int kMaxAliasHops = 32;

std::atomic<int> gCustomCode{kFirstUserCode};

// The characters a registry name keeps, by byte value.
constexpr std::array<bool, 256> kKeptChars = [] {
  std::array<bool, 256> kept{};
  for (int c = 0; c < 256; ++c)
    kept[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '-' || c == '/' || c == '_';
  return kept;
}();

bool isKeptChar(char _c) { return kKeptChars[static_cast<unsigned char>(_c)]; }

// Registry names are ASCII after folding, so letter case is folded on ASCII only. The hash reads
// eight bytes at a time and folds them by setting bit 5 of each, which gives an upper-case letter
// the value of its lower-case one (and may join other bytes too: names that compare equal only
// have to hash alike).
struct CaseInsensitiveHash {
  std::size_t operator()(const std::string& _s) const {
    constexpr std::uint64_t kFold = 0x2020202020202020ull;
    const auto mix = [](std::uint64_t _h, std::uint64_t _word) {
      _h = (_h ^ (_word | kFold)) * 0x9E3779B97F4A7C15ull;
      return _h ^ (_h >> 29);
    };
    std::uint64_t h = 14695981039346656037ull ^ _s.size();
    const char* p = _s.data();
    std::size_t n = _s.size();
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      h = mix(h, word);
    }
    if (n != 0) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, n);
      h = mix(h, word);
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

struct CaseInsensitiveEqual {
  bool operator()(const std::string& _a, const std::string& _b) const {
    return foundation::SameTextAscii(_a, _b);
  }
};

// Makes room for one more element ahead of a change that must not fail half-way; grows
// geometrically, as push_back would, so that filling a registry stays linear.
template <class Vector>
void reserveOneMore(Vector& _v) {
  if (_v.size() == _v.capacity()) _v.reserve(2 * _v.size() + 16);
}

}  // namespace

// Registry fills fold thousands of names, most of them already in registry form: those are
// copied whole, the others written in place rather than appended character by character.
std::string GisNormalizeWKTName(std::string_view _wkt) {
  if (std::all_of(_wkt.begin(), _wkt.end(), isKeptChar) && (_wkt.empty() || _wkt.back() != '_'))
    return std::string(_wkt);
  std::string result(_wkt.size(), '\0');
  char* const out = result.data();
  std::size_t n = 0;
  for (char c : _wkt) {
    if (isKeptChar(c)) {
      out[n++] = c;
    } else if (n != 0 && out[n - 1] != '_') {
      out[n++] = '_';
    }
  }
  if (n != 0 && out[n - 1] == '_') --n;
  result.resize(n);
  return result;
}

int GisCSNextCustomCode(int _code) {
  if (_code >= 0) return _code;
  return gCustomCode.fetch_add(1) + 1;
}

int GisCSReserveCustomCodes(int _count) { return gCustomCode.fetch_add(_count) + 1; }

// ---------------------------------------------------------------------------------------------
// TGIS_CSAbstract

TGIS_CSAbstract::TGIS_CSAbstract() = default;

TGIS_CSAbstract::TGIS_CSAbstract(int _epsg, std::string_view _wkt)
    : FEPSG(GisCSNextCustomCode(_epsg)), FWKT(GisNormalizeWKTName(_wkt)) {}

void TGIS_CSAbstract::Assign(const TGIS_CSAbstract& _source) {
  FEPSG = _source.FEPSG;
  FWKT = _source.FWKT;
}

std::string TGIS_CSAbstract::GetDescription() const {
  std::string d = FWKT;
  std::replace(d.begin(), d.end(), '_', ' ');
  return d;
}

std::string TGIS_CSAbstract::GetFriendlyName() const {
  const std::string d = Description();
  const bool user = FEPSG > kFirstUserCode - 1;
  if (FMasterEPSG > 0) {
    if (user) return d + " (alias:" + std::to_string(FMasterEPSG) + ")";
    return d + " (epsg:" + std::to_string(FEPSG) + " alias:" + std::to_string(FMasterEPSG) + ")";
  }
  if (user) return d;
  return d + " (epsg:" + std::to_string(FEPSG) + ")";
}

// ---------------------------------------------------------------------------------------------
// TGIS_CSAbstractListEnumerator

bool TGIS_CSAbstractListEnumerator::MoveNext() {
  ++FIndex;
  return FIndex < FList->Count();
}

TGIS_CSAbstract* TGIS_CSAbstractListEnumerator::GetCurrent() { return FList->getWKTObject(FIndex); }

// ---------------------------------------------------------------------------------------------
// TGIS_CSAbstractList

// The list, the two indexes and the items themselves. Views share one instance with the
// registry they look at; the items live as long as any of them (Clear and Fix never free items,
// so references handed out stay valid).
struct TGIS_CSAbstractList::Containers {
  explicit Containers(const TGIS_ThreadClass* _owner) : owner(_owner) {}
  // The registry that created the containers; its lock guards them.
  const TGIS_ThreadClass* owner;
  std::vector<TGIS_CSAbstract*> oList;
  std::unordered_map<std::string, TGIS_CSAbstract*, CaseInsensitiveHash, CaseInsensitiveEqual>
      oListWKT;
  std::unordered_map<int, TGIS_CSAbstract*> oListID;
  std::vector<std::unique_ptr<TGIS_CSAbstract>> owned;
  // A deferred fill (DeferFill): whether it is still to run, the next code set aside for it, and
  // the items built before it (owned above, registered by the fill).
  bool fillPending = false;
  int nextFillCode = 0;
  std::unordered_map<int, TGIS_CSAbstract*> early;
};

TGIS_CSAbstractList::TGIS_CSAbstractList(TGIS_CSAbstractList* _lst, bool _unique_id,
                                         bool _unique_wkt)
    : bOwn(_lst == nullptr), bUniqueId(_unique_id), bUniqueWKT(_unique_wkt),
      oData(_lst ? _lst->oData : std::make_shared<Containers>(this)) {}

TGIS_CSAbstractList::~TGIS_CSAbstractList() {
  if (bOwn) oData->owner = nullptr;
}

const TGIS_ThreadClass& TGIS_CSAbstractList::sharedLock() const {
  return oData->owner ? *oData->owner : *this;
}

void TGIS_CSAbstractList::insertChecked(TGIS_CSAbstract* _obj) {
  Containers& d = *oData;
  // A table row's name only matters where names are unique: elsewhere the table answers first.
  const bool nameTaken = d.oListWKT.count(_obj->FWKT) != 0 ||
                         (bTable && bUniqueWKT && TableIndexOfWKT(_obj->FWKT) >= 0);
  if (nameTaken && bUniqueWKT) throw std::runtime_error("Duplicated WKT");
  const bool codeTaken =
      d.oListID.count(_obj->FEPSG) != 0 || (bTable && TableIndexOfEPSG(_obj->FEPSG) >= 0);
  if (codeTaken && bUniqueId) throw std::runtime_error("Duplicated ID");

  reserveOneMore(d.oList);
  if (!nameTaken) d.oListWKT.emplace(_obj->FWKT, _obj);
  if (!codeTaken) d.oListID.emplace(_obj->FEPSG, _obj);
  d.oList.push_back(_obj);
}

TGIS_CSAbstract* TGIS_CSAbstractList::Add(TGIS_CSAbstract* _obj) {
  return Locked([&] {
    FinishFill();
    reserveOneMore(oData->owned);
    insertChecked(_obj);
    oData->owned.emplace_back(_obj);
    return _obj;
  });
}

TGIS_CSAbstract* TGIS_CSAbstractList::Fix(const TGIS_CSAbstract& _obj) {
  return Locked([&] {
    FinishFill();
    Containers& d = *oData;
    const auto byCode = d.oListID.find(_obj.FEPSG);
    if (byCode == d.oListID.end()) return fixTableItem(_obj);
    TGIS_CSAbstract* existing = byCode->second;

    // A name that is another item's current name cannot be taken; a key left behind by an
    // earlier correction (a former name) passes to this item.
    if (bUniqueWKT) {
      const auto byName = d.oListWKT.find(_obj.FWKT);
      if (byName != d.oListWKT.end() && byName->second != existing &&
          CaseInsensitiveEqual()(byName->second->FWKT, _obj.FWKT))
        throw std::runtime_error("Duplicated WKT");
    }

    existing->Assign(_obj);
    d.oList.erase(std::find(d.oList.begin(), d.oList.end(), existing));
    d.oListID.erase(byCode);
    d.oListWKT.erase(existing->FWKT);
    insertChecked(existing);
    return existing;
  });
}

// A table row leaves the table for the end of the list, as any corrected item does.
TGIS_CSAbstract* TGIS_CSAbstractList::fixTableItem(const TGIS_CSAbstract& _obj) {
  const int row = TableIndexOfEPSG(_obj.FEPSG);
  TGIS_CSAbstract* existing = row < 0 ? nullptr : TableItem(row);
  if (!existing) throw std::runtime_error("Unexiting item");
  if (bUniqueWKT) {
    TGIS_CSAbstract* holder = TGIS_CSAbstractList::ByWKT(_obj.FWKT);
    if (holder && holder != existing) throw std::runtime_error("Duplicated WKT");
  }
  reserveOneMore(oData->owned);
  reserveOneMore(oData->oList);
  std::unique_ptr<TGIS_CSAbstract> item = TableRelease(row);
  item->Assign(_obj);
  insertChecked(item.get());
  oData->owned.push_back(std::move(item));
  return existing;
}

void TGIS_CSAbstractList::DeferFill(int _fresh_codes) {
  oData->nextFillCode = GisCSReserveCustomCodes(_fresh_codes);
  oData->fillPending = true;
}

bool TGIS_CSAbstractList::TakeDeferredFill() { return std::exchange(oData->fillPending, false); }

int TGIS_CSAbstractList::NextFillCode() { return oData->nextFillCode++; }

TGIS_CSAbstract* TGIS_CSAbstractList::earlyItem(int _epsg) {
  Containers& d = *oData;
  if (const auto it = d.early.find(_epsg); it != d.early.end()) return it->second;
  std::unique_ptr<TGIS_CSAbstract> item = BuildEarly(_epsg);
  if (!item) return nullptr;
  reserveOneMore(d.owned);
  TGIS_CSAbstract* built = item.get();
  d.early.emplace(_epsg, built);
  d.owned.push_back(std::move(item));
  return built;
}

TGIS_CSAbstract* TGIS_CSAbstractList::AdoptEarly(int _epsg) {
  std::unordered_map<int, TGIS_CSAbstract*>& early = oData->early;
  if (early.empty()) return nullptr;
  const auto it = early.find(_epsg);
  if (it == early.end()) return nullptr;
  TGIS_CSAbstract* item = it->second;
  early.erase(it);
  insertChecked(item);
  return item;
}

void TGIS_CSAbstractList::AddAliasRow(int _epsg, std::string_view _wkt, int _master) {
  if (_epsg < 0)
    AddAlias(NextFillCode(), _wkt, _master);
  else if (!AdoptEarly(_epsg))
    AddAlias(_epsg, _wkt, _master);
}

std::unique_ptr<TGIS_CSAbstract> TGIS_CSAbstractList::MakeAlias(int _epsg, std::string_view _wkt,
                                                                int _master) {
  auto item = std::make_unique<TGIS_CSAbstract>(_epsg, _wkt);
  if (_master > 0) item->FMasterEPSG = _master;
  return item;
}

void TGIS_CSAbstractList::ReleaseName(const std::string& _name) {
  Locked([&] {
    FinishFill();
    oData->oListWKT.erase(_name);
  });
}

void TGIS_CSAbstractList::AddAlias(int _epsg, std::string_view _wkt, int _master) {
  Locked([&] {
    FinishFill();
    if (bUniqueWKT && TGIS_CSAbstractList::ByWKT(_wkt)) throw std::runtime_error("Duplicated WKT");
    auto item = std::make_unique<TGIS_CSAbstract>(_epsg, UniqueName(_epsg, _wkt));
    TGIS_CSAbstract* added = Add(item.get());
    item.release();
    if (_master > 0) added->FMasterEPSG = _master;
  });
}

void TGIS_CSAbstractList::Alias(int _epsg, int _master) {
  Locked([&] {
    FinishFill();
    // A built-in row still in the table is an item like any other: it becomes the alias.
    const int row = bTable ? TableIndexOfEPSG(_epsg) : -1;
    TGIS_CSAbstract* item = row >= 0 ? TableItem(row) : nullptr;
    if (!item) {
      const auto it = oData->oListID.find(_epsg);
      if (it != oData->oListID.end()) item = it->second;
    }
    if (item) item->FMasterEPSG = _master;
  });
}

TGIS_CSAbstract* TGIS_CSAbstractList::resolveAlias(TGIS_CSAbstract* _item) {
  for (int hop = 0; _item && _item->FMasterEPSG > 0; ++hop) {
    if (hop == kMaxAliasHops) return nullptr;
    _item = byCode(_item->FMasterEPSG);
  }
  return _item;
}

// A table row that no deferred item changes answers at once; so does a code the deferred fill
// has nothing for; anything else first has the registry finish its fill.
TGIS_CSAbstract* TGIS_CSAbstractList::byCode(int _epsg) {
  if (bTable) {
    const int row = TableIndexOfEPSG(_epsg);
    if (row >= 0 && TableRowFinal(row)) return TableItem(row);
  }
  if (oData->fillPending) {
    if (TGIS_CSAbstract* item = earlyItem(_epsg)) return item;
  }
  if (FillMayRegister(_epsg)) FinishFill();
  const int row = bTable ? TableIndexOfEPSG(_epsg) : -1;
  if (row >= 0) return TableItem(row);
  const auto it = oData->oListID.find(_epsg);
  return it == oData->oListID.end() ? nullptr : it->second;
}

TGIS_CSAbstract* TGIS_CSAbstractList::byName(const std::string& _name) {
  // A row renamed by Fix no longer answers to its table name.
  const auto tableItem = [&]() -> TGIS_CSAbstract* {
    const int row = bTable ? TableIndexOfWKT(_name) : -1;
    if (row < 0 || !TableRowFinal(row)) return nullptr;
    TGIS_CSAbstract* item = TableItem(row);
    return item && CaseInsensitiveEqual()(item->FWKT, _name) ? item : nullptr;
  };
  if (TGIS_CSAbstract* item = tableItem()) return item;
  FinishFill();
  if (TGIS_CSAbstract* item = tableItem()) return item;
  const auto it = oData->oListWKT.find(_name);
  return it == oData->oListWKT.end() ? nullptr : it->second;
}

TGIS_CSAbstract* TGIS_CSAbstractList::ByEPSG(int _epsg) {
  if (_epsg <= 0) return nullptr;
  return Locked([&] { return resolveAlias(byCode(_epsg)); });
}

TGIS_CSAbstract* TGIS_CSAbstractList::ByWKT(std::string_view _wkt) {
  const std::string name = GisNormalizeWKTName(_wkt);
  if (name.empty()) return nullptr;
  return Locked([&] { return resolveAlias(byName(name)); });
}

void TGIS_CSAbstractList::Clear() {
  Locked([&] {
    FinishFill();
    oData->oList.clear();
    oData->oListWKT.clear();
    oData->oListID.clear();
    TableClear();
  });
}

int TGIS_CSAbstractList::Count() {
  return Locked([&] {
    FinishFill();
    return TableCount() + static_cast<int>(oData->oList.size());
  });
}

TGIS_CSAbstract* TGIS_CSAbstractList::getWKTObject(int _idx) {
  return Locked([&]() -> TGIS_CSAbstract* {
    FinishFill();
    if (_idx < 0) return nullptr;
    const int rows = TableCount();
    if (_idx < rows) return TableAt(_idx);
    const auto at = static_cast<std::size_t>(_idx - rows);
    return at < oData->oList.size() ? oData->oList[at] : nullptr;
  });
}

TGIS_CSAbstract* geodesy::PrepareCandidate(TGIS_CSAbstractList& _list, int _epsg,
                                           const std::string& _name, std::string_view _prefix) {
  TGIS_CSAbstract* candidate = _epsg > 0 ? _list.ByEPSG(_epsg) : nullptr;
  if (candidate || _name.empty()) return candidate;
  candidate = _list.ByWKT(_name);
  if (candidate) return candidate;
  const bool prefixed = _name.size() >= _prefix.size() &&
                        foundation::SameTextAscii(std::string_view(_name).substr(0, _prefix.size()),
                                                  _prefix);
  return prefixed ? _list.ByWKT(_name.substr(_prefix.size()))
                  : _list.ByWKT(std::string(_prefix) + _name);
}

std::string TGIS_CSAbstractList::UniqueName(int _epsg, std::string_view _wkt) {
  std::string name = GisNormalizeWKTName(_wkt);
  const bool userDefined = _epsg < 0 || _epsg >= kFirstUserCode;
  if (!userDefined) return name;
  const auto taken = [&](const std::string& _n) {
    return Locked([&] {
      FinishFill();
      return oData->oListWKT.count(_n) != 0 || (bTable && TableIndexOfWKT(_n) >= 0);
    });
  };
  if (!taken(name)) return name;

  // A trailing "_<n>" with n up to 20 continues counting from n; anything else counts from 1.
  // Digits are gathered from the end back to the third character until a "_" is met.
  std::string base = name;
  int start = 1;
  std::string digits;
  for (std::size_t i = name.size(); i-- > 2;) {
    const char c = name[i];
    if (c == '_') {
      if (!digits.empty()) {
        int n = 0;
        for (char digit : digits) n = std::min(n * 10 + (digit - '0'), 1000);
        if (n <= 20) {
          base = name.substr(0, i);
          start = n;
        }
      }
      break;
    }
    if (c >= '0' && c <= '9') digits.insert(digits.begin(), c);
  }

  for (int k = start;; ++k) {
    std::string candidate = base + "_" + std::to_string(k);
    if (!taken(candidate)) return candidate;
  }
}
