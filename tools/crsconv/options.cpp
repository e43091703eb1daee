/*
 * Turns command-line arguments into an Options record, and a printf-like text into a NumberFormat.
 * ParseOptions walks the arguments once from left to right and passes those with an equals sign to
 * ParseAssignment, which finds the key and stores the value in the engine's units. Bad input
 * throws std::invalid_argument, except in ParseNumberFormat, which returns nullopt and leaves the
 * message to its caller.
 */
#include "tools/crsconv/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "foundation/text_utils.h"

namespace crsconv {
namespace {

// Ties a command-line name to its parameter; angle marks a value that is given in degrees and
// stored in radians.
struct ParameterName {
  const char* name;
  TGIS_CSProjParameter parameter;
  bool angle;
};

// The size is fixed by GIS_PROJ_PARAMETER_COUNT: a row too many does not compile, but a row too
// few leaves an entry with a null name, which the lookup in ParseAssignment would then compare.
constexpr std::array<ParameterName, GIS_PROJ_PARAMETER_COUNT> kParameterNames = {{
    {"CentralMeridian", gppCentralMeridian, true},
    {"LatitudeOfOrigin", gppLatitudeOfOrigin, true},
    {"FalseEasting", gppFalseEasting, false},
    {"FalseNorthing", gppFalseNorthing, false},
    {"StandardParallel_1", gppStandardParallel_1, true},
    {"StandardParallel_2", gppStandardParallel_2, true},
    {"PseudoStandardParallel_1", gppPseudoStandardParallel_1, true},
    {"Zone", gppZone, false},
    {"ScaleFactor", gppScaleFactor, false},
    {"LongitudeOfCenter", gppLongitudeOfCenter, true},
    {"LatitudeOfCenter", gppLatitudeOfCenter, true},
    {"Azimuth", gppAzimuth, true},
    {"LongitudeOfPoint_1", gppLongitudeOfPoint_1, true},
    {"LatitudeOfPoint_1", gppLatitudeOfPoint_1, true},
    {"LongitudeOfPoint_2", gppLongitudeOfPoint_2, true},
    {"LatitudeOfPoint_2", gppLatitudeOfPoint_2, true},
    {"XScale", gppXScale, false},
    {"YScale", gppYScale, false},
    {"XYPlaneRotation", gppXYPlaneRotation, true},
}};

// The whole text must be the number: "1.5m" stops at the m and throws, and so does an empty text.
// from_chars ignores the locale but does accept "inf" and "nan", which is why ParseAssignment
// tests for finite values afterwards.
double ParseDouble(std::string_view _text, std::string_view _what) {
  double v = 0;
  const auto [end, ec] = std::from_chars(_text.data(), _text.data() + _text.size(), v);
  if (ec != std::errc() || end != _text.data() + _text.size())
    throw std::invalid_argument("not a number for " + std::string(_what) + ": " +
                                std::string(_text));
  return v;
}

// "33.0" stops at the point and throws, as does a number too large for an int.
int ParseInt(std::string_view _text, std::string_view _what) {
  int v = 0;
  const auto [end, ec] = std::from_chars(_text.data(), _text.data() + _text.size(), v);
  if (ec != std::errc() || end != _text.data() + _text.size())
    throw std::invalid_argument("not an integer for " + std::string(_what) + ": " +
                                std::string(_text));
  return v;
}

void ParseAssignment(std::string_view _arg, Options& _opts) {
  // The caller has made sure that there is an equals sign; the first one splits the text.
  const size_t eq = _arg.find('=');
  const std::string_view key = _arg.substr(0, eq);
  const std::string_view value = _arg.substr(eq + 1);
  if (foundation::SameTextAscii(key, "ellps")) {
    _opts.ellipsoid = ParseInt(value, key);
    return;
  }
  if (foundation::SameTextAscii(key, "datum")) {
    _opts.datum = ParseInt(value, key);
    return;
  }
  for (const auto& p : kParameterNames) {
    if (!foundation::SameTextAscii(key, p.name)) continue;
    // A zone must be a whole number, so it goes through the integer parser.
    double v = p.parameter == gppZone ? ParseInt(value, key) : ParseDouble(value, key);
    // The projection would take such a value for "use the default" or fail on every point.
    if (!std::isfinite(v))
      throw std::invalid_argument("not a finite number for " + std::string(key) + ": " +
                                  std::string(value));
    // Azimuth=90 is stored as about 1.5708, while ScaleFactor=0.9996 stays as given.
    if (p.angle) v *= kDegToRad;
    // A repeated parameter is appended, not merged; MakeProjection applies the entries in this
    // order.
    _opts.parameters.emplace_back(p.parameter, v);
    return;
  }
  throw std::invalid_argument("unknown parameter: " + std::string(key));
}

}  // namespace

std::optional<NumberFormat> ParseNumberFormat(const std::string& _text) {
  std::string_view t = _text;
  if (t.size() < 2 || t.front() != '%') return std::nullopt;
  t.remove_prefix(1);
  NumberFormat f;
  // From "%.4f" this reads 4 and leaves "f". Digits must follow the point, so "%.f" is refused.
  // With at most 30 decimals the longest fixed number, a sign, 309 digits, a point and the
  // decimals, takes 341 characters and fits the 400 of LineWriter::Number.
  if (t.front() == '.') {
    t.remove_prefix(1);
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), f.precision);
    if (ec != std::errc() || f.precision < 0 || f.precision > 30) return std::nullopt;
    t.remove_prefix(end - t.data());
  }
  // Just the conversion letter may be left, so "%.4lf" and text after the letter are refused.
  if (t.size() != 1) return std::nullopt;
  switch (t.front()) {
    case 'f': f.style = NumberFormat::Style::Fixed; break;
    case 'e': f.style = NumberFormat::Style::Scientific; break;
    case 'g': f.style = NumberFormat::Style::General; break;
    default: return std::nullopt;
  }
  return f;
}

Options ParseOptions(const std::vector<std::string>& _args) {
  Options opts;
  // The order of the tests matters: an argument with an equals sign is never taken for the
  // projection, and a second bare word falls through to the error because projection is already
  // filled.
  for (size_t i = 0; i < _args.size(); ++i) {
    const std::string& arg = _args[i];
    if (arg == "-I") {
      opts.inverse = true;
    } else if (arg == "-f") {
      if (i + 1 >= _args.size()) throw std::invalid_argument("-f needs a format");
      opts.format = ParseNumberFormat(_args[++i]);
      if (!opts.format) throw std::invalid_argument("unsupported format: " + _args[i]);
    } else if (arg.find('=') != std::string::npos) {
      ParseAssignment(arg, opts);
    } else if (!arg.empty() && arg.front() != '-' && opts.projection.empty()) {
      opts.projection = arg;
    } else {
      throw std::invalid_argument("unexpected argument: " + arg);
    }
  }
  if (opts.projection.empty()) throw std::invalid_argument("no projection given");
  return opts;
}

std::string Usage() {
  return "usage: crsconv [-I] [-f FORMAT] PROJECTION [ellps=CODE | datum=CODE] "
         "[Parameter=value ...]\n"
         "  reads \"lon lat\" lines in degrees (with -I \"x y\" in metres) from standard input\n"
         "  PROJECTION  projection registry code or name (9807, Transverse_Mercator, ...)\n"
         "  Parameter   CentralMeridian, LatitudeOfOrigin, StandardParallel_1, ... in degrees;\n"
         "              FalseEasting, FalseNorthing in metres; ScaleFactor; Zone\n"
         "  FORMAT      %f, %e or %g with an optional precision, e.g. %.4f\n";
}

}  // namespace crsconv
