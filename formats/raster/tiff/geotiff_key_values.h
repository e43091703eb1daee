#pragma once

#include <initializer_list>
#include <map>
#include <numbers>
#include <optional>
#include <string>

namespace formats::tiff {

// What one key directory says, with the defaults of keys it does not give.
struct GeoKeyValues {
  int modelType = -1;
  int geographic = -1;
  int datum = -1;
  int primeMeridian = 8901;
  int angularUnit = 9102;
  int linearUnit = 9001;
  int ellipsoid = -1;
  int projected = -1;
  int projection = -1;
  int coordTrans = -1;
  // Whether the prime meridian, angular and linear unit codes were given by keys, not defaults.
  bool primeMeridianKey = false;
  bool angularUnitKey = false;
  bool linearUnitKey = false;
  // The Double keys given, by key.
  std::map<int, double> doubles;
  std::string pcsCitation;
  // Metres per unit of the projection's linear unit, in which false eastings and northings stand.
  double metresPerUnit = 1;

  std::optional<double> Value(int _key) const {
    const auto it = doubles.find(_key);
    if (it == doubles.end()) return std::nullopt;
    return it->second;
  }
  // The first present of the keys, in radians, or `_default` degrees.
  double Deg(std::initializer_list<int> _keys, double _default = 0) const {
    for (int k : _keys)
      if (auto v = Value(k)) return Radians(*v);
    return Radians(_default);
  }
  double Val(std::initializer_list<int> _keys, double _default = 0) const {
    for (int k : _keys)
      if (auto v = Value(k)) return *v;
    return _default;
  }
  // The first present of the keys, a length in the projection's unit, in metres.
  double Metres(std::initializer_list<int> _keys, double _default = 0) const {
    return Val(_keys, _default) * metresPerUnit;
  }
  static double Radians(double _degrees) { return _degrees * std::numbers::pi / 180.0; }
};

// A code counts as given between 1 and 32766.
inline bool Given(int _code) { return _code >= 1 && _code <= 32766; }

// A text of the keys on one line: carriage returns become blanks, line feeds go.
inline std::string OneLine(const std::string& _text) {
  std::string out;
  for (char c : _text)
    if (c == '\r')
      out += ' ';
    else if (c != '\n')
      out += c;
  return out;
}

}  // namespace formats::tiff
