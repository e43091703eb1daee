#include "crs/wkt_parser.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "crs/esri_names_map.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "crs/wkt_names.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/silent_abort.h"
#include "foundation/variant_convert.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr int kWgs84 = 4326;
constexpr int kDegree = 9102;
constexpr int kMetre = 9001;
constexpr int kPositionVector = 9606;
constexpr int kHotineVariantA = 9812;
constexpr int kHotineVariantB = 9815;
constexpr int kHotineAzimuthCenter = 810132;
constexpr int kObliqueStereographic = 9809;
constexpr int kLambertConic1SP = 9801;
constexpr int kBonne = 9827;
constexpr int kBonneSouthOriented = 9828;
// Metres or radians: the smallest unit factor a text may give.
constexpr double kSmallestUnit = 1e-9;

// Typographic quotation marks stand for the plain double quote.
constexpr std::string_view kLeftQuote = "\xE2\x80\x9C";
constexpr std::string_view kRightQuote = "\xE2\x80\x9D";

bool isDigit(char _ch) { return _ch >= '0' && _ch <= '9'; }

char upper(char _ch) { return _ch >= 'a' && _ch <= 'z' ? static_cast<char>(_ch - 'a' + 'A') : _ch; }

bool equalsIgnoringCase(std::string_view _a, std::string_view _b) {
  if (_a.size() != _b.size()) return false;
  for (size_t i = 0; i < _a.size(); ++i)
    if (upper(_a[i]) != upper(_b[i])) return false;
  return true;
}

T_Token token(T_TokenType _type, std::string _text = {}) {
  T_Token t;
  t.SubType = _type;
  t.Text = std::move(_text);
  return t;
}

// A number as the text holds it; non-finite values are refused like malformed ones.
T_Token numberToken(const std::string& _text) {
  try {
    const double value = GisStrToFloatTolerant(_text);
    if (!std::isfinite(value)) return token(tknUnknown);
    T_Token t = token(tknFloat);
    t.Number = value;
    return t;
  } catch (const std::exception&) {
    return token(tknUnknown);
  }
}

// The unit the text names: by its code, else found or registered from its name and factor; a
// unit without a name or a usable factor is replaced by `_default`.
void resolveUnits(T_Units& _units, int _default, TGIS_CSUnitsType _type) {
  TGIS_CSUnitsList* list = GisCSUnitsList();
  TGIS_CSUnits* units = _units.EPSG > 0 ? list->ByEPSG(_units.EPSG) : nullptr;
  if (!units) {
    if (_units.WKT.empty() || !(_units.Factor > 0))
      units = list->ByEPSG(_default);
    else
      units = list->Prepare(_units.EPSG, _units.WKT, "", _type, _units.Factor);
  }
  _units.EPSG = units->EPSG();
  _units.WKT = units->WKT();
  _units.Factor = units->Factor();
}

void copyUnits(T_Units& _to, const TGIS_CSUnits& _from) {
  _to.EPSG = _from.EPSG();
  _to.WKT = _from.WKT();
  _to.Factor = _from.Factor();
}

// The row of `_map` named `_name`. Names in the dialect stand every character other than a
// letter or digit by an underscore, and some writers keep the character ("GCS_PD/83" for
// "GCS_PD_83"): the name is tried as written, then in that form.
const TGIS_CSAbstract* esriRow(T_esriNamesMap& _map, const std::string& _name) {
  if (const TGIS_CSAbstract* row = _map.ByWKT(_name)) return row;
  std::string plain = _name;
  for (char& ch : plain)
    if (!isDigit(ch) && !(upper(ch) >= 'A' && upper(ch) <= 'Z')) ch = '_';
  return plain == _name ? nullptr : _map.ByWKT(plain);
}

// The codes of every row of `_map` that bears the name of esriRow's row, in table order.
std::vector<int> esriHolders(T_esriNamesMap& _map, const std::string& _name) {
  std::vector<int> codes;
  const TGIS_CSAbstract* first = esriRow(_map, _name);
  if (!first) return codes;
  const int count = _map.Count();
  for (int i = 0; i < count; ++i)
    if (const TGIS_CSAbstract* row = _map.getWKTObject(i); row && row->WKT() == first->WKT())
      codes.push_back(row->EPSG());
  return codes;
}

// True when `_datum` lies on an ellipsoid of the axes of `_ellipsoid`. A datum found by its
// dialect name only stands for the text's when it does: the text's spheroid is what the file
// describes (some dialect definitions put a datum on another ellipsoid than its code's).
bool sameFigure(const TGIS_CSDatum* _datum, const TGIS_CSEllipsoid& _ellipsoid) {
  if (_datum == nullptr || _datum->Ellipsoid() == nullptr) return false;
  // Within a centimetre and 1e-4 of inverse flattening: what separates rounded copies of one
  // ellipsoid (Clarke 1858 to 6378293.639 m or 6378293.645 m), well inside what separates two
  // (the Clarke 1880 variants differ by 1e-3 and more).
  const TGIS_CSEllipsoid& own = *_datum->Ellipsoid();
  return std::fabs(own.SemiMajor() - _ellipsoid.SemiMajor()) < 0.01 &&
         std::fabs(own.InverseFlattering() - _ellipsoid.InverseFlattering()) < 1e-4;
}

// A damaged text: refused with why, so that it is never read as another system.
[[noreturn]] void refuseText(const std::string& _why) {
  throw EGIS_Exception("Well-known text refused: " + _why, "", 0);
}

// One bracket level deeper for the lifetime of the guard; too deep a text is abandoned before the
// readers' recursion can exhaust the stack.
class NestingGuard {
 public:
  NestingGuard(int& _depth, int _max) : FDepth(_depth) {
    if (++FDepth > _max) {
      --FDepth;
      throw EAbort();
    }
  }
  ~NestingGuard() { --FDepth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& FDepth;
};

}  // namespace

void T_Parser::Parse(std::string_view _wkt) {
  srcWKT.assign(_wkt);
  iPos = 0;
  iDepth = 0;
  const T_ToWgs84 towgs84 = Geogcs.Datum.TOWGS84;
  Geogcs = T_Geogcs();
  Geogcs.Datum.TOWGS84 = towgs84;
  Projcs = T_Projcs();
  cutShort = false;
  damaged = false;
  unknownSeen = false;
  lastToken = tknEof;
  stoodIn.clear();

  for (;;) {
    const T_Token t = getToken();
    if (t.SubType != tknSection) return;
    if (t.Text == "PROJCS")
      parsePROJCS();
    else if (t.Text == "GEOGCS")
      parseGEOGCS();
    else
      parseUNKNOWN();
  }
}

T_Token T_Parser::getToken() {
  T_Token t = readToken();
  if (t.SubType == tknEof && systemDepth > 0 && !cutShort) {
    cutShort = true;
    damaged = true;
    // Only closing brackets may be missing: the last clause read must have been closed.
    if (lastToken != tknEndOfSection) refuseText("it ends inside a clause");
  }
  lastToken = t.SubType;
  return t;
}

void T_Parser::skipClause(const std::string& _keyword) {
  if (_keyword != "AXIS" && _keyword != "EXTENSION") damaged = unknownSeen = true;
  parseUNKNOWN();
}

T_Token T_Parser::readToken() {
  enum class State { Separator, Start, Quoted, Number, Word } state = State::Separator;
  std::string text;
  for (;;) {
    if (iPos >= srcWKT.size()) return token(tknEof);
    const std::string_view rest = std::string_view(srcWKT).substr(iPos);
    size_t width = 1;
    char ch = rest[0];
    if (rest.starts_with(kLeftQuote) || rest.starts_with(kRightQuote)) {
      ch = '"';
      width = kLeftQuote.size();
    }
    switch (state) {
      case State::Separator:
        if (ch == '\n' || ch == '\r' || ch == ' ' || ch == ',') {
          iPos += width;
          continue;
        }
        state = State::Start;
        continue;
      case State::Start:
        if (ch == '"') {
          iPos += width;
          state = State::Quoted;
        } else if (ch == '+' || ch == '-' || isDigit(ch)) {
          state = State::Number;
        } else if (ch == ']') {
          ++iPos;
          return token(tknEndOfSection);
        } else {
          state = State::Word;
        }
        continue;
      case State::Quoted:
        if (ch == '"') {
          iPos += width;
          return token(tknString, std::move(text));
        }
        text.append(rest.substr(0, width));
        iPos += width;
        continue;
      case State::Number:
        if (ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e' || isDigit(ch)) {
          text += ch;
          ++iPos;
          continue;
        }
        if (ch == ' ') {
          ++iPos;
          continue;
        }
        if (ch == ',' || ch == '\n' || ch == '\r' || ch == ')' || ch == ']') return numberToken(text);
        return token(tknUnknown);
      case State::Word:
        if (ch == ' ' || ch == '\n' || ch == '\r') {
          ++iPos;
          continue;
        }
        if (ch == '[') {
          ++iPos;
          return token(tknSection, std::move(text));
        }
        if (ch == ']') return token(tknString, std::move(text));
        if (width == 1)
          text += upper(ch);
        else
          text.append(rest.substr(0, width));
        iPos += width;
        continue;
    }
  }
}

double T_Parser::requireNumber() {
  const T_Token t = getToken();
  if (t.SubType != tknFloat) refuseText("a name without its finite number");
  return t.Number;
}

void T_Parser::parseUNKNOWN() {
  const NestingGuard guard(iDepth, kMaxNesting);
  for (;;) {
    const T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType == tknSection) parseUNKNOWN();
  }
}

void T_Parser::parseAUTHORITY(int32_t* _code) {
  const NestingGuard guard(iDepth, kMaxNesting);
  for (;;) {
    T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType != tknString || t.Text != "EPSG") continue;
    t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType != tknString) continue;
    // An unreadable code raises the conversion error, which abandons the parse.
    const int32_t code = GisVarToIntegerOrZero(TGIS_Variant(t.Text));
    if (_code) *_code = code;
  }
}

void T_Parser::parseGEOGCS() {
  {
    const NestingGuard guard(iDepth, kMaxNesting);
    const NestingGuard system(systemDepth, kMaxNesting);
    for (;;) {
      const T_Token t = getToken();
      if (t.SubType == tknEndOfSection || t.SubType == tknEof) break;
      if (t.SubType == tknString) Geogcs.WKT = t.Text;
      if (t.SubType != tknSection) continue;
      if (t.Text == "AUTHORITY")
        parseAUTHORITY(&Geogcs.EPSG);
      else if (t.Text == "DATUM")
        parseGEOGCS_DATUM();
      else if (t.Text == "PRIMEM")
        parseGEOGCS_PRIMEM();
      else if (t.Text == "UNIT")
        parseUNIT(Geogcs.Units);
      else
        skipClause(t.Text);
    }
  }
  resolveGEOGCS();
}

void T_Parser::parseGEOGCS_DATUM() {
  const NestingGuard guard(iDepth, kMaxNesting);
  Geogcs.Datum.TOWGS84.Any = false;
  for (;;) {
    const T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType == tknString) Geogcs.Datum.WKT = t.Text;
    if (t.SubType != tknSection) continue;
    if (t.Text == "AUTHORITY")
      parseAUTHORITY(&Geogcs.Datum.EPSG);
    else if (t.Text == "SPHEROID")
      parseGEOGCS_SPHEROID();
    else if (t.Text == "TOWGS84")
      parseGEOGCS_TOWGS84();
    else
      skipClause(t.Text);
  }
}

void T_Parser::parseGEOGCS_SPHEROID() {
  const NestingGuard guard(iDepth, kMaxNesting);
  T_Spheroid& spheroid = Geogcs.Spheroid;
  spheroid.SemiMajor = 0;
  spheroid.InverseFlattering = 0;
  for (;;) {
    const T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType == tknString) {
      spheroid.WKT = t.Text;
      spheroid.SemiMajor = requireNumber();
      spheroid.InverseFlattering = requireNumber();
    } else if (t.SubType == tknSection) {
      t.Text == "AUTHORITY" ? parseAUTHORITY(&spheroid.EPSG) : parseUNKNOWN();
    }
  }
}

void T_Parser::parseGEOGCS_TOWGS84() {
  const NestingGuard guard(iDepth, kMaxNesting);
  T_ToWgs84& shift = Geogcs.Datum.TOWGS84;
  shift = T_ToWgs84();
  double* const values[] = {&shift.A, &shift.B, &shift.C, &shift.D, &shift.E, &shift.F, &shift.G};
  int count = 0;
  for (;;) {
    const T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) break;
    // A value that is no finite number, or a shift no datum has (past the earth's size, a
    // whole turn, or a scale that reverses the figure), would move every place anywhere:
    // refused, as PROJ refuses it.
    if (t.SubType != tknFloat) refuseText("its TOWGS84 holds a value that is no number");
    const double most = count < 3 ? 1e7 : count < 6 ? 360.0 * 3600 : 1e6;
    if (count < 7 && std::fabs(t.Number) >= most)
      refuseText("its TOWGS84 holds a value no datum's shift has");
    if (count < 3)
      *values[count] = t.Number;
    else if (count < 6)
      *values[count] = t.Number / 3600 * kDegToRad;
    else if (count == 6)
      *values[count] = t.Number / 1000000;
    ++count;
  }
  shift.Any = true;
}

void T_Parser::parseGEOGCS_PRIMEM() {
  const NestingGuard guard(iDepth, kMaxNesting);
  T_Primem& primem = Geogcs.Primem;
  primem.Longitude = 0;
  for (;;) {
    const T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType == tknString) {
      primem.WKT = t.Text;
      primem.Longitude = requireNumber();
    } else if (t.SubType == tknSection) {
      t.Text == "AUTHORITY" ? parseAUTHORITY(&primem.EPSG) : parseUNKNOWN();
    }
  }
}

void T_Parser::parseUNIT(T_Units& _units) {
  const NestingGuard guard(iDepth, kMaxNesting);
  _units.Factor = 0;
  for (;;) {
    const T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType == tknString) {
      _units.WKT = t.Text;
      _units.Factor = requireNumber();
      // A unit of no size, a negative one or none that is a number measures nothing; one below
      // a billionth of a metre or radian is no unit of any map, and PROJ converts none.
      if (!(_units.Factor > 0) || !std::isfinite(_units.Factor))
        refuseText("its UNIT \"" + _units.WKT + "\" is not a positive size");
      if (_units.Factor < kSmallestUnit)
        refuseText("its UNIT \"" + _units.WKT + "\" is too small to measure anything");
    } else if (t.SubType == tknSection) {
      t.Text == "AUTHORITY" ? parseAUTHORITY(&_units.EPSG) : parseUNKNOWN();
    }
  }
}

void T_Parser::parsePROJCS() {
  {
    const NestingGuard guard(iDepth, kMaxNesting);
    const NestingGuard system(systemDepth, kMaxNesting);
    for (;;) {
      const T_Token t = getToken();
      if (t.SubType == tknEndOfSection || t.SubType == tknEof) break;
      if (t.SubType == tknString) Projcs.WKT = t.Text;
      if (t.SubType != tknSection) continue;
      if (t.Text == "AUTHORITY")
        parseAUTHORITY(&Projcs.EPSG);
      else if (t.Text == "GEOGCS")
        parseGEOGCS();
      else if (t.Text == "PROJECTION")
        parsePROJCS_PROJECTION();
      else if (t.Text == "PARAMETER")
        parsePROJCS_PARAMETER();
      else if (t.Text == "UNIT")
        parseUNIT(Projcs.Units);
      else
        skipClause(t.Text);
    }
  }
  resolvePROJCS();
}

void T_Parser::parsePROJCS_PROJECTION() {
  const NestingGuard guard(iDepth, kMaxNesting);
  for (;;) {
    const T_Token t = getToken();
    if (t.SubType == tknEndOfSection || t.SubType == tknEof) return;
    if (t.SubType == tknString) Projcs.Projection.WKT = t.Text;
    if (t.SubType == tknSection)
      t.Text == "AUTHORITY" ? parseAUTHORITY(&Projcs.Projection.EPSG) : parseUNKNOWN();
  }
}

void T_Parser::parsePROJCS_PARAMETER() {
  std::string name;
  double value = 0;
  bool valued = false;
  {
    const NestingGuard guard(iDepth, kMaxNesting);
    for (;;) {
      const T_Token t = getToken();
      if (t.SubType == tknEndOfSection || t.SubType == tknEof) break;
      if (t.SubType == tknString) {
        name = t.Text;
        value = requireNumber();
        valued = true;
      } else if (t.SubType == tknFloat && valued) {
        // A parameter has one value: a second number leaves which one was meant unknown.
        refuseText("its PARAMETER \"" + name + "\" holds more than one number");
      } else if (t.SubType == tknSection) {
        t.Text == "AUTHORITY" ? parseAUTHORITY(nullptr) : parseUNKNOWN();
      }
    }
  }
  if (const wkt_names::ParameterName* p = wkt_names::ParameterByName(name))
    Projcs.Parameters.Set(p->parameter, value);
  else if (!wkt_names::IsIgnoredParameter(name))
    damaged = unknownSeen = true;
}

void T_Parser::resolveGEOGCS() {
  T_Geogcs& g = Geogcs;
  if (g.EPSG > 0) {
    if (TGIS_CSGeographicCoordinateSystem* cs = GisCSGeographicCoordinateSystemList()->ByEPSG(g.EPSG)) {
      g.EPSG = cs->EPSG();
      g.WKT = cs->WKT();
      // A text that names its system by code but gives no unit still has the registered unit's
      // angles, not a factor of 0 that would zero every angular parameter of a PROJCS.
      if (!(g.Units.Factor > 0)) copyUnits(g.Units, *cs->Units());
      return;
    }
  }

  if (damaged) checkWholeGeogcs();
  resolveUnits(g.Units, kDegree, gisCSUnitsTypeAngular);

  const TGIS_CSEllipsoid* ellipsoid =
      g.Spheroid.EPSG > 0 ? GisCSEllipsoidList()->ByEPSG(g.Spheroid.EPSG) : nullptr;
  if (!ellipsoid) {
    // A figure no formula can use is refused by the registry's one check, with its message.
    if (g.Spheroid.WKT.empty()) return;
    ellipsoid = GisCSEllipsoidList()->Prepare(g.Spheroid.EPSG, g.Spheroid.WKT,
                                               g.Spheroid.SemiMajor, g.Spheroid.InverseFlattering);
  }
  g.Spheroid.EPSG = ellipsoid->EPSG();
  g.Spheroid.WKT = ellipsoid->WKT();

  const TGIS_CSPrimeMeridian* meridian =
      g.Primem.EPSG > 0 ? GisCSPrimeMeridianList()->ByEPSG(g.Primem.EPSG) : nullptr;
  if (!meridian) {
    if (g.Primem.WKT.empty()) return;
    // The meridian is written in degrees whatever angular unit the system declares.
    g.Primem.Longitude *= std::numbers::pi / 180;
    meridian = GisCSPrimeMeridianList()->Prepare(g.Primem.EPSG, g.Primem.WKT, g.Primem.Longitude);
  }
  g.Primem.EPSG = meridian->EPSG();
  g.Primem.WKT = meridian->WKT();

  const TGIS_CSDatum* datum = g.Datum.EPSG > 0 ? GisCSDatumList()->ByEPSG(g.Datum.EPSG) : nullptr;
  if (!datum) {
    if (g.Datum.WKT.empty() || g.Spheroid.EPSG <= 0) return;
    // The ESRI name this engine writes for a datum stands for its code: a shift that TOWGS84
    // cannot carry (Molodensky-Badekas, offsets) is then found again instead of any datum on the
    // same ellipsoid. The find-or-create still checks the definition against it.
    int code = g.Datum.EPSG;
    if (code <= 0)
      if (const TGIS_CSAbstract* row = esriRow(*GlobalEsriDatumsMap(), g.Datum.WKT))
        if (sameFigure(GisCSDatumList()->ByEPSG(row->EPSG()), *ellipsoid)) code = row->EPSG();
    // A datum name the table does not hold still belongs to the geographic system the text
    // names ("GCS_Tahiti_1979"): without it the datum would be taken for any on the ellipsoid,
    // without its shift to WGS 84.
    // Several systems can bear the name (a deprecated code and its successor): the first whose
    // datum lies on the text's ellipsoid is meant.
    if (code <= 0)
      for (const int holder : esriHolders(*GlobalEsriGeocsMap(), g.WKT)) {
        const TGIS_CSGeographicCoordinateSystem* named =
            GisCSGeographicCoordinateSystemList()->ByEPSG(holder);
        if (named && sameFigure(named->Datum(), *ellipsoid)) {
          code = named->Datum()->EPSG();
          break;
        }
      }
    const T_ToWgs84& s = g.Datum.TOWGS84;
    datum = s.Any ? GisCSDatumList()->PrepareEx(code, g.Datum.WKT, g.Spheroid.EPSG,
                                                 kPositionVector, -1, s.A, s.B, s.C, s.D, s.E,
                                                 s.F, s.G, 0, 0, 0)
                  : GisCSDatumList()->Prepare(code, g.Datum.WKT, g.Spheroid.EPSG, -1);
  }
  g.Datum.EPSG = datum->EPSG();
  g.Datum.WKT = datum->WKT();
  g.Spheroid.EPSG = datum->Ellipsoid()->EPSG();
  g.Spheroid.WKT = datum->Ellipsoid()->WKT();

  TGIS_CSGeographicCoordinateSystem* cs = GisCSGeographicCoordinateSystemList()->Prepare(
      g.EPSG, g.WKT, g.Datum.EPSG, g.Primem.EPSG, g.Units.EPSG);
  g.EPSG = cs->EPSG();
  g.WKT = cs->WKT();
}

void T_Parser::resolvePROJCS() {
  T_Projcs& p = Projcs;
  if (p.EPSG > 0) {
    if (TGIS_CSProjectedCoordinateSystem* cs = GisCSProjectedCoordinateSystemList()->ByEPSG(p.EPSG)) {
      p.EPSG = cs->EPSG();
      p.WKT = cs->WKT();
      return;
    }
  }

  const bool unitMissing = p.Units.WKT.empty() && p.Units.EPSG <= 0;
  resolveUnits(p.Units, kMetre, gisCSUnitsTypeLinear);

  const int givenCode = p.Projection.EPSG;
  TGIS_CSProjAbstract* projection = GisCSProjList()->ByWKT(p.Projection.WKT);
  const bool keepNamed = projection && projection->EPSG() == kHotineAzimuthCenter &&
                         givenCode == kHotineVariantB;
  if (givenCode > 0 && !keepNamed && (!projection || projection->EPSG() != givenCode)) {
    if (TGIS_CSProjAbstract* byCode = GisCSProjList()->ByEPSG(givenCode)) projection = byCode;
  }
  // "Hotine_Oblique_Mercator" without a code is variant A, as GDAL and PROJ write it; the
  // engine's own texts of variant B carry their code.
  if (projection && givenCode <= 0 && equalsIgnoringCase(p.Projection.WKT, "Hotine_Oblique_Mercator"))
    projection = GisCSProjList()->ByEPSG(kHotineVariantA);
  if (!projection)
    if (const int code = wkt_names::DialectProjection(p.Projection.WKT)) projection = GisCSProjList()->ByEPSG(code);
  // The dialect's one "Lambert_Conformal_Conic" stands for both forms: with one standard parallel
  // and a scale factor it is the one-parallel form, whose origin latitude is that parallel.
  if (projection && equalsIgnoringCase(p.Projection.WKT, "Lambert_Conformal_Conic") &&
      std::isnan(p.Parameters.StandardParallel_2) && !std::isnan(p.Parameters.ScaleFactor))
    if (TGIS_CSProjAbstract* oneParallel = GisCSProjList()->ByEPSG(kLambertConic1SP)) {
      projection = oneParallel;
      if (std::isnan(p.Parameters.LatitudeOfOrigin))
        p.Parameters.LatitudeOfOrigin = p.Parameters.StandardParallel_1;
    }
  // The engine's "Hotine_Oblique_Mercator_Azimuth_Center" turns every azimuth to a quarter turn;
  // the dialect's projection of that name keeps its azimuth and rotates the grid by it. A text
  // with another azimuth can only mean the dialect's, which is variant B.
  const double textAngle = Geogcs.Units.Factor > 0 ? Geogcs.Units.Factor : kDegToRad;
  if (projection && projection->EPSG() == kHotineAzimuthCenter && givenCode <= 0 &&
      !std::isnan(p.Parameters.Azimuth) &&
      std::fabs(std::fabs(p.Parameters.Azimuth * textAngle) - std::numbers::pi / 2) > 1e-9)
    if (TGIS_CSProjAbstract* variantB = GisCSProjList()->ByEPSG(kHotineVariantB)) {
      projection = variantB;
      if (std::isnan(p.Parameters.XYPlaneRotation))
        p.Parameters.XYPlaneRotation = p.Parameters.Azimuth;
    }
  if (!projection) {
    if (damaged) refuseText("its PROJECTION is missing or unknown");
    p.Projection.EPSG = 0;
    return;
  }
  p.Projection.EPSG = projection->EPSG();
  p.Projection.WKT = projection->WKT();

  // A system without its geographic one is on WGS 84, unless the text lost it.
  if (Geogcs.EPSG == 0 && damaged) refuseText("its GEOGCS is missing or unreadable");
  if (Geogcs.EPSG == 0) {
    const TGIS_CSGeographicCoordinateSystem* wgs =
        GisCSGeographicCoordinateSystemList()->ByEPSG(kWgs84);
    Geogcs.EPSG = wgs->EPSG();
    Geogcs.WKT = wgs->WKT();
    copyUnits(Geogcs.Units, *wgs->Units());
    Geogcs.Primem.EPSG = wgs->PrimeMeridian()->EPSG();
    Geogcs.Primem.WKT = wgs->PrimeMeridian()->WKT();
    Geogcs.Primem.Longitude = wgs->PrimeMeridian()->Longitude();
    Geogcs.Datum.EPSG = wgs->Datum()->EPSG();
    Geogcs.Datum.WKT = wgs->Datum()->WKT();
    Geogcs.Spheroid.EPSG = wgs->Datum()->Ellipsoid()->EPSG();
    Geogcs.Spheroid.WKT = wgs->Datum()->Ellipsoid()->WKT();
    Geogcs.Spheroid.SemiMajor = wgs->Datum()->Ellipsoid()->SemiMajor();
    Geogcs.Spheroid.InverseFlattering = wgs->Datum()->Ellipsoid()->InverseFlattering();
  }

  const TGIS_CSProjParameters defaults = projection->Parameters();
  TGIS_CSProjParameters& params = p.Parameters;
  const TGIS_CSProjParameters given = params;
  for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
    const auto id = static_cast<TGIS_CSProjParameter>(i);
    const wkt_names::ParameterClass kind = wkt_names::ClassOf(id);
    if (kind == wkt_names::ParameterClass::Zone || id == gppXYPlaneRotation) continue;
    const double given = params.Get(id);
    if (std::isnan(given))
      params.Set(id, defaults.Get(id));
    else if (kind == wkt_names::ParameterClass::Angular ||
             kind == wkt_names::ParameterClass::Longitude)
      params.Set(id, given * Geogcs.Units.Factor);
    else if (kind == wkt_names::ParameterClass::Linear)
      params.Set(id, given * p.Units.Factor);
  }
  if (std::isnan(params.XYPlaneRotation)) {
    params.XYPlaneRotation = p.Projection.EPSG == kHotineVariantA && !std::isnan(params.Azimuth)
                                 ? params.Azimuth
                                 : defaults.XYPlaneRotation;
  } else {
    params.XYPlaneRotation *= Geogcs.Units.Factor;
  }

  // The dialects name the centre of one projection and the origin of another alike: a value
  // given under the name that the projection does not take stands for the one it does (the
  // dialect's azimuthal equal-area projection gives "Latitude_Of_Center", the engine's takes the
  // latitude of origin).
  const TGIS_CSProjParameterSet used = projection->ParametersSet();
  const auto standIn = [&](TGIS_CSProjParameter _taken, TGIS_CSProjParameter _named) {
    if (used.Contains(_taken) && !used.Contains(_named) && std::isnan(given.Get(_taken)) &&
        !std::isnan(given.Get(_named))) {
      params.Set(_taken, params.Get(_named));
      stoodIn.push_back(_taken);
    }
  };
  standIn(gppLatitudeOfOrigin, gppLatitudeOfCenter);
  standIn(gppCentralMeridian, gppLongitudeOfCenter);
  standIn(gppLatitudeOfCenter, gppLatitudeOfOrigin);
  standIn(gppLongitudeOfCenter, gppCentralMeridian);
  // The parallel of Bonne's projection is the latitude of its natural origin.
  if (p.Projection.EPSG == kBonne || p.Projection.EPSG == kBonneSouthOriented)
    standIn(gppStandardParallel_1, gppLatitudeOfOrigin);

  if (damaged) {
    checkWholeProjcs(*projection, given);
    if (unitMissing) refuseText("its UNIT is missing");
  }

  if (p.Projection.EPSG == kObliqueStereographic) {
    if (!std::isnan(params.LongitudeOfCenter) && params.CentralMeridian == defaults.CentralMeridian)
      params.CentralMeridian = params.LongitudeOfCenter;
    if (!std::isnan(params.LatitudeOfCenter) && params.LatitudeOfOrigin == defaults.LatitudeOfOrigin)
      params.LatitudeOfOrigin = params.LatitudeOfCenter;
  }

  TGIS_CSProjectedCoordinateSystem* cs = GisCSProjectedCoordinateSystemList()->Prepare(
      -1, p.WKT, Geogcs.EPSG > 0 ? Geogcs.EPSG : kWgs84, p.Units.EPSG, p.Projection.EPSG, params);
  p.EPSG = cs->EPSG();
  p.WKT = cs->WKT();
}

void T_Parser::checkWholeGeogcs() const {
  const T_Geogcs& g = Geogcs;
  const auto given = [](const std::string& _name, int32_t _code) {
    return !_name.empty() || _code > 0;
  };
  if (!given(g.Datum.WKT, g.Datum.EPSG)) refuseText("its DATUM is missing");
  if (g.Datum.EPSG <= 0 && !given(g.Spheroid.WKT, g.Spheroid.EPSG))
    refuseText("its SPHEROID is missing");
  if (!given(g.Primem.WKT, g.Primem.EPSG)) refuseText("its PRIMEM is missing");
  if (!given(g.Units.WKT, g.Units.EPSG)) refuseText("its angular UNIT is missing");
}

void T_Parser::checkWholeProjcs(const TGIS_CSProjAbstract& _projection,
                                const TGIS_CSProjParameters& _given) const {
  const TGIS_CSProjParameterSet used = _projection.ParametersSet();
  for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
    const auto id = static_cast<TGIS_CSProjParameter>(i);
    // Zones and the grid's rotation have values of their own when not given. A scale factor
    // left out is 1 to every reader and writers leave it out of two-parallel cones: a text
    // merely cut short after its other parameters reads without it, one that holds a clause or
    // name no reader knows (a changed PARAMETER keyword) does not.
    if (!used.Contains(id) || id == gppZone || id == gppXYPlaneRotation) continue;
    if (id == gppScaleFactor && !unknownSeen) continue;
    if (!std::isnan(_given.Get(id))) continue;
    if (std::find(stoodIn.begin(), stoodIn.end(), id) != stoodIn.end()) continue;
    refuseText("its parameter " + std::string(wkt_names::NameOf(id)) + " is missing");
  }
}
