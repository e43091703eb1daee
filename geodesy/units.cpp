/*
 * Keeps the built-in tables of linear, angular and areal units, converts and formats values with
 * them, and registers them in one shared list. Init just marks the fill as due; BuildEarly can
 * make a single unit from the tables before it, and FinishFill registers the rest, so the two have
 * to read the tables in the same way. Units of the auto type have no scale of their own:
 * AutoSelect picks one of their members to suit the value, and AsLinear and AsAreal print the
 * result with that member's symbol.
 */
#include "geodesy/units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

namespace {

// One built-in unit. The row does not say what it measures; that comes from the UnitGroup that
// holds its table.
struct UnitRow {
  int code;
  const char* name;
  const char* symbol;  // empty: the name with blanks for underscores
  double factor;
};

// Metres per unit.
constexpr UnitRow kEpsgLinearUnits[] = {
    {9001, "Meter", "m", 1.0},
    {9002, "Foot_International", "ft", 0.3048},
    {9003, "US_Survey_Foot", "ft", 0.3048006096012192},
    {9005, "Clarkes_Foot", "ft", 0.304797265},
    {9014, "Fathom", "ftm", 1.8288},
    {9030, "Nautical_Mile", "NM", 1852.0},
    {9031, "German_Legal_Metre", "m", 1.0000135965},
    {9033, "US_Survey_Chain", "ch", 20.116840233680467},
    {9034, "US_Survey_Link", "li", 0.20116840233680466},
    {9035, "US_Survey_Mile", "mi", 1609.3472186944373},
    {9036, "Kilometer", "km", 1000.0},
    {9037, "Clarkes_Yard", "yd", 0.914391795},
    {9038, "Clarkes_Chain", "ch", 20.11661949},
    {9039, "Clarkes_Link", "li", 0.2011661949},
    {9040, "British_Yard_Sears_1922", "yd", 0.9143984146160287},
    {9041, "British_Foot_Sears_1922", "ft", 0.3047994715386762},
    {9042, "British_Chain_Sears_1922", "ch", 20.116765121552632},
    {9043, "British_Link_Sears_1922", "li", 0.2011676512155263},
    {9050, "British_Yard_Benoit_1895_A", "yd", 0.9143992},
    {9051, "British_Foot_Benoit_1895_A", "ft", 0.3047997333333333},
    {9052, "British_Chain_Benoit_1895_A", "ch", 20.1167824},
    {9053, "British_Link_Benoit_1895_A", "li", 0.201167824},
    {9060, "British_Yard_Benoit_1895_B", "yd", 0.9143992042898124},
    {9061, "British_Foot_Benoit_1895_B", "ft", 0.30479973476327077},
    {9062, "British_Chain_Benoit_1895_B", "ch", 20.116782494375872},
    {9063, "British_Link_Benoit_1895_B", "li", 0.2011678249437587},
    {9070, "British_Foot_1865", "ft", 0.30480083333333335},
    {9080, "Indian_Foot", "ft", 0.30479951024814694},
    {9081, "Indian_Foot_1937", "ft", 0.30479841},
    {9082, "Indian_Foot_1962", "ft", 0.3047996},
    {9083, "Indian_Foot_1975", "ft", 0.3047995},
    {9084, "Indian_Yard", "yd", 0.9143985307444408},
    {9085, "Indian_Yard_1937", "yd", 0.91439523},
    {9086, "Indian_Yard_1962", "yd", 0.9143988},
    {9087, "Indian_Yard_1975", "yd", 0.9143985},
    {9093, "Statute_Mile", "mi", 1609.344},
    {9094, "Gold_Coast_Foot", "ft", 0.3047997101815088},
    {9095, "British_Foot_1936", "ft", 0.3048007491},
    {9096, "Yard", "yd", 0.9144},
    {9097, "Chain_International", "ch", 20.1168},
    {9098, "Link_International", "li", 0.201168},
    {9099, "British_Yard_Sears_1922_Truncated", "yd", 0.914398},
    {9204, "Bin_Width_330_US_Survey_Feet", "", 100.58420116840233},
    {9205, "Bin_width_165_US_Survey_Feet", "", 50.292100584201165},
    {9206, "Bin_Width_82_5_US_Survey_Feet", "", 25.146050292100583},
    {9207, "Bin_Width_37_5_US_Survey_Feet", "", 11.43002286004572},
    {9208, "Bin_Width_25_Metres", "", 25.0},
    {9209, "Bin_Width_12_5_Metres", "Bin 12.5m", 12.5},
    {9210, "Bin_width_6_25_Metres", "Bin 6.25m", 6.25},
    {9211, "Bin_Width_3_125_Metres", "Bin 3.125m", 3.125},
    {9300, "British_Foot_Sears_1922_Truncated", "ft", 0.30479933333333337},
    {9301, "British_Chain_Sears_1922_Truncated", "Ch", 20.116756},
    {9302, "British_Link_Sears_1922_Truncated", "Li", 0.20116756},
};

// Radians per unit.
constexpr UnitRow kEpsgAngularUnits[] = {
    {9101, "Radian", "rad", 1.0},
    {9102, "Degree", "deg", 0.017453292519943295},
    {9103, "Arc_Minute", "min", 0.0002908882086657216},
    {9104, "Arc_Second", "sec", 4.84813681109536e-06},
    {9105, "Grad", "grad", 0.015707963267948967},
    {9106, "Gon", "gon", 0.015707963267948967},
    {9109, "Microradian", "", 1e-06},
    {9112, "Centesimal_Minute", "", 0.00015707963267948965},
    {9113, "Centesimal_Second", "", 1.5707963267948967e-06},
    {9114, "Mil_6400", "", 0.0009817477042468104},
    {9122, "Degree", "deg", 0.017453292519943295},
};

// Metres per unit, as in the EPSG table of lengths, but under codes of the library's own.
constexpr UnitRow kOwnLinearUnits[] = {
    {904001, "Milimeter", "mm", 0.001},
    {904002, "Centimeter", "cm", 0.01},
    {904003, "Inch", "in", 0.0254},
};

// Square metres per unit.
constexpr UnitRow kOwnArealUnits[] = {
    {904101, "Hectar", "h", 10000.0},
    {904102, "Acre_International", "ac", 4046.8564224},
    {904103, "US_Survey_Acre", "ac", 4046.87261},
};

// The registry's fill order: the lists above, each of one type.
struct UnitGroup {
  // A view of one of the static tables above, not a copy.
  std::span<const UnitRow> rows;
  TGIS_CSUnitsType type;
};
constexpr UnitGroup kUnitGroups[] = {
    {kEpsgLinearUnits, gisCSUnitsTypeLinear},
    {kEpsgAngularUnits, gisCSUnitsTypeAngular},
    {kOwnLinearUnits, gisCSUnitsTypeLinear},
    {kOwnArealUnits, gisCSUnitsTypeAreal},
};

// Units that pick one of their members by the size of the value; registered after the groups.
struct AutoUnitRow {
  int code;
  const char* name;
  // Codes in ascending order of size, which AutoSelect relies on when it stops at the first member
  // that is too large. Lengths and areas share the list: for a length the areal member, such as
  // 904101, is passed over.
  std::array<int, 5> members;
};
constexpr AutoUnitRow kAutoUnits[] = {
    {904201, "Metric", {904001, 904002, 9001, 904101, 9036}},
    {904202, "US", {904003, 9003, 9096, 904103, 9035}},
};

// Registered as a unit, then turned into an alternative code of 9122 at the end of the fill.
constexpr int kAliasedDegree = 9102;

std::string formatFixed(double _value, int _decimals) {
  // Room for the longest double in fixed form: 309 digits before the point, a sign, the point and
  // the few decimals asked for here.
  std::array<char, 400> buf;
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), _value,
                               std::chars_format::fixed, _decimals);
  // If the conversion fails, both ends of the range are the start of the buffer and the text is
  // empty.
  return std::string(buf.data(), r.ec == std::errc() ? r.ptr : buf.data());
}

// Six significant digits, trailing zeros dropped, exponent form for very large or small values.
std::string formatGeneral(double _value) {
  std::array<char, 64> buf;
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), _value,
                               std::chars_format::general, 6);
  return std::string(buf.data(), r.ec == std::errc() ? r.ptr : buf.data());
}

// The first "%s" of `_pattern` replaced by `_symbol`.
std::string applySymbolPattern(std::string_view _pattern, const std::string& _symbol) {
  std::string result(_pattern);
  // A plain text replacement, not printf formatting: a pattern without "%s" comes back unchanged,
  // and other percent signs are kept.
  if (const auto at = result.find("%s"); at != std::string::npos) result.replace(at, 2, _symbol);
  return result;
}

// With _prec the number of decimals falls as the value grows, giving "0.500", "12.30" and "1235"
// for 0.5, 12.3 and 1234.6. The band is chosen before rounding, so 999.96 keeps one decimal and
// prints as "1000.0".
std::string formatValue(double _value, bool _prec, const std::string& _symbol) {
  if (!_prec) return formatGeneral(_value) + " " + _symbol;
  int decimals = 5;
  if (_value >= 1000) decimals = 0;
  else if (_value >= 100) decimals = 1;
  else if (_value >= 1) decimals = 2;
  else if (_value >= 0.01) decimals = 3;
  else if (_value >= 0.0001) decimals = 4;
  return formatFixed(_value, decimals) + " " + _symbol;
}

std::string trimmed(std::string_view _text) {
  // Without the cast, bytes above 127 would be negative where char is signed, and the letters of
  // UTF-8 names would be cut off as blanks.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!_text.empty() && isBlank(_text.front())) _text.remove_prefix(1);
  while (!_text.empty() && isBlank(_text.back())) _text.remove_suffix(1);
  return std::string(_text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGIS_CSUnits

TGIS_CSUnits::TGIS_CSUnits(int _epsg, std::string_view _wkt, std::string_view _symbol,
                           TGIS_CSUnitsType _type, double _factor)
    : TGIS_CSAbstract(_epsg, _wkt), FSymbol(_symbol), FUnitsType(_type), FFactor(_factor) {
  // A unit without a symbol shows its name instead: "Centesimal_Minute" becomes "Centesimal
  // Minute".
  if (FSymbol.empty()) {
    FSymbol = std::string(_wkt);
    std::replace(FSymbol.begin(), FSymbol.end(), '_', ' ');
  }
}

// Makes an auto unit. The members are kept as codes and looked up when a value is formatted, so
// they need not be registered yet.
TGIS_CSUnits::TGIS_CSUnits(int _epsg, std::string_view _wkt, const std::vector<int>& _subunits)
    : TGIS_CSAbstract(_epsg, _wkt), FUnitsType(gisCSUnitsTypeAuto), FFactor(1),
      arUnits(_subunits) {}

void TGIS_CSUnits::Assign(const TGIS_CSAbstract& _source) {
  TGIS_CSAbstract::Assign(_source);
  // A source of another class hands over its base part alone, and the unit fields here keep their
  // values.
  if (const auto* src = dynamic_cast<const TGIS_CSUnits*>(&_source)) {
    FSymbol = src->FSymbol;
    FUnitsType = src->FUnitsType;
    FFactor = src->FFactor;
    arUnits = src->arUnits;
  }
}

// Goes through the base unit, so no factor for the pair of units is needed; FromUnits is the same
// path in the other direction.
double TGIS_CSUnits::ToUnits(const TGIS_CSUnits& _units, double _value) const {
  return _units.FromBase(ToBase(_value));
}

double TGIS_CSUnits::FromUnits(const TGIS_CSUnits& _units, double _value) const {
  return FromBase(_units.ToBase(_value));
}

// Takes _value in metres, or square metres if _areal, rewrites it in the unit it picks and returns
// that unit. For the Metric members a length of 1500 gives 1.5 with the kilometre, since the
// hectare is skipped; an area of 20000 gives 2 with the hectare, because 0.02 square kilometres is
// too small.
const TGIS_CSUnits* TGIS_CSUnits::AutoSelect(bool _areal, double& _value) const {
  if (FUnitsType != gisCSUnitsTypeAuto) {
    // A unit that is not auto picks itself. A linear unit measures areas by its squared factor;
    // where the unit cannot express the quantity, such as a length in hectares, the value becomes
    // 0.
    if (FUnitsType == gisCSUnitsTypeLinear)
      _value = _areal ? _value / (FFactor * FFactor) : _value / FFactor;
    else if (FUnitsType == gisCSUnitsTypeAreal && _areal)
      _value = _value / FFactor;
    else
      _value = 0;
    return this;
  }

  // The largest member in which the value is at least 0.5; the first member below that.
  TGIS_CSUnitsList* list = GisCSUnitsList();
  const TGIS_CSUnits* choice = nullptr;
  double chosen = _value;
  for (std::size_t i = 0; i < arUnits.size(); ++i) {
    const TGIS_CSUnits* member = list->ByEPSG(arUnits[i]);
    // A code that the list does not know is passed over, not treated as an error.
    if (!member) continue;
    double v;
    if (member->FUnitsType == gisCSUnitsTypeLinear)
      v = _areal ? _value / (member->FFactor * member->FFactor) : _value / member->FFactor;
    else if (member->FUnitsType == gisCSUnitsTypeAreal && _areal)
      v = _value / member->FFactor;
    else
      continue;
    // The first member is taken whatever the size, so that tiny values still get a unit: 0.0001 m
    // prints as 0.1 mm.
    if (i == 0 || v >= 0.5) {
      choice = member;
      chosen = v;
    }
    // Later members are larger still and would give even smaller numbers.
    if (v < 0.5) break;
  }
  // With no usable member the metre is returned, and _value stays as it came in.
  if (!choice) return list->ByEPSG(9001);
  _value = chosen;
  return choice;
}

std::string TGIS_CSUnits::AsLinear(double _value, bool _prec) const {
  // _value is this method's own copy, and AutoSelect rewrites it, so the call has to come before
  // the formatting. With the Metric unit, 1500 and _prec give "1.50 km".
  const TGIS_CSUnits* unit = AutoSelect(false, _value);
  return formatValue(_value, _prec, unit->FSymbol);
}

std::string TGIS_CSUnits::AsAreal(double _value, bool _prec, std::string_view _format) const {
  const TGIS_CSUnits* unit = AutoSelect(true, _value);
  // _format turns a length symbol into an area one, for example "%s2" makes "m2" of "m". An areal
  // unit's symbol already stands for an area, so the pattern is not applied to it.
  const std::string symbol = (_format.empty() || unit->FUnitsType == gisCSUnitsTypeAreal)
                                 ? unit->FSymbol
                                 : applySymbolPattern(_format, unit->FSymbol);
  return formatValue(_value, _prec, symbol);
}

std::string TGIS_CSUnits::AsAngular(double _value, bool _prec) const {
  // The value is printed as passed, with no conversion or choice of unit. For degrees, 8 decimals
  // come to about a millimetre on the ground.
  return (_prec ? formatFixed(_value, 8) : formatGeneral(_value)) + " " + FSymbol;
}

// ---------------------------------------------------------------------------------------------
// TGIS_CSUnitsList

TGIS_CSUnitsList* GisCSUnitsList() {
  // Built on the first call; the language makes this initialization run once even when several
  // threads arrive together. The tagged constructor has to be used, because the default one calls
  // this function and would re-enter the initialization.
  static const std::unique_ptr<TGIS_CSUnitsList> list(
      new TGIS_CSUnitsList(TGIS_CSUnitsList::OwnerTag{}));
  return list.get();
}

// Any list other than the shared one is tied to the shared one and does not fill itself with the
// built-in rows.
TGIS_CSUnitsList::TGIS_CSUnitsList() : TGIS_CSAbstractList(GisCSUnitsList(), true, false) {}

TGIS_CSUnitsList::TGIS_CSUnitsList(OwnerTag) : TGIS_CSAbstractList(nullptr, true, false) {
  // Does not register the tables yet, so building the shared list stays cheap.
  Init();
}

TGIS_CSUnits* TGIS_CSUnitsList::Add(int _epsg, std::string_view _wkt, std::string_view _symbol,
                                    TGIS_CSUnitsType _type, double _factor) {
  return AddNew<TGIS_CSUnits>(_epsg, _wkt, _symbol, _type, _factor);
}

TGIS_CSUnits* TGIS_CSUnitsList::Fix(int _epsg, std::string_view _wkt, std::string_view _symbol,
                                    TGIS_CSUnitsType _type, double _factor) {
  return FixNew<TGIS_CSUnits>(_epsg, _wkt, _symbol, _type, _factor);
}

TGIS_CSUnits* TGIS_CSUnitsList::AddAuto(int _epsg, std::string_view _wkt,
                                        const std::vector<int>& _subunits) {
  return AddNew<TGIS_CSUnits>(_epsg, _wkt, _subunits);
}

// Looks for a unit by code and by the trimmed, normalized name, and adds a custom one if nothing
// fits. The new unit is added with the code -1, not with _epsg.
TGIS_CSUnits* TGIS_CSUnitsList::Prepare(int _epsg, std::string_view _wkt,
                                        std::string_view _symbol, TGIS_CSUnitsType _type,
                                        double _factor) {
  const std::string name = GisNormalizeWKTName(trimmed(_wkt));
  return FindOrCreate<TGIS_CSUnits>(
      _epsg, name,
      [&](const TGIS_CSUnits& u) {
        // A match has to agree in type and factor as well. The tolerance keeps close units apart:
        // the international and US survey feet differ by about 6e-7.
        return u.UnitsType() == _type && std::fabs(u.Factor() - _factor) < 1e-10;
      },
      [&] { return Add(-1, name.empty() ? "Custom_Unit" : name, _symbol, _type, _factor); });
}

TGIS_CSUnits* TGIS_CSUnitsList::ByEPSG(int _epsg) {
  // The cast gives nullptr both when the base finds nothing and when the object is not a unit, so
  // callers have to check.
  return dynamic_cast<TGIS_CSUnits*>(TGIS_CSAbstractList::ByEPSG(_epsg));
}

TGIS_CSUnits* TGIS_CSUnitsList::ByWKT(std::string_view _wkt) {
  return dynamic_cast<TGIS_CSUnits*>(TGIS_CSAbstractList::ByWKT(_wkt));
}

TGIS_CSUnits* TGIS_CSUnitsList::getUnits(int _idx) {
  return dynamic_cast<TGIS_CSUnits*>(getWKTObject(_idx));
}

// Empties the list and leaves the rows to FinishFill, with both steps inside one Locked call.
void TGIS_CSUnitsList::Init() {
  Locked([&] {
    Clear();
    DeferFill(0);
  });
}

void TGIS_CSUnitsList::FinishFill() {
  // Without a pending fill there is nothing to do, so a repeated call does not register the rows
  // twice.
  if (!TakeDeferredFill()) return;
  for (const UnitGroup& group : kUnitGroups) {
    // A code that BuildEarly has already served is adopted in its place in the order; Add runs
    // just for the others, which keeps one object per code.
    for (const UnitRow& r : group.rows)
      if (!AdoptEarly(r.code)) Add(r.code, r.name, r.symbol, group.type, r.factor);
  }
  for (const AutoUnitRow& r : kAutoUnits)
    if (!AdoptEarly(r.code)) AddAuto(r.code, r.name, {r.members.begin(), r.members.end()});
  // Has to follow the loops, which register both 9102 and 9122.
  Alias(kAliasedDegree, 9122);
}

// Makes the unit for one code straight from the tables, with the same arguments that FinishFill
// passes to Add, or returns nullptr if no table has the code.
std::unique_ptr<TGIS_CSAbstract> TGIS_CSUnitsList::BuildEarly(int _epsg) {
  // 9102 ends up as another code of the 9122 unit, so a separate object for it must not be handed
  // out.
  if (_epsg == kAliasedDegree) return nullptr;
  for (const UnitGroup& group : kUnitGroups) {
    const auto r = std::ranges::find(group.rows, _epsg, &UnitRow::code);
    if (r != group.rows.end())
      return std::make_unique<TGIS_CSUnits>(r->code, r->name, r->symbol, group.type, r->factor);
  }
  // Auto units come last, as in the fill. They are built from member codes alone, so this does not
  // call for the members in turn.
  const auto r = std::ranges::find(kAutoUnits, _epsg, &AutoUnitRow::code);
  if (r == std::end(kAutoUnits)) return nullptr;
  return std::make_unique<TGIS_CSUnits>(r->code, r->name,
                                        std::vector<int>(r->members.begin(), r->members.end()));
}
