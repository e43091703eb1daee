#pragma once

// The names under which well-known text gives projection parameters and projections: this
// engine's, those of the ESRI dialect that other tools write, and the EPSG dataset's, which some
// writers fall back on where the dialect has none. Letter case is ignored and a space stands for
// an underscore. The reader takes every name here; the writer writes the first name of each
// parameter and, where a projection's own name is one no other reader knows, the name below.

#include <span>
#include <string_view>

#include "geodesy/projection_parameters.h"

namespace wkt_names {

// How a parameter's value is read: in the text's angular unit (a longitude counted from the
// text's prime meridian), in its linear unit, as it stands, or as a zone number.
enum class ParameterClass { Angular, Longitude, Linear, Plain, Zone };

struct ParameterName {
  std::string_view name;
  TGIS_CSProjParameter parameter;
  ParameterClass kind;
};

// The parameter a name stands for; nullptr for a name none stands for.
const ParameterName* ParameterByName(std::string_view _name);
// A parameter name writers give that the engine's projections do not take
// ("Auxiliary_Sphere_Type"): passed over, no sign of a damaged text.
bool IsIgnoredParameter(std::string_view _name);
// The first name that stands for the parameter ("Central_Meridian"); empty for none.
std::string_view NameOf(TGIS_CSProjParameter _p);
// How the parameter's value is read (Plain for a parameter no name stands for).
ParameterClass ClassOf(TGIS_CSProjParameter _p);
// The code of the projection that a dialect name stands for where the engine holds the projection
// under another name; 0 for other names.
int DialectProjection(std::string_view _name);

// A parameter the peers know under another name beside one projection.
struct ParameterSpelling {
  TGIS_CSProjParameter parameter;
  std::string_view name;
};

// How the writer names a projection whose own name no other reader knows: the name the peers
// read and, where they know the projection only under the EPSG dataset's names, its parameters'
// names (empty: the dialect's).
struct ProjectionSpelling {
  int code;
  std::string_view name;
  std::span<const ParameterSpelling> parameters;
};

// The spelling of the projection with the code; nullptr where its own name is the peers' too.
const ProjectionSpelling* WrittenProjection(int _code);

}  // namespace wkt_names
