#include "crs/cs_factory.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "crs/geographic_coordinate_system_list.h"
#include "crs/http_text_fetch.h"
#include "crs/projected_coordinate_system_list.h"
#include "crs/wkt_file.h"
#include "crs/wkt_parser.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/tokenizer.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr int kWgs84 = 4326;
constexpr int kFirstUserCode = 7000000;

enum class Fetch { Allowed, Refused };

struct Resolution {
  TGIS_CSCoordinateSystem* system = nullptr;
  std::string authority;
  // The engine's message when it refused the text (system then nullptr).
  std::string refusal;
};

std::string upperAscii(std::string_view _text) {
  std::string out(_text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

std::string_view trimmed(std::string_view _text) {
  const auto isBlank = [](char _ch) { return static_cast<unsigned char>(_ch) <= ' '; };
  while (!_text.empty() && isBlank(_text.front())) _text.remove_prefix(1);
  while (!_text.empty() && isBlank(_text.back())) _text.remove_suffix(1);
  return _text;
}

// "EPSG:" for the EPSG range, "TMP:" for user-defined codes, nothing otherwise; `_written` is the
// number that goes into the text.
std::string authorityFor(int _code, long long _written) {
  if (_code >= 1 && _code < kFirstUserCode) return "EPSG:" + std::to_string(_written);
  if (_code >= kFirstUserCode) return "TMP:" + std::to_string(_written);
  return "";
}

// A code string's integer; raises for a text that holds none.
long long integerOf(std::string_view _text) {
  const std::optional<std::int64_t> value = foundation::TryTextToInt64(_text);
  if (!value) throw std::invalid_argument("not an integer");
  return *value;
}

int codeOf(std::string_view _text) {
  const long long value = integerOf(_text);
  if (value < INT32_MIN || value > INT32_MAX) throw std::invalid_argument("code out of range");
  return static_cast<int>(value);
}

// "EPSG:" or "EPSGA:" and a code in at most 8 characters after the prefix.
Resolution resolveCode(std::string_view _text, size_t _prefix) {
  const int code = codeOf(_text.substr(_prefix, 8));
  Resolution r;
  r.system = TGIS_CSFactory::ByEPSG(code);
  r.authority = authorityFor(r.system->EPSG(), code);
  return r;
}

Resolution resolveText(std::string_view _text, Fetch _fetch);

// The OGC automatic projections: "AUTO:id[,unit],lon[,lat]" with angles in degrees.
Resolution resolveAuto(const std::string& _text) {
  std::string_view rest = _text;
  if (rest.starts_with("AUTO:")) rest.remove_prefix(5);
  TGIS_Tokenizer tokenizer;
  tokenizer.ExecuteEx(rest, ',');
  const std::vector<std::string>& f = tokenizer.Result();

  Resolution r;
  if (f.size() < 2 || f.size() > 4) return r;
  const long long id = integerOf(f[0]);
  long long unitCode = 9001;
  double lon = 0;
  double lat = 0;
  if (f.size() == 4) {
    unitCode = integerOf(f[1]);
    lon = GisStrToFloatTolerant(f[2]);
    lat = GisStrToFloatTolerant(f[3]);
  } else if (f.size() == 3 && id == 42005) {
    unitCode = integerOf(f[1]);
    lon = GisStrToFloatTolerant(f[2]);
  } else if (f.size() == 3) {
    lon = GisStrToFloatTolerant(f[1]);
    lat = GisStrToFloatTolerant(f[2]);
  } else if (id == 42005) {
    lon = GisStrToFloatTolerant(f[1]);
  } else {
    return r;
  }
  // A centre off the globe is a misread request ("AUTO:42001,9001,-100" lacks its latitude and
  // reads the unit as a longitude), never a system whose every point would fail.
  if (!(std::fabs(lon) <= 180) || !(std::fabs(lat) <= 90)) return r;

  int projectionCode = 0;
  switch (id) {
    case 42001:
    case 42002:
      projectionCode = 9807;
      break;
    case 42003:
      projectionCode = 810058;
      break;
    case 42004:
      projectionCode = 9823;
      break;
    case 42005:
      projectionCode = 810040;
      break;
    default:
      return r;
  }
  TGIS_CSProjParameters params = TGIS_CSProjectedCoordinateSystemList::DefaultParams(projectionCode);
  switch (id) {
    case 42001: {
      const int zone = static_cast<int>(std::floor((lon + 180) / 6)) + 1;
      params.CentralMeridian = (zone * 6 - 183) * kDegToRad;
      params.LatitudeOfOrigin = 0;
      params.ScaleFactor = 0.9996;
      params.FalseEasting = 500000;
      params.FalseNorthing = lat >= 0 ? 0 : 10000000;
      break;
    }
    case 42002:
      params.CentralMeridian = lon * kDegToRad;
      params.LatitudeOfOrigin = 0;
      params.ScaleFactor = 0.9996;
      params.FalseEasting = 500000;
      params.FalseNorthing = lat >= 0 ? 0 : 10000000;
      break;
    case 42003:
    case 42004:
      params.CentralMeridian = lon * kDegToRad;
      params.LatitudeOfOrigin = lat * kDegToRad;
      params.FalseEasting = 0;
      params.FalseNorthing = 0;
      break;
    default:
      params.CentralMeridian = lon * kDegToRad;
      params.FalseEasting = 0;
      params.FalseNorthing = 0;
  }

  TGIS_CSProjAbstract* projection = GisCSProjList()->ByEPSG(projectionCode);
  TGIS_CSUnits* units = unitCode > 0 && unitCode <= INT32_MAX
                            ? GisCSUnitsList()->ByEPSG(static_cast<int>(unitCode))
                            : nullptr;
  TGIS_CSGeographicCoordinateSystem* wgs = GisCSGeographicCoordinateSystemList()->ByEPSG(kWgs84);
  if (!projection || !units || !wgs) return r;
  const std::string name = "AUTO_" + projection->WKT() + "_" + wgs->WKT();
  r.system = GisCSProjectedCoordinateSystemList()->Prepare(-1, name, wgs->EPSG(), units->EPSG(),
                                                           projection->EPSG(), params);
  if (r.system->EPSG() > 0) r.authority = _text;
  return r;
}

// The end of the URN field starting at `_pos`: its ":" or, when none comes first, the last
// character of the text, which is never examined.
size_t fieldEnd(std::string_view _text, size_t _pos, bool& _ended_by_colon) {
  size_t end = _pos;
  while (end + 1 < _text.size() && _text[end] != ':') ++end;
  _ended_by_colon = end + 1 < _text.size() && _text[end] == ':';
  return end;
}

// Skips the field at `_pos` together with its ":" only when a ":" ends it.
size_t skipField(std::string_view _text, size_t _pos) {
  bool colon = false;
  const size_t end = fieldEnd(_text, _pos, colon);
  return colon ? end + 1 : _pos;
}

Resolution resolveUrn(const std::string& _text, Fetch _fetch) {
  size_t pos = 0;
  if (_text.starts_with("URN:OGC:DEF:CRS:"))
    pos = 16;
  else if (_text.starts_with("URN:X-OGC:DEF:CRS:"))
    pos = 18;
  else if (_text.starts_with("URN:OPENGIS:DEF:CRS:"))
    pos = 20;
  else
    return {};
  bool colon = false;
  const size_t authorityEnd = fieldEnd(_text, pos, colon);
  const std::string authority = _text.substr(pos, authorityEnd - pos);
  pos = colon ? authorityEnd + 1 : authorityEnd;
  pos = skipField(_text, pos);

  if (authority.starts_with("EPSG")) {
    pos = skipField(_text, pos);
    return resolveCode(_text, pos);
  }
  if (!authority.starts_with("OGC")) return {};

  const std::string rest = _text.substr(std::min(pos, _text.size()));
  Resolution r = resolveText(rest, _fetch);
  if (r.system && r.system->EPSG() > 0) {
    r.authority = "OGC:" + rest;
    return r;
  }
  if (rest.starts_with("AUTO")) {
    std::string autoText = "AUTO:" + rest.substr(4);
    for (size_t i = 5; i < autoText.size(); ++i)
      if (autoText[i] == ':') autoText[i] = ',';
    return resolveAuto(autoText);
  }
  return r;
}

Resolution resolveHttp(const std::string& _address, Fetch _fetch) {
  if (_fetch == Fetch::Refused) return {};
  const std::optional<std::string> answer = crs::FetchHttpText(_address);
  if (!answer) return {};
  // One level only: an answer that is again an address is not fetched in turn. The answer is
  // decoded as a text file is (byte-order mark, UTF-16).
  return resolveText(crs::DecodeTextBytes(*answer), Fetch::Refused);
}

// The code forms; nothing when the text is none of them.
Resolution resolveCodeString(std::string_view _trimmed, Fetch _fetch) {
  const std::string upper = upperAscii(_trimmed);
  if (upper.starts_with("EPSG:")) return resolveCode(_trimmed, 5);
  if (upper.starts_with("EPSGA:")) return resolveCode(_trimmed, 6);
  if (upper.starts_with("AUTO:")) return resolveAuto(upper);
  if (upper.starts_with("URN:OGC:DEF:CRS:") || upper.starts_with("URN:X-OGC:DEF:CRS:") ||
      upper.starts_with("URN:OPENGIS:DEF:CRS:"))
    return resolveUrn(upper, _fetch);
  // Secure addresses are fetched as plain ones are: most servers of definitions answer only
  // over TLS now.
  if (upper.starts_with("HTTP://") || upper.starts_with("HTTPS://"))
    return resolveHttp(std::string(_trimmed), _fetch);
  return {};
}

// A registered name, then well-known text.
TGIS_CSCoordinateSystem* resolveNameOrWKT(std::string_view _trimmed) {
  if (auto* projected = GisCSProjectedCoordinateSystemList()->ByWKT(_trimmed)) return projected;
  if (auto* geographic = GisCSGeographicCoordinateSystemList()->ByWKT(_trimmed)) return geographic;
  T_Parser parser;
  parser.Parse(_trimmed);
  if (parser.Projcs.EPSG > 0) return GisCSProjectedCoordinateSystemList()->ByEPSG(parser.Projcs.EPSG);
  // A PROJCS that did not resolve never falls back to its GEOGCS.
  if (parser.Projcs.WKT.empty())
    return GisCSGeographicCoordinateSystemList()->ByEPSG(parser.Geogcs.EPSG);
  return nullptr;
}

Resolution resolveText(std::string_view _text, Fetch _fetch) {
  Resolution r;
  if (_text.empty()) {
    r.system = GisCSUnknownCoordinateSystem();
    return r;
  }
  const std::string_view text = trimmed(_text);
  // A code form that fails (a malformed code, a failed registration) leaves the text to the name
  // and well-known-text stages.
  try {
    r = resolveCodeString(text, _fetch);
  } catch (...) {
    r = Resolution();
  }
  if (r.system) return r;

  // A failure here means a text that names no system: no result at all. One the engine refused
  // with a message (a definition no formula can use, a text cut short) keeps the message.
  try {
    r.system = resolveNameOrWKT(text);
  } catch (const EGIS_Exception& e) {
    Resolution refused;
    refused.refusal = e.what();
    return refused;
  } catch (...) {
    return Resolution();
  }
  if (r.system)
    r.authority = authorityFor(r.system->EPSG(), r.system->EPSG());
  else
    r.system = GisCSUnknownCoordinateSystem();
  return r;
}

// The text of a .prj file; nothing for a missing file or one too large to be one.
std::optional<std::string> wktFileText(const std::string& _path) {
  if (!GisFileExistsNoRaise(_path)) return std::nullopt;
  return crs::ReadTextFile(_path, TGIS_CSFactory::kMaxWKTFileSize);
}

}  // namespace

TGIS_CSCoordinateSystem* TGIS_CSFactory::ByEPSG(int _epsg) {
  if (_epsg == 0) return GisCSUnknownCoordinateSystem();
  try {
    if (auto* projected = GisCSProjectedCoordinateSystemList()->ByEPSG(_epsg)) return projected;
    if (auto* geographic = GisCSGeographicCoordinateSystemList()->ByEPSG(_epsg)) return geographic;
  } catch (...) {
    // A registry that cannot fill itself holds nothing to give.
  }
  return GisCSUnknownCoordinateSystem();
}

TGIS_CSCoordinateSystem* TGIS_CSFactory::ByWKT(std::string_view _wkt) {
  return resolveText(_wkt, Fetch::Allowed).system;
}

std::string TGIS_CSFactory::Authority(std::string_view _wkt) {
  return resolveText(_wkt, Fetch::Allowed).authority;
}

TGIS_CSCoordinateSystem* TGIS_CSFactory::ByWKTFromFile(std::string_view _wkt) {
  return resolveText(_wkt, Fetch::Refused).system;
}

std::string TGIS_CSFactory::Refusal(std::string_view _wkt) {
  return resolveText(_wkt, Fetch::Allowed).refusal;
}

TGIS_CSCoordinateSystem* TGIS_CSFactory::ByWKTFile(const std::string& _path) {
  const std::optional<std::string> text = wktFileText(_path);
  return text ? ByWKTFromFile(*text) : GisCSUnknownCoordinateSystem();
}

std::string TGIS_CSFactory::RefusalOfFile(const std::string& _path) {
  const std::optional<std::string> text = wktFileText(_path);
  return text ? resolveText(*text, Fetch::Refused).refusal : std::string();
}
