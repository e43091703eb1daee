/*
 * Holds the table of map projections that the registry is filled from, each row tying a name and a
 * code to a function that creates the prototype. The table is constant, and ProjectionRows hands
 * out a read-only view of it. The registry's FinishFill walks it from top to bottom, while
 * BuildEarly picks a single master row by its code. A master has to stand above its alternatives
 * because Add links an alternative to a prototype already registered: Mercator (9805) comes before
 * Mercator_2SP (810033) and Mercator_1SP (9804), which both name 9805 as their master.
 */
#include "geodesy/projection_rows.h"

#include <array>

#include "geodesy/projections/american_polyconic.h"
#include "geodesy/projections/azimuthal.h"
#include "geodesy/projections/bipolar_oblique_conic.h"
#include "geodesy/projections/bonne.h"
#include "geodesy/projections/chamberlin_trimetric.h"
#include "geodesy/projections/cylindrical.h"
#include "geodesy/projections/equal_area_equidistant_conic.h"
#include "geodesy/projections/equidistant_two_point.h"
#include "geodesy/projections/flat_polar_putnins.h"
#include "geodesy/projections/forward_only_world.h"
#include "geodesy/projections/gall_lagrange_hammer.h"
#include "geodesy/projections/geocentric.h"
#include "geodesy/projections/georef.h"
#include "geodesy/projections/globular.h"
#include "geodesy/projections/goode_homolosine.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/krovak.h"
#include "geodesy/projections/laborde_oblique_mercator.h"
#include "geodesy/projections/lambert_conformal_conic.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/mgrs.h"
#include "geodesy/projections/modified_stereographic.h"
#include "geodesy/projections/mollweide.h"
#include "geodesy/projections/new_zealand_map_grid.h"
#include "geodesy/projections/oblique_equal_area.h"
#include "geodesy/projections/oblique_stereographic.h"
#include "geodesy/projections/orthographic.h"
#include "geodesy/projections/polyconic_world.h"
#include "geodesy/projections/pseudocylindrical.h"
#include "geodesy/projections/pseudocylindrical_world.h"
#include "geodesy/projections/robinson.h"
#include "geodesy/projections/simple_conic.h"
#include "geodesy/projections/sine_tangent_pseudocylindrical.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/swiss_oblique_mercator.h"
#include "geodesy/projections/transverse_cylindrical.h"
#include "geodesy/projections/transverse_mercator.h"
#include "geodesy/projections/van_der_grinten.h"
#include "geodesy/projections/wagner_winkel.h"

namespace geodesy {
namespace {

// Gives every projection class a creator of one signature, so that its address fits the plain
// function pointer in ProjectionRow. T appears in no argument and cannot be deduced, so each row
// spells it out; it must derive from TGIS_CSProjAbstract and have a constructor taking a code and
// a name. An alternative row names the same class as its master, as Albers_Conic_Equal_Area
// (810001) and Albers (9822) do with TGIS_CSProjAlbers. The two rows then share one function, yet
// each call makes a separate object with its own code and name.
template <class T>
std::unique_ptr<TGIS_CSProjAbstract> Make(int _epsg, std::string_view _wkt) {
  // The unique_ptr to T converts to one to the base class, and the caller becomes the owner:
  // FinishFill keeps it until Add has returned and only then releases it, so an exception on the
  // way still frees the prototype. The constructor runs here, not when the table is set up, so a
  // row costs nothing until its creator is called. The arguments are the row's own code and name,
  // never the master's: the row Gauss_Kruger makes an object with 810062, and the link to 9807 is
  // added later by the registry.
  return std::make_unique<T>(_epsg, _wkt);
}

// Masters come before their alternatives; the relative order of all rows is the registration
// order that Projection(index) exposes.
constexpr ProjectionRow kRows[] = {
    {"Geocentric", 810129, Make<TGIS_CSProjGeocentric>, 0},
    {"Albers", 9822, Make<TGIS_CSProjAlbers>, 0},
    {"Albers_Conic_Equal_Area", 810001, Make<TGIS_CSProjAlbers>, 9822},
    {"Lambert", 810002, Make<TGIS_CSProjLambert>, 0},
    {"Azimuthal_Equidistance", 810003, Make<TGIS_CSProjAzimuthalEquidistant>, 0},
    {"Airy", 810004, Make<TGIS_CSProjAiry>, 0},
    {"Aitof", 810005, Make<TGIS_CSProjAitof>, 0},
    {"Winkel_Tripel", 810006, Make<TGIS_CSProjWinkelTripel>, 0},
    {"August_Epicycloidal", 810007, Make<TGIS_CSProjAugust>, 0},
    {"Bonne", 9827, Make<TGIS_CSProjBonne>, 0},
    {"Bonne_South_Oriented", 9828, Make<TGIS_CSProjBonneSouthOriented>, 0},
    {"Werner", 810009, Make<TGIS_CSProjWerner>, 0},
    {"Cassini_Soldner", 9806, Make<TGIS_CSProjCassini>, 0},
    {"Central_Cylindrical", 810011, Make<TGIS_CSProjCentralCylindrical>, 0},
    {"Cylindrical_Equal_Area", 810012, Make<TGIS_CSProjEqualAreaCylindrical>, 0},
    {"Equal_Area_Cylindrical", 810126, Make<TGIS_CSProjEqualAreaCylindrical>, 810012},
    {"Behrmann", 810013, Make<TGIS_CSProjBehrmann>, 0},
    {"Gall_Orthographic", 810014, Make<TGIS_CSProjGallOrthographic>, 0},
    {"Eckert_I", 810015, Make<TGIS_CSProjEckert_I>, 0},
    {"Eckert_II", 810016, Make<TGIS_CSProjEckert_II>, 0},
    {"Eckert_III", 810017, Make<TGIS_CSProjEckert_III>, 0},
    {"Putnins_P1", 810018, Make<TGIS_CSProjPutnins_P1>, 0},
    {"Wagner_VI", 810019, Make<TGIS_CSProjWagner_VI>, 0},
    {"Kavraisky_VII", 810020, Make<TGIS_CSProjKavraisky_VII>, 0},
    {"Eckert_IV", 810021, Make<TGIS_CSProjEckert_IV>, 0},
    {"Eckert_V", 810022, Make<TGIS_CSProjEckert_V>, 0},
    {"Plate_Carree", 9823, Make<TGIS_CSProjPlateCarree>, 0},
    {"Equidistant_Cylindrical", 1028, Make<TGIS_CSProjPlateCarree>, 9823},
    {"Equidistant_Cylindrical_Spherical", 1029, Make<TGIS_CSProjPlateCarree>, 9823},
    {"Equirectangular", 810131, Make<TGIS_CSProjPlateCarree>, 9823},
    {"Equidistant_Conic", 810024, Make<TGIS_CSProjEquidistantConic>, 0},
    {"Sinusoidal", 810025, Make<TGIS_CSProjSinusoidal>, 0},
    {"Eckert_VI", 810026, Make<TGIS_CSProjEckert_VI>, 0},
    {"Flat_Polar_Sinusoidals", 810027, Make<TGIS_CSProjFlatPolarSinusoidal>, 0},
    {"Gnomic", 810028, Make<TGIS_CSProjGnomic>, 0},
    {"Lambert_Azimuthal_Equal_Area", 9821, Make<TGIS_CSProjLambertAzimuthalEqualArea>, 0},
    {"Lambert_Azimuthal_Equal_Area_Spherical", 1027, Make<TGIS_CSProjLambertAzimuthalEqualArea>,
     9821},
    {"Azimuthal_Equal_Area", 9820, Make<TGIS_CSProjLambertAzimuthalEqualArea>, 9821},
    {"Larrivee", 810030, Make<TGIS_CSProjLarrivee>, 0},
    {"Lambert_Conformal_Conic_2SP", 9802, Make<TGIS_CSProjLambertConformalConic>, 0},
    {"Lambert_Conformal_Conic_1SP", 9801, Make<TGIS_CSProjLambertConformalConic_1SP>, 0},
    {"Lambert_Near_Conformal_Conic", 9817, Make<TGIS_CSProjLambertConformalConic_1SP>, 9801},
    {"Lambert_Conformal_Conic", 810031, Make<TGIS_CSProjLambertConformalConic>, 9802},
    {"Lambert_Conformal_Conic_SP2_Belgium", 9803, Make<TGIS_CSProjLambertConformalConic>, 9802},
    {"Lambert_Conformal_Conic_West_Oriented", 9826,
     Make<TGIS_CSProjLambertConformalConicWestOriented>, 0},
    {"Loximuthal", 810032, Make<TGIS_CSProjLoximuthal>, 0},
    {"Mercator", 9805, Make<TGIS_CSProjMercator>, 0},
    {"Mercator_2SP", 810033, Make<TGIS_CSProjMercator>, 9805},
    {"Mercator_1SP", 9804, Make<TGIS_CSProjMercator>, 9805},
    {"Mercator_Auxiliary_Sphere", 810133, Make<TGIS_CSProjMercator_1SP_Spherical>, 0},
    {"Mercator_1SP_Spherical", 9841, Make<TGIS_CSProjMercator_1SP_Spherical>, 810133},
    {"Popular_Visualisation_Pseudo_Mercator", 1024, Make<TGIS_CSProjMercator_1SP_Spherical>,
     810133},
    {"Mercator_1SP_Google", 810127, Make<TGIS_CSProjMercator_1SP_Spherical>, 810133},
    {"Miller_Cylindrical", 810034, Make<TGIS_CSProjMillerCylindrical>, 0},
    {"Miller_Oblated_Stereographic", 810035, Make<TGIS_CSProjMillerOblatedStereographic>, 0},
    {"Lee_Oblated_Stereographic", 810036, Make<TGIS_CSProjLeeOblatedStereographic>, 0},
    {"GS48", 810037, Make<TGIS_CSProjGS48>, 0},
    {"GS50", 810038, Make<TGIS_CSProjGS50>, 0},
    {"Modified_Stererographics_For_Alaska", 810039,
     Make<TGIS_CSProjModifiedStererographicsForAlaska>, 0},
    {"Mollweide", 810040, Make<TGIS_CSProjMollweide>, 0},
    {"Wagner_IV", 810041, Make<TGIS_CSProjWagner_IV>, 0},
    {"Wagner_V", 810042, Make<TGIS_CSProjWagner_V>, 0},
    {"New_Zealand_Map_Grid", 9811, Make<TGIS_CSProjNewZealandMapGrid>, 0},
    {"Hotine_Oblique_Mercator_Two_Point", 810044, Make<TGIS_CSProjHotineObliqueMercatorTwoPoint>,
     0},
    {"Hotine_Oblique_Mercator_Azimuth_Center", 810132,
     Make<TGIS_CSProjHotineObliqueMercatorAzimuthCenter>, 0},
    {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin", 9812,
     Make<TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin>, 0},
    {"Hotine_Oblique_Mercator", 9815, Make<TGIS_CSProjHotineObliqueMercator>, 0},
    {"Rectified_Skew_Orthomorphic_Natural_Origin", 810130,
     Make<TGIS_CSProjHotineObliqueMercatorAzimuthNaturalOrigin>, 9812},
    {"Euler", 810047, Make<TGIS_CSProjEuler>, 0},
    {"Tissot", 810048, Make<TGIS_CSProjTissot>, 0},
    {"Murdoch_I", 810049, Make<TGIS_CSProjMurdoch_I>, 0},
    {"Murdoch_II", 810050, Make<TGIS_CSProjMurdoch_II>, 0},
    {"Murdoch_III", 810051, Make<TGIS_CSProjMurdoch_III>, 0},
    {"Vitkovsky_I", 810052, Make<TGIS_CSProjVitkovsky_I>, 0},
    {"Perspective_Conic", 810053, Make<TGIS_CSProjPerspectiveConic>, 0},
    {"Stereographic", 810054, Make<TGIS_CSProjStereographic>, 0},
    {"Polar_Stereographic", 9810, Make<TGIS_CSProjPolarStereographic>, 0},
    {"Polar_Stereographic_B", 9829, Make<TGIS_CSProjPolarStereographic_B>, 0},
    {"Polar_Stereographic_C", 9830, Make<TGIS_CSProjPolarStereographic_C>, 0},
    {"Universal_Polar_Stereographic", 810056, Make<TGIS_CSProjUniversalPolarStereographic>, 0},
    {"Double_Stereographic", 9809, Make<TGIS_CSProjObliqueStereographic>, 0},
    {"Oblique_Stereographic", 810057, Make<TGIS_CSProjObliqueStereographic>, 9809},
    {"Orthographic", 810058, Make<TGIS_CSProjOrthographic>, 0},
    {"Polyconic", 9818, Make<TGIS_CSProjPolyconicAmerican>, 0},
    {"Polyconic_American", 810059, Make<TGIS_CSProjPolyconicAmerican>, 9818},
    {"Robinson", 810060, Make<TGIS_CSProjRobinson>, 0},
    {"Swiss_Oblique_Mercator", 9814, Make<TGIS_CSProjSwissObliqueMercator>, 0},
    {"Oblique_Mercator", 810061, Make<TGIS_CSProjSwissObliqueMercator>, 9814},
    {"Transverse_Mercator", 9807, Make<TGIS_CSProjTransverseMercator>, 0},
    {"Transverse_Mercator_South_Oriented", 9808, Make<TGIS_CSProjTransverseMercatorSouthOriented>,
     0},
    {"Gauss_Kruger", 810062, Make<TGIS_CSProjTransverseMercator>, 9807},
    {"Universal_Transverse_Mercator", 810063, Make<TGIS_CSProjUniversalTransverseMercator>, 0},
    {"Equidistant_Two_Point", 810064, Make<TGIS_CSProjEquidistantTwoPoint>, 0},
    {"van_der_Grinten_I", 810065, Make<TGIS_CSProjVanDerGrinten_I>, 0},
    {"van_der_Grinten_II", 810066, Make<TGIS_CSProjVanDerGrinten_II>, 0},
    {"van_der_Grinten_III", 810067, Make<TGIS_CSProjVanDerGrinten_III>, 0},
    {"van_der_Grinten_IV", 810068, Make<TGIS_CSProjVanDerGrinten_IV>, 0},
    {"Wagner_II", 810069, Make<TGIS_CSProjWagner_II>, 0},
    {"Wagner_III", 810070, Make<TGIS_CSProjWagner_III>, 0},
    {"Wagner_VII", 810071, Make<TGIS_CSProjWagner_VII>, 0},
    {"Winkel_I", 810072, Make<TGIS_CSProjWinkel_I>, 0},
    {"Winkel_II", 810073, Make<TGIS_CSProjWinkel_II>, 0},
    {"Oblique_Cylindrical_Equal_Area_Azimuth", 810074,
     Make<TGIS_CSProjObliqueCylindricalEqualAreaAzimuth>, 0},
    {"Oblique_Cylindrical_Equal_Area_Area_Two_Point", 810075,
     Make<TGIS_CSProjObliqueCylindricalEqualAreaTwoPoint>, 0},
    {"Oblated_Equal_Area", 810076, Make<TGIS_CSProjOblatedEqualArea>, 0},
    {"Krovak", 9819, Make<TGIS_CSProjKrovak>, 0},
    {"Krovak_North_Oriented", 1041, Make<TGIS_CSProjKrovakNorthOriented>, 0},
    {"Krovak_Modified", 1042, Make<TGIS_CSProjKrovakModified>, 0},
    {"Krovak_Modified_North_Oriented", 1043, Make<TGIS_CSProjKrovakModifiedNorthOriented>, 0},
    {"Bacon_Globular", 810078, Make<TGIS_CSProjBaconGlobular>, 0},
    {"Apian_Globular_I", 810079, Make<TGIS_CSProjApianGlobular_I>, 0},
    {"Ortelius_Oval", 810080, Make<TGIS_CSProjOrteliusOval>, 0},
    {"Bipolar_Conic", 810081, Make<TGIS_CSProjBipolarConic>, 0},
    {"Boggs_Eumorphic", 810082, Make<TGIS_CSProjBoggsEumorphic>, 0},
    {"Collignon", 810083, Make<TGIS_CSProjCollignon>, 0},
    {"Craster_Parabolic", 810084, Make<TGIS_CSProjCrasterParabolic>, 0},
    {"Fahey", 810085, Make<TGIS_CSProjFahey>, 0},
    {"Foucaut_Sinusoidal", 810086, Make<TGIS_CSProjFoucautSinusoidal>, 0},
    {"Ginsburg_VIII", 810087, Make<TGIS_CSProjGinsburg_VIII>, 0},
    {"Gall_Stereographic", 810088, Make<TGIS_CSProjGallStereographic>, 0},
    {"Lagrange", 810089, Make<TGIS_CSProjLagrange>, 0},
    {"Hammer", 810090, Make<TGIS_CSProjHammer>, 0},
    {"Hatano", 810091, Make<TGIS_CSProjHatano>, 0},
    {"Laskowski", 810092, Make<TGIS_CSProjLaskowski>, 0},
    {"Flat_Polar_Quartic", 810093, Make<TGIS_CSProjFlatPolarQuartic>, 0},
    {"Flat_Polar_Parabolic", 810094, Make<TGIS_CSProjFlatPolarParabolic>, 0},
    {"Flat_Polar_Sine_2", 810095, Make<TGIS_CSProjFlatPolarSine2>, 0},
    {"Putnins_P2", 810096, Make<TGIS_CSProjPutnins_P2>, 0},
    {"Putnins_P3", 810097, Make<TGIS_CSProjPutnins_P3>, 0},
    {"Putnins_P3p", 810098, Make<TGIS_CSProjPutnins_P3p>, 0},
    {"Putnins_P4p", 810099, Make<TGIS_CSProjPutnins_P4p>, 0},
    {"Werenskiold_I", 810100, Make<TGIS_CSProjWerenskiold_I>, 0},
    {"Putnins_P5", 810101, Make<TGIS_CSProjPutnins_P5>, 0},
    {"Putnins_P5p", 810102, Make<TGIS_CSProjPutnins_P5p>, 0},
    {"Putnins_P6", 810103, Make<TGIS_CSProjPutnins_P6>, 0},
    {"Putnins_P6p", 810104, Make<TGIS_CSProjPutnins_P6p>, 0},
    {"Rectangular_Polyconic", 810105, Make<TGIS_CSProjRectangularPolyconic>, 0},
    {"Kavraisky_V", 810106, Make<TGIS_CSProjKavraisky_V>, 0},
    {"Quartic_Authalic", 810107, Make<TGIS_CSProjQuarticAuthalic>, 0},
    {"Flat_Polar_Sine_1", 810108, Make<TGIS_CSProjFlatPolarSine1>, 0},
    {"Foucaut_Pseudocylindrical", 810109, Make<TGIS_CSProjFoucautPseudocylindrical>, 0},
    {"Transverse_Central_Cylindrical", 810110, Make<TGIS_CSProjTransverseCentralCylindrical>, 0},
    {"Transverse_Cylindrical_Equal_Area", 810111, Make<TGIS_CSProjTransverseCylindricalEqualArea>,
     0},
    {"Urmaev_V", 810112, Make<TGIS_CSProjUrmaev_V>, 0},
    {"Urmaev_Flat_Polar_Sinusoidal", 810113, Make<TGIS_CSProjUrmaevFlatPolarSinusoidal>, 0},
    {"Wagner_I", 810114, Make<TGIS_CSProjWagner_I>, 0},
    {"Kavraisky_VI", 810128, Make<TGIS_CSProjWagner_I>, 810114},
    {"Nell", 810115, Make<TGIS_CSProjNell>, 0},
    {"Nell_Hammer", 810116, Make<TGIS_CSProjNellHammer>, 0},
    {"Nicolosi_Globular", 810117, Make<TGIS_CSProjNicolosiGlobular>, 0},
    {"Goode_Homolosin", 810118, Make<TGIS_CSProjGoodeHomolosine>, 0},
    {"International_Map_World_Polyconic", 810119, Make<TGIS_CSProjInternationalMapWorldPolyconic>,
     0},
    {"Chamberlin_Trimetric", 810120, Make<TGIS_CSProjChamberlinTrimetric>, 0},
    {"Laborde_Madagaskar", 810121, Make<TGIS_CSProjLabordeMadagaskar>, 0},
    {"MGRS", 810123, Make<TGIS_CSProjMGRS>, 0},
    {"F16GRS", 810124, Make<TGIS_CSProjF16GRS>, 0},
    {"GEOREF", 810125, Make<TGIS_CSProjGEOREF>, 0},
};

}  // namespace

// The span refers to the array itself and takes its length from it, so a new row needs no count to
// be changed. The array is constant-initialized and lives as long as the program, so the view
// never dangles and can be taken even while other static objects are being constructed. Codes have
// to be unique, since BuildEarly stops at the first row with the code it looks for. For 9807 it
// finds Transverse_Mercator, a master, and creates it; for 810062 it finds Gauss_Kruger, whose
// master is above 0, and returns null, leaving that row to the full fill.
std::span<const ProjectionRow> ProjectionRows() { return kRows; }

}  // namespace geodesy
