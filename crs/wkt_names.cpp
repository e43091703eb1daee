#include "crs/wkt_names.h"

namespace wkt_names {
namespace {

char upper(char _ch) { return _ch >= 'a' && _ch <= 'z' ? static_cast<char>(_ch - 'a' + 'A') : _ch; }

constexpr ParameterName kParameterNames[] = {
    {"Central_Meridian", gppCentralMeridian, ParameterClass::Longitude},
    {"Longitude_Of_Origin", gppCentralMeridian, ParameterClass::Longitude},
    {"Latitude_Of_Origin", gppLatitudeOfOrigin, ParameterClass::Angular},
    {"False_Easting", gppFalseEasting, ParameterClass::Linear},
    {"False_Northing", gppFalseNorthing, ParameterClass::Linear},
    {"Standard_Parallel_1", gppStandardParallel_1, ParameterClass::Angular},
    {"Standard_Parallel_2", gppStandardParallel_2, ParameterClass::Angular},
    {"Pseudo_Standard_Parallel_1", gppPseudoStandardParallel_1, ParameterClass::Angular},
    {"Zone", gppZone, ParameterClass::Zone},
    {"Scale_Factor", gppScaleFactor, ParameterClass::Plain},
    {"Longitude_Of_Center", gppLongitudeOfCenter, ParameterClass::Longitude},
    {"Latitude_Of_Center", gppLatitudeOfCenter, ParameterClass::Angular},
    {"Azimuth", gppAzimuth, ParameterClass::Angular},
    {"Longitude_Of_Point_1", gppLongitudeOfPoint_1, ParameterClass::Longitude},
    {"Longitude_Of_1st_Point", gppLongitudeOfPoint_1, ParameterClass::Longitude},
    {"Latitude_Of_Point_1", gppLatitudeOfPoint_1, ParameterClass::Angular},
    {"Latitude_Of_1st_Point", gppLatitudeOfPoint_1, ParameterClass::Angular},
    {"Longitude_Of_Point_2", gppLongitudeOfPoint_2, ParameterClass::Longitude},
    {"Longitude_Of_2nd_Point", gppLongitudeOfPoint_2, ParameterClass::Longitude},
    {"Latitude_Of_Point_2", gppLatitudeOfPoint_2, ParameterClass::Angular},
    {"Latitude_Of_2nd_Point", gppLatitudeOfPoint_2, ParameterClass::Angular},
    {"X_Scale", gppXScale, ParameterClass::Plain},
    {"Y_Scale", gppYScale, ParameterClass::Plain},
    {"XY_Plane_Rotation", gppXYPlaneRotation, ParameterClass::Angular},
    {"Rectified_Grid_Angle", gppXYPlaneRotation, ParameterClass::Angular},
    {"Central_Parallel", gppXYPlaneRotation, ParameterClass::Angular},
    // The names of the EPSG dataset, which other tools write where the dialect has none of its own.
    {"Latitude_Of_Natural_Origin", gppLatitudeOfOrigin, ParameterClass::Angular},
    {"Longitude_Of_Natural_Origin", gppCentralMeridian, ParameterClass::Longitude},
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
// system would be lost, or worse, taken for a neighbour. The names the writer gives (below) are
// read too.
struct DialectProjectionName {
  std::string_view name;
  int code;
};

constexpr DialectProjectionName kDialectProjections[] = {
    {"Stereographic_North_Pole", 9829},  // polar stereographic, variant B
    {"Stereographic_South_Pole", 9829},
    {"Cassini", 9806},
    {"Lambert_Conformal_Conic_2SP_Belgium", 9803},
    {"Mercator_Variant_A", 9804},
    // The EPSG dataset's method names, which other tools write where the dialect has none.
    {"Lambert_Conic_Near-Conformal", 9817},
    {"Mercator_(1SP)_(Spherical)", 9841},
    {"VanDerGrinten", 810065},
};

// The EPSG dataset's parameter names, which the peers read beside the EPSG method names of
// projections the dialect has no name for.
constexpr ParameterSpelling kNaturalOriginConic[] = {
    {gppCentralMeridian, "Longitude of natural origin"},
    {gppLatitudeOfOrigin, "Latitude of natural origin"},
    {gppFalseEasting, "False easting"},
    {gppFalseNorthing, "False northing"},
    {gppScaleFactor, "Scale factor at natural origin"},
};
constexpr ParameterSpelling kSouthOrientedBonne[] = {
    {gppCentralMeridian, "Longitude of natural origin"},
    {gppStandardParallel_1, "Latitude of natural origin"},
    {gppFalseEasting, "False easting"},
    {gppFalseNorthing, "False northing"},
};
constexpr ParameterSpelling kPolarStereographicC[] = {
    {gppCentralMeridian, "Longitude of origin"},
    {gppStandardParallel_1, "Latitude of standard parallel"},
    {gppFalseEasting, "Easting at false origin"},
    {gppFalseNorthing, "Northing at false origin"},
};
constexpr ParameterSpelling kModifiedKrovak[] = {
    {gppLongitudeOfCenter, "Longitude of origin"},
    {gppLatitudeOfCenter, "Latitude of projection centre"},
    {gppAzimuth, "Co-latitude of cone axis"},
    {gppPseudoStandardParallel_1, "Latitude of pseudo standard parallel"},
    {gppScaleFactor, "Scale factor on pseudo standard parallel"},
    {gppFalseEasting, "False easting"},
    {gppFalseNorthing, "False northing"},
};

// The names GDAL, PROJ and the dialect give projections whose engine names they do not know.
// Variant B of Hotine's projection goes by the name that carries its grid angle (the dialect's
// "Hotine_Oblique_Mercator" is variant A to every other reader); the north-oriented Krovak by the
// dialect's one name, with the axis scales and rotation that turn it (the writer adds them).
constexpr ProjectionSpelling kWrittenProjections[] = {
    {9808, "Transverse_Mercator_South_Orientated", {}},
    {9815, "Rectified_Skew_Orthomorphic_Center", {}},
    {9826, "Lambert_Conic_Conformal_(West_Orientated)", kNaturalOriginConic},
    {9828, "Bonne_(South_Orientated)", kSouthOrientedBonne},
    {9830, "Polar_Stereographic_(variant_C)", kPolarStereographicC},
    {1041, "Krovak", {}},
    {1042, "Krovak_Modified", kModifiedKrovak},
    {1043, "Krovak_Modified_(North_Orientated)", kModifiedKrovak},
    {810003, "Azimuthal_Equidistant", {}},
    {810005, "Aitoff", {}},
    {810121, "Laborde_Oblique_Mercator", {}},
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
  for (const ProjectionSpelling& w : kWrittenProjections)
    if (sameName(w.name, _name)) return w.code;
  return 0;
}

const ProjectionSpelling* WrittenProjection(int _code) {
  for (const ProjectionSpelling& w : kWrittenProjections)
    if (w.code == _code) return &w;
  return nullptr;
}

}  // namespace wkt_names
