#pragma once

// Command line of crsconv, parsed in one place.
//
//   crsconv [-I] [-f FORMAT] PROJECTION [ellps=CODE | datum=CODE] [Parameter=value ...]
//
// PROJECTION is a projection registry code or name. Parameters are named as the fields of the
// projection parameter record (CentralMeridian, ScaleFactor, FalseEasting, Zone, ...; letter case
// ignored); angles are given in degrees, false easting and northing in metres. Without ellps= or
// datum= the projection keeps its default datum (the WGS 84 ellipsoid). Input lines hold
// "lon lat" in degrees (with -I: "x y" in metres); FORMAT is one printf-style conversion for a
// float (%f, %e or %g with an optional precision), %.2f by default forward and %.10f inverse.

#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/projection_parameters.h"

namespace crsconv {

// Angles are given and printed in degrees.
inline constexpr double kDegToRad = std::numbers::pi / 180;

struct NumberFormat {
  enum class Style { Fixed, Scientific, General };
  Style style = Style::Fixed;
  int precision = 6;
};

struct Options {
  bool inverse = false;
  std::optional<NumberFormat> format;
  std::string projection;
  int ellipsoid = 0;
  int datum = 0;
  // In the units the engine uses: radians, metres, ratios.
  std::vector<std::pair<TGIS_CSProjParameter, double>> parameters;
};

// Throws std::invalid_argument with a message for the user on a bad command line.
Options ParseOptions(const std::vector<std::string>& _args);

// "%.4f" and the like; nullopt for anything else.
std::optional<NumberFormat> ParseNumberFormat(const std::string& _text);

std::string Usage();

}  // namespace crsconv
