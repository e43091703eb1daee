#include "crs/wkt_parser.h"

#include <cmath>
#include <numbers>

#include "crs/esri_names_map.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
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

enum class ParameterClass { Angular, Linear, Plain, Zone };

struct ParameterName {
  std::string_view name;
  TGIS_CSProjParameter parameter;
  ParameterClass kind;
};

constexpr ParameterName kParameterNames[] = {
    {"Central_Meridian", gppCentralMeridian, ParameterClass::Angular},
    {"Longitude_Of_Origin", gppCentralMeridian, ParameterClass::Angular},
    {"Latitude_Of_Origin", gppLatitudeOfOrigin, ParameterClass::Angular},
    {"False_Easting", gppFalseEasting, ParameterClass::Linear},
    {"False_Northing", gppFalseNorthing, ParameterClass::Linear},
    {"Standard_Parallel_1", gppStandardParallel_1, ParameterClass::Angular},
    {"Standard_Parallel_2", gppStandardParallel_2, ParameterClass::Angular},
    {"Pseudo_Standard_Parallel_1", gppPseudoStandardParallel_1, ParameterClass::Angular},
    {"Zone", gppZone, ParameterClass::Zone},
    {"Scale_Factor", gppScaleFactor, ParameterClass::Plain},
    {"Longitude_Of_Center", gppLongitudeOfCenter, ParameterClass::Angular},
    {"Latitude_Of_Center", gppLatitudeOfCenter, ParameterClass::Angular},
    {"Azimuth", gppAzimuth, ParameterClass::Angular},
    {"Longitude_Of_Point_1", gppLongitudeOfPoint_1, ParameterClass::Angular},
    {"Longitude_Of_1st_Point", gppLongitudeOfPoint_1, ParameterClass::Angular},
    {"Latitude_Of_Point_1", gppLatitudeOfPoint_1, ParameterClass::Angular},
    {"Latitude_Of_1st_Point", gppLatitudeOfPoint_1, ParameterClass::Angular},
    {"Longitude_Of_Point_2", gppLongitudeOfPoint_2, ParameterClass::Angular},
    {"Longitude_Of_2nd_Point", gppLongitudeOfPoint_2, ParameterClass::Angular},
    {"Latitude_Of_Point_2", gppLatitudeOfPoint_2, ParameterClass::Angular},
    {"Latitude_Of_2nd_Point", gppLatitudeOfPoint_2, ParameterClass::Angular},
    {"X_Scale", gppXScale, ParameterClass::Plain},
    {"Y_Scale", gppYScale, ParameterClass::Plain},
    {"XY_Plane_Rotation", gppXYPlaneRotation, ParameterClass::Angular},
    {"Rectified_Grid_Angle", gppXYPlaneRotation, ParameterClass::Angular},
    {"Central_Parallel", gppXYPlaneRotation, ParameterClass::Angular},
};

// Projection names that other tools write in their ESRI-dialect .prj files for projections the
// engine holds under other names. Read as the projection each stands for: left unknown, the
// system would be lost, or worse, taken for a neighbour.
struct DialectProjection {
  std::string_view name;
  int code;
};

constexpr DialectProjection kDialectProjections[] = {
    {"Stereographic_North_Pole", 9829},               // polar stereographic, variant B
    {"Stereographic_South_Pole", 9829},
    {"Transverse_Mercator_South_Orientated", 9808},
    {"Cassini", 9806},
    {"Lambert_Conformal_Conic_2SP_Belgium", 9803},
};

int dialectProjection(std::string_view _name) {
  for (const DialectProjection& d : kDialectProjections)
    if (equalsIgnoringCase(d.name, _name)) return d.code;
  return 0;
}

const ParameterName* parameterByName(std::string_view _name) {
  for (const ParameterName& p : kParameterNames)
    if (equalsIgnoringCase(p.name, _name)) return &p;
  return nullptr;
}

ParameterClass classOf(TGIS_CSProjParameter _p) {
  for (const ParameterName& p : kParameterNames)
    if (p.parameter == _p) return p.kind;
  return ParameterClass::Plain;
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
  if (t.SubType != tknFloat) throw EAbort();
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
        parseUNKNOWN();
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
      parseUNKNOWN();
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
    if (t.SubType == tknUnknown) throw EAbort();
    if (t.SubType != tknFloat) continue;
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
    } else if (t.SubType == tknSection) {
      t.Text == "AUTHORITY" ? parseAUTHORITY(&_units.EPSG) : parseUNKNOWN();
    }
  }
}

void T_Parser::parsePROJCS() {
  {
    const NestingGuard guard(iDepth, kMaxNesting);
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
        parseUNKNOWN();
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
  {
    const NestingGuard guard(iDepth, kMaxNesting);
    for (;;) {
      const T_Token t = getToken();
      if (t.SubType == tknEndOfSection || t.SubType == tknEof) break;
      if (t.SubType == tknString) {
        name = t.Text;
        value = requireNumber();
      } else if (t.SubType == tknSection) {
        t.Text == "AUTHORITY" ? parseAUTHORITY(nullptr) : parseUNKNOWN();
      }
    }
  }
  if (const ParameterName* p = parameterByName(name)) Projcs.Parameters.Set(p->parameter, value);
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

  resolveUnits(g.Units, kDegree, gisCSUnitsTypeAngular);

  const TGIS_CSEllipsoid* ellipsoid =
      g.Spheroid.EPSG > 0 ? GisCSEllipsoidList()->ByEPSG(g.Spheroid.EPSG) : nullptr;
  if (!ellipsoid) {
    if (g.Spheroid.WKT.empty() || !(g.Spheroid.SemiMajor > 0) || g.Spheroid.InverseFlattering < 0)
      return;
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
      if (const TGIS_CSAbstract* row = GlobalEsriDatumsMap()->ByWKT(g.Datum.WKT)) code = row->EPSG();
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

  resolveUnits(p.Units, kMetre, gisCSUnitsTypeLinear);

  const int givenCode = p.Projection.EPSG;
  TGIS_CSProjAbstract* projection = GisCSProjList()->ByWKT(p.Projection.WKT);
  const bool keepNamed = projection && projection->EPSG() == kHotineAzimuthCenter &&
                         givenCode == kHotineVariantB;
  if (givenCode > 0 && !keepNamed && (!projection || projection->EPSG() != givenCode)) {
    if (TGIS_CSProjAbstract* byCode = GisCSProjList()->ByEPSG(givenCode)) projection = byCode;
  }
  if (!projection)
    if (const int code = dialectProjection(p.Projection.WKT)) projection = GisCSProjList()->ByEPSG(code);
  // The dialect's one "Lambert_Conformal_Conic" stands for both forms: with one standard parallel
  // and a scale factor it is the one-parallel form, whose origin latitude is that parallel.
  if (projection && equalsIgnoringCase(p.Projection.WKT, "Lambert_Conformal_Conic") &&
      std::isnan(p.Parameters.StandardParallel_2) && !std::isnan(p.Parameters.ScaleFactor))
    if (TGIS_CSProjAbstract* oneParallel = GisCSProjList()->ByEPSG(kLambertConic1SP)) {
      projection = oneParallel;
      if (std::isnan(p.Parameters.LatitudeOfOrigin))
        p.Parameters.LatitudeOfOrigin = p.Parameters.StandardParallel_1;
    }
  if (!projection) {
    p.Projection.EPSG = 0;
    return;
  }
  p.Projection.EPSG = projection->EPSG();
  p.Projection.WKT = projection->WKT();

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
  for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
    const auto id = static_cast<TGIS_CSProjParameter>(i);
    const ParameterClass kind = classOf(id);
    if (kind == ParameterClass::Zone || id == gppXYPlaneRotation) continue;
    const double given = params.Get(id);
    if (std::isnan(given))
      params.Set(id, defaults.Get(id));
    else if (kind == ParameterClass::Angular)
      params.Set(id, given * Geogcs.Units.Factor);
    else if (kind == ParameterClass::Linear)
      params.Set(id, given * p.Units.Factor);
  }
  if (std::isnan(params.XYPlaneRotation)) {
    params.XYPlaneRotation = p.Projection.EPSG == kHotineVariantA && !std::isnan(params.Azimuth)
                                 ? params.Azimuth
                                 : defaults.XYPlaneRotation;
  } else {
    params.XYPlaneRotation *= Geogcs.Units.Factor;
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
