/*
 * Supplies what the text grid systems share: a pass-through projection, the 24-letter numbering,
 * and a reader that splits a reference into runs. A parser takes the runs in the order its format
 * has them, then asks whether the end is reached, so leftover text can be refused.
 */
#include "geodesy/projections/grid_reference.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ";

bool IsBlank(char _c) { return _c == ' '; }
// Plain range tests accept ASCII only, independent of the locale and of whether char is signed.
bool IsDigit(char _c) { return _c >= '0' && _c <= '9'; }
char ToUpper(char _c) { return _c >= 'a' && _c <= 'z' ? static_cast<char>(_c - 'a' + 'A') : _c; }
bool IsLetter(char _c) { return ToUpper(_c) >= 'A' && ToUpper(_c) <= 'Z'; }

double DigitValue(std::string_view _digits) {
  double v = 0;
  for (char c : _digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

TGIS_CSProjGridAbstract::TGIS_CSProjGridAbstract(int _epsg, std::string_view _wkt)
    : TGIS_CSProjAbstract(_epsg, _wkt) {
  SetTraits(gisProjectionTypeMiscellanous, {});
  FIsGrid = true;
}

void TGIS_CSProjGridAbstract::Project3D_Ref(TGIS_Point3D& _coords) {
  if (bParamsModified) PrepareParams();
  if (!std::isfinite(_coords.X) || !std::isfinite(_coords.Y))
    Fail(_coords, GIS_PROJ_ERROR_DOMAIN);
  else
    FError = GIS_PROJ_ERROR_NONE;
}

// The call is virtual: a subclass that overrides Project3D_Ref changes this direction too unless
// it overrides both.
void TGIS_CSProjGridAbstract::Unproject3D_Ref(TGIS_Point3D& _coords) { Project3D_Ref(_coords); }

TGIS_Point TGIS_CSProjGridAbstract::FailText() {
  FError = GIS_PROJ_ERROR_DOMAIN;
  return {GIS_PROJ_INVALID, GIS_PROJ_INVALID};
}

namespace geodesy {

std::optional<char> GridLetter(int _index, int _offset, int _modulus) {
  const int r = (_index + _offset) % _modulus;
  // C++ remainders keep the sign, so a negative sum gives no letter instead of wrapping round.
  // Index 7 gives H and 8 gives J.
  if (r < 0 || r > 23) return std::nullopt;
  return kAlphabet[r];
}

std::optional<int> GridLetterIndex(char _letter, int _offset, int _modulus) {
  const size_t at = kAlphabet.find(ToUpper(_letter));
  if (at == std::string_view::npos) return std::nullopt;
  // Converted to int before subtracting, so the result may be negative: A with offset 2 gives -2.
  return (static_cast<int>(at) - _offset) % _modulus;
}

void GridTextReader::skipBlanks() {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

std::string GridTextReader::Digits() {
  std::string r;
  // Blanks are skipped before each test, so "12 34" reads as 1234, and pos ends on the first
  // character of another kind.
  for (skipBlanks(); pos < text.size() && IsDigit(text[pos]); skipBlanks()) r += text[pos++];
  return r;
}

std::string GridTextReader::Letters() {
  std::string r;
  for (skipBlanks(); pos < text.size() && IsLetter(text[pos]); skipBlanks())
    r += ToUpper(text[pos++]);
  return r;
}

std::optional<char> GridTextReader::Next() {
  skipBlanks();
  if (pos >= text.size()) return std::nullopt;
  return text[pos++];
}

bool GridTextReader::AtEnd() {
  skipBlanks();
  return pos >= text.size();
}

std::optional<std::pair<double, double>> GridDigitOffsets(const std::string& _digits) {
  if (_digits.size() % 2 != 0 || _digits.size() > 10) return std::nullopt;
  const size_t k = _digits.size() / 2;
  if (k == 0) return std::pair{0.0, 0.0};
  double scale = 1;
  // Each half is scaled as if it had five digits: "123456" has k = 3 and scale 100, giving 12300
  // and 45600.
  for (size_t i = k; i < 5; ++i) scale *= 10;
  const std::string_view digits = _digits;
  return std::pair{DigitValue(digits.substr(0, k)) * scale, DigitValue(digits.substr(k)) * scale};
}

}  // namespace geodesy
