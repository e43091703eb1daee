#include "crs/wkt_names.h"

namespace wkt_names {
namespace {

char upper(char _ch) { return _ch >= 'a' && _ch <= 'z' ? static_cast<char>(_ch - 'a' + 'A') : _ch; }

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
    // The names of the EPSG dataset, which other tools write where the dialect has none of its own.
    {"Latitude_Of_Natural_Origin", gppLatitudeOfOrigin, ParameterClass::Angular},
    {"Longitude_Of_Natural_Origin", gppCentralMeridian, ParameterClass::Angular},
    {"Scale_Factor_At_Natural_Origin", gppScaleFactor, ParameterClass::Plain},
    {"Latitude_Of_Projection_Centre", gppLatitudeOfCenter, ParameterClass::Angular},
    {"Co-latitude_Of_Cone_Axis", gppAzimuth, ParameterClass::Angular},
    {"Latitude_Of_Pseudo_Standard_Parallel", gppPseudoStandardParallel_1, ParameterClass::Angular},
    {"Scale_Factor_On_Pseudo_Standard_Parallel", gppScaleFactor, ParameterClass::Plain},
    {"Latitude_Of_Standard_Parallel", gppStandardParallel_1, ParameterClass::Angular},
    {"Easting_At_False_Origin", gppFalseEasting, ParameterClass::Linear},
    {"Northing_At_False_Origin", gppFalseNorthing, ParameterClass::Linear},
};

// Projection names that other tools write in their ESRI-dialect .prj files for projections the
// engine holds under other names. Read as the projection each stands for: left unknown, the
// system would be lost, or worse, taken for a neighbour.
struct DialectProjectionName {
  std::string_view name;
  int code;
};

constexpr DialectProjectionName kDialectProjections[] = {
    {"Stereographic_North_Pole", 9829},  // polar stereographic, variant B
    {"Stereographic_South_Pole", 9829},
    {"Transverse_Mercator_South_Orientated", 9808},
    {"Cassini", 9806},
    {"Lambert_Conformal_Conic_2SP_Belgium", 9803},
    {"Mercator_Variant_A", 9804},
    {"Rectified_Skew_Orthomorphic_Center", 9815},  // with its own grid rotation
    // The EPSG dataset's method names, which other tools write where the dialect has none.
    {"Lambert_Conic_Conformal_(West_Orientated)", 9826},
    {"Lambert_Conic_Near-Conformal", 9817},
    {"Bonne_(South_Orientated)", 9828},
    {"Mercator_(1SP)_(Spherical)", 9841},
    {"Krovak_Modified_(North_Orientated)", 1043},
    {"Polar_Stereographic_(variant_C)", 9830},
    // Names GDAL's and the dialect's texts give methods the engine names otherwise.
    {"Laborde_Oblique_Mercator", 810121},
    {"Azimuthal_Equidistant", 810003},
    {"Aitoff", 810005},
    {"VanDerGrinten", 810065},
};

// Parameters writers give that no projection of the engine takes: the web Mercator's sphere
// choice.
constexpr std::string_view kIgnoredParameterNames[] = {"Auxiliary_Sphere_Type"};

// Names are compared without letter case, a space standing for an underscore.
bool sameName(std::string_view _a, std::string_view _b) {
  if (_a.size() != _b.size()) return false;
  const auto fold = [](char _ch) { return _ch == ' ' ? '_' : upper(_ch); };
  for (size_t i = 0; i < _a.size(); ++i)
    if (fold(_a[i]) != fold(_b[i])) return false;
  return true;
}

}  // namespace

const ParameterName* ParameterByName(std::string_view _name) {
  for (const ParameterName& p : kParameterNames)
    if (sameName(p.name, _name)) return &p;
  return nullptr;
}

bool IsIgnoredParameter(std::string_view _name) {
  for (const std::string_view ignored : kIgnoredParameterNames)
    if (sameName(_name, ignored)) return true;
  return false;
}

std::string_view NameOf(TGIS_CSProjParameter _p) {
  for (const ParameterName& n : kParameterNames)
    if (n.parameter == _p) return n.name;
  return {};
}

ParameterClass ClassOf(TGIS_CSProjParameter _p) {
  for (const ParameterName& p : kParameterNames)
    if (p.parameter == _p) return p.kind;
  return ParameterClass::Plain;
}

int DialectProjection(std::string_view _name) {
  for (const DialectProjectionName& d : kDialectProjections)
    if (sameName(d.name, _name)) return d.code;
  return 0;
}

}  // namespace wkt_names
