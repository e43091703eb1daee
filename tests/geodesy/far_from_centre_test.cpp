// Projections far from their centre, at their poles and next to their central lines, where
// places were once moved onto the drawn extent's edge, refused, or given another place's point.
// The expectations are PROJ 9.1's answers (proj, written in) or, where PROJ's closed form loses
// its digits next to the central meridian and the equator (Van der Grinten), a 50-digit
// evaluation of the same formula.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/geodesy/projection_test_support.h"

namespace {

// PROJ's answers: a millimetre, and the relative rounding of a point thousands of radii out.
constexpr double kPeer = 1e-3;
// The 50-digit evaluations: a micrometre.
constexpr double kExact = 1e-6;

struct FarCase {
  int code;
  int ellipsoid;
  std::vector<std::pair<TGIS_CSProjParameter, double>> params;
  double lon, lat;  // degrees
  double x, y;      // metres
  bool inverse;     // the class has an inverse, which must take the point back
  double tolerance;
};

const std::vector<FarCase>& Cases() {
  static const std::vector<FarCase> cases = {
    // Swiss oblique Mercator beyond 45 degrees of its centre.
    {9814, 7004, {}, 60, 47, 4337880.81900192, 1470135.4272176945, true, kPeer},
    {9814, 7004, {}, 7.44, -10, 600092.4352076619, -7495034.350476576, true, kPeer},
    {9814, 7004, {}, -50, 20, -5308056.498478832, -662979.766534718, true, kPeer},
    // Its far side, which PROJ folds onto the mirror image of a nearer place (180 W 45 S: PROJ's
    // 1178228.22 417798.92): a 40-digit evaluation of the published formulas, the angle along the
    // oblique equator taken from its sine and cosine.
    {9814, 7004, {}, -180, -45, 20061412.460189130, 417798.919911045, true, kExact},
    {9814, 7004, {}, 150, -20, 16521142.092381649, 2286892.599986219, true, kExact},
    // Centred at 30 S, the north pole lies half a turn along the oblique equator from the
    // centre's meridian, whatever its longitude (it was refused opposite the centre), and the
    // south pole on that meridian: a 40-digit evaluation of the published formulas.
    {9814, 7004, {{gppLongitudeOfCenter, 20}, {gppLatitudeOfCenter, -30}, {gppFalseEasting, 0}, {gppFalseNorthing, 0}}, 20, 90, 20001585.481909371, 8398541.4352543923, true, kExact},
    {9814, 7004, {{gppLongitudeOfCenter, 20}, {gppLatitudeOfCenter, -30}, {gppFalseEasting, 0}, {gppFalseNorthing, 0}}, -160, 90, 20001585.481909371, 8398541.4352543923, true, kExact},
    {9814, 7004, {{gppLongitudeOfCenter, 20}, {gppLatitudeOfCenter, -30}, {gppFalseEasting, 0}, {gppFalseNorthing, 0}}, -100, -90, 0.0, -8398541.4352543922, true, kExact},
    // Hotine at right angles to the meridian: the pole wherever its longitude puts it (half a turn
    // of the conformal sphere from the centre it was refused).
    {9815, 7030, {{gppLatitudeOfCenter, 30}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, 100, 90, 0.0, 8399514.9932424873, true, kPeer},
    {9815, 7030, {{gppLatitudeOfCenter, 30}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, 100, -90, -20003804.6384972371, -8399514.9932424910, true, kPeer},
    // The oblique stereographic and Krovak take a pole at any longitude: opposite the centre,
    // half a turn of their conformal sphere past its last meridian, it was refused.
    {9809, 7004, {{gppLatitudeOfOrigin, 52.15616055555555}, {gppCentralMeridian, 5.38763888888889}}, -174.61, -90, 0.0, -37200754.1494752318, true, kPeer},
    {9819, 7004, {}, -155.17, -90, 0.0, -44306739.1709329113, true, kPeer},
    // Bipolar oblique conic across North America (away from the band along the line between
    // the cone poles where the cones are blended: PROJ's forward drops a tangent there that its
    // inverse keeps, and its own round trip of (-120, 45) lands 90 km away).
    {810081, 7035, {{gppCentralMeridian, -90}}, -75, 50, 3442351.38567259, 9403557.873926248, true, kPeer},
    {810081, 7035, {{gppCentralMeridian, -90}}, -60, -20, 8380434.01961165, 15709868.759070473, true, kPeer},
    {810081, 7035, {{gppCentralMeridian, -90}}, -150, 60, 508140.2753069353, 4867645.734903269, true, kPeer},
    // Krovak outside its window.
    {9819, 7004, {}, 30, 50, 370219.57939118106, -1090975.0266460844, true, kPeer},
    {9819, 7004, {}, 0, 40, -2111709.511163876, -1876731.5196562402, true, kPeer},
    {9819, 7004, {}, 24.8333333333333, 59.757598563058, 0.0, 0.0, true, kPeer},
    // Its far side, where PROJ's angle around the cone, an arc sine, folds places onto the mirror
    // image of nearer ones and turns the sign of y (180 W 30 N: PROJ's 4228724.45 -11112962.41):
    // a 40-digit evaluation of the published formulas, the angle taken from its sine and cosine.
    {9819, 7004, {}, -180, 30, 4920729.317262024, 10824346.027473420, true, kExact},
    {9819, 7004, {}, -120, 10, -9930712.810778980, 12396528.606374863, true, kExact},
    {1041, 7004, {}, -180, -45, 54305507.642826883, 33655226.480423587, true, kExact},
    // International Map of the World polyconic beyond its sheet.
    {810119, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 30}, {gppStandardParallel_2, 45}}, 60, 37.5, 4166161.0485445247, 1954511.9044727436, true, kPeer},
    {810119, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 30}, {gppStandardParallel_2, 45}}, 10, 30, 0.0, 1.4146461779773745e-09, true, kPeer},
    {810119, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 30}, {gppStandardParallel_2, 45}}, -30, 70, -1791236.6033354711, 5292645.5334045375, true, kPeer},
    // 83 degrees out, where the inverse's passes circle their place slowly (1.2e-10 off after a
    // thousand) and, from 45.9 N, PROJ's own inverse stops.
    {810119, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 30}, {gppStandardParallel_2, 45}}, -72.72374188978057, 45.897024215899705, -5326952.900740543, 4819252.191254515, true, kPeer},
    {810119, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 30}, {gppStandardParallel_2, 45}}, -72.72374188978057, 46, -5314932.960851987, 4831893.385163193, true, kPeer},
    // Nell-Hammer beyond 70 degrees.
    {810116, 7035, {{gppCentralMeridian, 10}}, 60, 80, 3262593.075554859, 7099380.762668496, true, kPeer},
    {810116, 7035, {{gppCentralMeridian, 10}}, 100, 90, 5003771.699005143, 7273086.796020573, true, kPeer},
    {810116, 7035, {{gppCentralMeridian, 10}}, -150, -85, -9670896.245282928, -7227245.710244977, true, kPeer},
    // Central cylindrical between 80 degrees and the pole (beyond 1,000 earth radii).
    {810011, 7030, {{gppCentralMeridian, 10}}, 40, 85, 3339584.723798207, 72902439.50417736, true, kPeer},
    {810011, 7030, {{gppCentralMeridian, 10}}, 40, -89.95, 3339584.723798207, -7308804769.799648, true, kPeer},
    {810011, 7030, {{gppCentralMeridian, 10}}, -100, 89.99, -12245143.987260092, 36544032754.54772, true, kPeer},
    // Cassini-Soldner far from its central meridian.
    {9806, 7001, {{gppLatitudeOfOrigin, 10}, {gppCentralMeridian, -61}}, -131, 39, -5267267.643910026, 6308282.246914666, true, kPeer},
    {9806, 7001, {{gppLatitudeOfOrigin, 10}, {gppCentralMeridian, -61}}, -131, -45, -4652301.198215553, -9070180.08618228, true, kPeer},
    {9806, 7001, {{gppLatitudeOfOrigin, 10}, {gppCentralMeridian, -61}}, -135, 47, -4567566.965078715, 7423755.00032242, true, kPeer},
    {9806, 7001, {{gppLatitudeOfOrigin, 10}, {gppCentralMeridian, -61}}, 10, -20, 7087494.385304195, -5764596.186645629, true, kPeer},
    // 123 degrees out, where the inverse series names a place 240,000 degrees round (it was
    // refused): the walk over the globe from there reaches the place, as PROJ's inverse does.
    {9806, 7001, {{gppLatitudeOfOrigin, 10}, {gppCentralMeridian, -61}}, 62, -10, 12612286.9590424187, -9413111.5389905944, true, kPeer},
    {9806, 7001, {{gppLatitudeOfOrigin, 10}, {gppCentralMeridian, -61}}, 62, 10, 12612286.9590424187, 7201548.4984550579, true, kPeer},
    // A point 6,200 km south of the south pole's image: the series' image of a place 168 degrees
    // out, which PROJ's inverse names back (it was refused as no place's).
    {9806, 7030, {{gppLatitudeOfOrigin, 30}}, 167.9381880564, -18.4595179918, 7380617.6, -39707499.7, true, kPeer},
    // American polyconic on the sphere next to and at its poles, which its iteration on the
    // latitude alone could not reach (it refused them, places 1e-7 degree off a pole came back
    // 1e-6 degree off): placed by their bearing and distance from the pole's image.
    {9818, 7035, {{gppCentralMeridian, 10}}, 50, 89.999, 71.4747211054, 10007458.2177546211, true, kPeer},
    {9818, 7035, {{gppCentralMeridian, 10}}, -170, 90, 0.0, 10007543.3980102874, true, kPeer},
    {9818, 7035, {{gppCentralMeridian, 10}}, 100, -89.999, 111.1949266559, -10007543.3980102707, true, kPeer},
    {9818, 7035, {{gppCentralMeridian, 10}}, -120, 89.9999999, -0.0085180256816951399, 10007543.405157758569, true, kExact},
    // Gnomonic 80 to 90 degrees from its centre.
    {810028, 7035, {{gppLatitudeOfOrigin, 45}, {gppCentralMeridian, 10}}, 10, -40, 0.0, -72820863.22089246, true, kPeer},
    {810028, 7035, {{gppLatitudeOfOrigin, 45}, {gppCentralMeridian, 10}}, 95, 0, 102984252.39070234, -6370999.999999998, true, kPeer},
    {810028, 7035, {{gppLatitudeOfOrigin, 45}, {gppCentralMeridian, 10}}, -80, 10, -51097991.75190235, 6370999.999999997, true, kPeer},
    // South-polar Lambert azimuthal equal-area at and next to its centre.
    {9821, 7030, {{gppLatitudeOfOrigin, -90}, {gppFalseEasting, 1000}, {gppFalseNorthing, 2000}}, 0, -90, 1000.0, 2000.0, true, kPeer},
    {9821, 7030, {{gppLatitudeOfOrigin, -90}, {gppFalseEasting, 1000}, {gppFalseNorthing, 2000}}, 30, -89.99, 1558.4699008992022, 2967.298242855374, true, kPeer},
    {9821, 7030, {{gppLatitudeOfOrigin, -90}, {gppFalseEasting, 1000}, {gppFalseNorthing, 2000}}, -120, -60, -2865387.813126145, -1652909.7755102417, true, kPeer},
    // Oblique Lambert azimuthal equal-area next to the poles, a regular place of its map: the
    // authalic latitude's cosine from the gap of q below the pole's, both ways (PROJ's forward
    // is 6 mm off at 1e-5 degree, ours came back 2 cm off): 40-digit evaluations.
    {9821, 7019, {{gppLatitudeOfOrigin, 52}, {gppCentralMeridian, 10}}, 100, 89.99999, 1.1822442772098335, 4159716.2554659258, true, kExact},
    {9821, 7019, {{gppLatitudeOfOrigin, 52}, {gppCentralMeridian, 10}}, -80, 89.999999, -0.11822442704142554, 4159716.2554659752, true, kExact},
    {9821, 7019, {{gppLatitudeOfOrigin, 52}, {gppCentralMeridian, 10}}, 100, -89.9999, 34.214023369459582, -12038174.511076382, true, kExact},
    // Albers inverse next to the pole.
    {9822, 7019, {{gppStandardParallel_1, 29.5}, {gppStandardParallel_2, 45.5}, {gppLatitudeOfOrigin, 23}, {gppCentralMeridian, -96}}, -96, 89.9, 0.0, 5885682.891315167, true, kPeer},
    {9822, 7019, {{gppStandardParallel_1, 29.5}, {gppStandardParallel_2, 45.5}, {gppLatitudeOfOrigin, 23}, {gppCentralMeridian, -96}}, 40, 89.95, 4003835.120501789, 9365862.447774265, true, kPeer},
    {9822, 7019, {{gppStandardParallel_1, 29.5}, {gppStandardParallel_2, 45.5}, {gppLatitudeOfOrigin, 23}, {gppCentralMeridian, -96}}, -150, -89.9, -9094999.655577682, -4316197.2785437275, true, kPeer},
    // Albers at the poles: each pole's image (an arc of the cone) inverts to the pole itself, not
    // to a place 0.2 m short of it where q flattens out; southern sphere and tangent cone alike.
    {9822, 7019, {{gppStandardParallel_1, 29.5}, {gppStandardParallel_2, 45.5}, {gppLatitudeOfOrigin, 23}, {gppCentralMeridian, -96}}, 40, 90, 4003828.7855865057, 9365863.3386774883, true, kPeer},
    {9822, 7019, {{gppStandardParallel_1, 29.5}, {gppStandardParallel_2, 45.5}, {gppLatitudeOfOrigin, 23}, {gppCentralMeridian, -96}}, -150, -90, -9095002.9498641137, -4316202.4382528411, true, kPeer},
    {9822, 7035, {{gppStandardParallel_1, -18}, {gppStandardParallel_2, -36}, {gppLatitudeOfOrigin, -32}, {gppCentralMeridian, 132}}, 20, 90, -15742114.2826921809, 1164370.7951787170, true, kPeer},
    {9822, 7035, {{gppStandardParallel_1, -18}, {gppStandardParallel_2, -36}, {gppLatitudeOfOrigin, -32}, {gppCentralMeridian, 132}}, -100, -90, 6387915.4048472317, -7855753.0372534348, true, kPeer},
    {9822, 7030, {{gppStandardParallel_1, 40}, {gppStandardParallel_2, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, 100, -90, 13787842.8686882313, 50477.5824580959, true, kPeer},
    {9822, 7030, {{gppStandardParallel_1, 40}, {gppStandardParallel_2, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, 10, 90, 0.0, 5164832.9663041001, true, kPeer},
    // Lambert equal-area conic at its far pole and its apex, north and south.
    {810002, 7030, {{gppStandardParallel_1, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, 70, -90, 10656917.8214218002, -2126717.9304928873, true, kPeer},
    {810002, 7030, {{gppStandardParallel_1, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, 10, 90, 0.0, 7040412.6706869137, true, kPeer},
    {810002, 7035, {{gppStandardParallel_1, -40}, {gppStandardParallel_2, -1}, {gppLatitudeOfOrigin, -30}, {gppCentralMeridian, 10}}, 0, -90, 0.0, -7029620.7217100365, true, kPeer},
    {810002, 7035, {{gppStandardParallel_1, -40}, {gppStandardParallel_2, -1}, {gppLatitudeOfOrigin, -30}, {gppCentralMeridian, 10}}, 50, 90, 7627502.2643288905, 4780691.6861832524, true, kPeer},
    // Next to the apex the map is regular, and the radius is taken from q's gap below the pole's
    // (PROJ's c - n q keeps 1e-4 of it there: 1 cm off at 1e-7 degree): 50-digit evaluations.
    {810002, 7035, {{gppStandardParallel_1, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, 45, 89.9999999, 0.0059010240470405228, 7029620.7109533467, true, kExact},
    {810002, 7035, {{gppStandardParallel_1, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, -170, 89.9999, -6.5286375847626057, 7029631.1094584893, true, kExact},
    // Lambert equal-area conic inverse next to the pole.
    {810002, 7030, {{gppStandardParallel_1, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, 10, 89.9, 0.0, 7028090.367868758, true, kPeer},
    {810002, 7030, {{gppStandardParallel_1, 40}, {gppLatitudeOfOrigin, 30}, {gppCentralMeridian, 10}}, 70, -89.95, 10656916.797834309, -2126717.049998135, true, kPeer},
    // Oblique stereographic with its origin at a pole.
    {9809, 7004, {{gppLatitudeOfOrigin, -90}}, 0, -90, 0.0, 0.0, true, kPeer},
    {9809, 7004, {{gppLatitudeOfOrigin, -90}}, 30, -60, 1713008.3420210122, 2967017.4821697176, true, kPeer},
    {9809, 7004, {{gppLatitudeOfOrigin, -90}}, -100, 10, -14902429.371909134, -2627700.3763698833, true, kPeer},
    // Oblique stereographic with its origin at the north pole.
    {9809, 7004, {{gppLatitudeOfOrigin, 90}, {gppCentralMeridian, 5}}, 5, 90, 0.0, 0.0, true, kPeer},
    {9809, 7004, {{gppLatitudeOfOrigin, 90}, {gppCentralMeridian, 5}}, 60, 20, 7308116.722029491, -5117198.418881485, true, kPeer},
    // Werner on an ellipsoid at its centre.
    {810009, 7030, {{gppCentralMeridian, 10}}, 10, 90, 0.0, 0.0, true, kPeer},
    {810009, 7030, {{gppCentralMeridian, 10}}, 100, 30, 6437646.0559669575, -1789934.031290171, true, kPeer},
    // Putnins P6' next to its poles.
    {810104, 7035, {{gppCentralMeridian, 10}}, 40, 89.97, 1478745.4753497518, 8872507.517107423, true, kPeer},
    {810104, 7035, {{gppCentralMeridian, 10}}, -100, -89.99, -5422065.137703476, -8872509.268285839, true, kPeer},
    {810104, 7035, {{gppCentralMeridian, 10}}, 40, 90, 1478744.9828311997, 8872509.48718318, true, kPeer},
    // Putnins P6 at and next to its poles: the pointed pole lies at 0.9191 sqrt(3), at the top
    // of the angle's equation, where Newton's slope vanishes. PROJ's steps leave the north pole
    // 8 mm short of it and 3.9 mm off the central meridian, its south pole 11 cm beyond the
    // pole line (0.32 m off the central meridian; its inverse refuses it), and 1e-7 degree from
    // the south pole 0.108 m beyond its place: a 60-digit bisection of the equation, B taken
    // as the equation's top, 2 sqrt(3) - ln(2 + sqrt(3)), of which PROJ's is 20 digits.
    {810103, 7035, {{gppCentralMeridian, 10}}, 40, 90, 0.0, 10142172.633294093, true, kExact},
    {810103, 7035, {{gppCentralMeridian, 10}}, -170, -90, 0.0, -10142172.633294093, true, kExact},
    {810103, 7035, {{gppCentralMeridian, 10}}, 40, 89.9999999, 0.0056894604479275727, 10142172.621915253, true, kExact},
    {810103, 7035, {{gppCentralMeridian, 10}}, -100, -89.9999999, -0.020861354975734433, -10142172.621915253, true, kExact},
    {810103, 7035, {{gppCentralMeridian, 10}}, 40, 89.99999, 0.56894603952662068, 10142171.495410109, true, kExact},
    {810103, 7035, {{gppCentralMeridian, 10}}, 40, -89.99, 568.94072424811161, -10141034.743997605, true, kExact},
    {810103, 7035, {{gppCentralMeridian, 10}}, 40, 89.6, 22749.249542658049, 10096648.830222949, true, kExact},
    {810103, 7035, {{gppCentralMeridian, 10}}, 40, 89.4, 34117.338469763245, 10073880.670944022, true, kExact},
    // Loximuthal next to its poles, where the loxodrome's stretch grows slowly without bound: it
    // was taken for the pole within 1e-5 degree of one (2,669 km off), and PROJ within 1e-6 (870
    // km off at 1e-7 degree): 40-digit evaluations of the published formulas.
    {810032, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 40}}, -170, -89.99999, -2668638.9767744177, -14455339.351843369, true, kExact},
    {810032, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 40}}, -170, 89.9999999, -869126.76022408997, 5559746.3211084443, true, kExact},
    {810032, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, 40}}, -170, -89.9999999999, -1591748.3106265219, -14455340.463781516, true, kExact},
    // Bonne with a southern standard parallel, ellipsoid.
    {9827, 7030, {{gppStandardParallel_1, -40}, {gppCentralMeridian, 10}}, 20, -50, 715504.7995054015, -1150816.2352233075, true, kPeer},
    {9827, 7030, {{gppStandardParallel_1, -40}, {gppCentralMeridian, 10}}, -120, 10, -11620652.538210554, -1463019.3468256474, true, kPeer},
    // Bonne with a southern standard parallel, sphere.
    {9827, 7035, {{gppStandardParallel_1, -30}}, 20, -50, 1423231.5371791641, -2339604.844069633, true, kPeer},
    {9827, 7035, {{gppStandardParallel_1, -30}}, 100, 60, 5495284.07752128, 9277319.740309361, true, kPeer},
    // Hotine variant B at right angles to the meridian, centre at 30.
    {9815, 7030, {{gppLatitudeOfCenter, 30}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, 12, 31, 191028.06843155102, 112533.73350980724, true, kPeer},
    {9815, 7030, {{gppLatitudeOfCenter, 30}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, -30, 15.0, -4327519.44311992, -928126.8272284262, true, kPeer},
    // Hotine variant B at right angles to the meridian, centre at -50.
    {9815, 7030, {{gppLatitudeOfCenter, -50}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, 12, -49, 146348.11017449442, 109268.0416104887, true, kPeer},
    {9815, 7030, {{gppLatitudeOfCenter, -50}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, -30, -25.0, -4131982.0198603063, 1689984.0452524484, true, kPeer},
    // Hotine variant B at right angles to the meridian, centre at 12.5.
    {9815, 7030, {{gppLatitudeOfCenter, 12.5}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, 12, 13.5, 216557.82482653158, 111454.2076212557, true, kPeer},
    {9815, 7030, {{gppLatitudeOfCenter, 12.5}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, -30, 6.25, -4430162.502593478, -369349.81255588547, true, kPeer},
    // Hotine variant B at right angles to the meridian, centre at 67.
    {9815, 7030, {{gppLatitudeOfCenter, 67}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, 12, 68, 83641.49224346747, 112878.53512226927, true, kPeer},
    {9815, 7030, {{gppLatitudeOfCenter, 67}, {gppLongitudeOfCenter, 10}, {gppAzimuth, 90}, {gppXYPlaneRotation, 90}, {gppScaleFactor, 1}}, -30, 33.5, -3929192.4972538524, -2490882.314376907, true, kPeer},
    // Hotine variant B with its central line running west.
    {9815, 7030, {{gppLatitudeOfCenter, -50}, {gppLongitudeOfCenter, -70}, {gppAzimuth, -90}, {gppXYPlaneRotation, -90}, {gppScaleFactor, 1}}, -60, -45, 788920.1716887727, 503667.9095441195, true, kPeer},
    {9815, 7030, {{gppLatitudeOfCenter, -50}, {gppLongitudeOfCenter, -70}, {gppAzimuth, -90}, {gppXYPlaneRotation, -90}, {gppScaleFactor, 1}}, -100, -70, -1187910.4687717247, -2532697.9547764803, true, kPeer},
    // Robinson across its band edges. The table's cubic for 40-45 degrees ends 1.5 m north of
    // the 45-degree row, so the strip just south of 45 degrees lies north of it and has no
    // inverse of its own (PROJ's neither).
    {810060, 7035, {{gppCentralMeridian, 10}}, 100, 45, 7611786.95632093, 4799696.871175594, true, kPeer},
    {810060, 7035, {{gppCentralMeridian, 10}}, 100, 44.9999999, 7611786.845379372, 4799698.345654637, false, kPeer},
    {810060, 7035, {{gppCentralMeridian, 10}}, 100, 45.0000001, 7611786.951766574, 4799696.881679271, true, kPeer},
    {810060, 7035, {{gppCentralMeridian, 10}}, -170, 62.5, -13239832.425659299, 6571278.609386379, true, kPeer},
    {810060, 7035, {{gppCentralMeridian, 10}}, 40, -87.5, 1559303.6416248067, -8528033.648996588, true, kPeer},
    {810060, 7035, {{gppCentralMeridian, 10}}, 40, 90, 1506729.4693879702, 8615503.3, true, kPeer},
    // Ortelius oval at its poles.
    {810080, 7035, {{gppCentralMeridian, 10}}, 180, 90, 8895657.8415647, 10007543.398010286, false, kPeer},
    {810080, 7035, {{gppCentralMeridian, 10}}, -100, -90, -2223962.242891175, -10007543.398010286, false, kPeer},
    {810080, 7035, {{gppCentralMeridian, 10}}, -130, 70, -11849881.265663238, 7783644.865119111, false, kPeer},
    // Rectangular polyconic with a southern standard parallel.
    {810105, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, -45}}, 100, 30, 8120172.842522012, 6898681.127944909, false, kPeer},
    {810105, 7035, {{gppCentralMeridian, 10}, {gppStandardParallel_1, -45}}, -60, -20, -7436152.215262634, -3881944.8343580216, false, kPeer},
    // Van der Grinten I next to the equator and the central meridian, and its inverse.
    {810065, 7035, {}, 1e-05, 1e-05, 1.1119492664455841, 1.111949266445591, true, kExact},
    {810065, 7035, {}, 1e-06, 1e-05, 0.11119492664455839, 1.111949266445591, true, kExact},
    {810065, 7035, {}, -0.038, 0.35, -4225.391236682286, 38918.37147460186, true, kExact},
    {810065, 7035, {}, 10, 20, 1097904.9549888894, 2252817.2028525765, true, kExact},
    {810065, 7035, {}, 0.7, -0.03, 77836.44648910011, -3335.8479004074643, true, kExact},
    {810065, 7035, {}, 120, 1e-05, 13343391.19734702, 1.1119492939011284, true, kExact},
    // Van der Grinten II on and next to the equator and the central meridian.
    {810066, 7035, {}, 10, 1e-05, 1111949.266445584, 1.1153812086259784, false, kExact},
    {810066, 7035, {}, 90, 30, 9641990.401718033, 4261197.9982440155, false, kExact},
    {810066, 7035, {}, 1e-05, 1e-05, 1.1119492664455841, 1.1119492664455943, false, kExact},
    {810066, 7035, {}, -170, -0.5, -18902861.568346314, -105189.1155071938, false, kExact},
    // Van der Grinten IV next to the equator and the central meridian.
    {810068, 7035, {}, 1e-05, 1e-05, 1.1119492664455737, 1.1119492664455874, false, kExact},
    {810068, 7035, {}, 1e-06, 1e-05, 0.11119492664455737, 1.1119492664455874, false, kExact},
    {810068, 7035, {}, -0.038, 0.35, -4225.343309741207, 38918.22433100426, false, kExact},
    {810068, 7035, {}, -1.2, 0.05, -133433.87079748287, 5559.746442086645, false, kExact},
    {810068, 7035, {}, 100, 0.001, 11119492.663841534, 111.19523170811962, false, kExact},
    // Van der Grinten IV next to a pole, where the parts of the root shrink with the colatitude
    // and the difference of PROJ's closed form keeps 4 cm of x.
    {810068, 7035, {}, 170, 89.999999, 0.44362447854372521, 10007543.699558937, false, kExact},
    // Next to a pole, where the inverses took the latitude from an arc sine of its sine and kept
    // half its digits (1e-7 to 1e-6 degree off within 1e-6 degree of a pole, the pole's image of
    // the double stereographic 0.1 m short of it): stereographics, azimuthal maps, transverse
    // cylindricals, oblique equal-area maps, the Swiss oblique Mercator and the bipolar conic.
    {810054, 7035, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 10, 90, 0.0000000000, 5941692.1802109927, true, kPeer},
    {810054, 7035, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 100, 89.999999, 0.1353734657, 5941692.1802109918, true, kPeer},
    {810054, 7035, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 160, -89.9999999, 0.0311285195, -27325307.2350489683, true, kPeer},
    {810054, 7030, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 10, 90, 0.0000000000, 5965795.7622975120, true, kPeer},
    {810054, 7030, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 100, 89.999999, 0.1364600857, 5965795.7622975111, true, kPeer},
    {9810, 7035, {{gppLatitudeOfOrigin, 90}, {gppCentralMeridian, 10}}, 40, 89.999999, 0.0555974628, -0.0962976304, true, kPeer},
    {9809, 7004, {{gppLatitudeOfOrigin, 52.15616055555555}, {gppCentralMeridian, 5.38763888888889}}, 5.38763888888889, 90, 0.0000000000, 4380357.6192545416, true, kPeer},
    {9809, 7004, {{gppLatitudeOfOrigin, 52.15616055555555}, {gppCentralMeridian, 5.38763888888889}}, 100, 89.9999999, 0.0123237416, 4380357.6202585083, true, kPeer},
    {9821, 7035, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 40, -89.9999999, 0.0131554807, -11548173.8183512762, true, kPeer},
    {9821, 7035, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 10, 90, 0.0000000000, 5385001.8910999913, true, kPeer},
    {810003, 7035, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 10, 89.9999999, 0.0000000000, 5559746.3211084446, true, kPeer},
    {810003, 7035, {{gppLatitudeOfOrigin, 40}, {gppCentralMeridian, 10}}, 100, -89.999999, 0.3293454923, -14455340.4637926240, true, kPeer},
    {810036, 7035, {}, -50, 89.999999, -532562.6475299213, 11713986.1673013568, true, kPeer},
    {810039, 7008, {}, -50, 89.999999, -12484.9316294717, 2915922.2669552518, true, kPeer},
    {810111, 7035, {{gppCentralMeridian, 10}}, 40, 89.999999, 0.0555974630, 10007543.3017126545, true, kPeer},
    {9806, 7035, {{gppCentralMeridian, 10}}, 40, 89.999999, 0.0555974630, 10007543.3017126545, true, kPeer},
    {9814, 7004, {{gppLongitudeOfCenter, 20}, {gppLatitudeOfCenter, -30}, {gppFalseEasting, 0}, {gppFalseNorthing, 0}}, 160, -89.999999, 0.1382125273, -8398541.6015213989, true, kPeer},
    {810081, 7035, {{gppCentralMeridian, -90}}, 10, 89.999999, -928630.0137503073, 7919696.3546911562, true, kPeer},
    {810074, 7035, {{gppLatitudeOfOrigin, 40}, {gppLongitudeOfCenter, 20}, {gppAzimuth, 60}}, 110, 89.999999, 10007543.2874531858, -4226610.2081868416, true, kPeer},
    {810074, 7035, {{gppLatitudeOfOrigin, 40}, {gppLongitudeOfCenter, 20}, {gppAzimuth, 60}}, 20, -90, 30022630.1940308586, 4226610.2637843052, true, kPeer},
    {810076, 7035, {{gppCentralMeridian, -95}, {gppLatitudeOfOrigin, 48}, {gppXScale, 1.33}, {gppYScale, 2.27}, {gppXYPlaneRotation, 13.95}}, -95, 89.999999, 1082926.9981274763, 4474066.9466776317, true, kPeer},
    {810076, 7035, {{gppCentralMeridian, -95}, {gppLatitudeOfOrigin, 48}, {gppXScale, 1.33}, {gppYScale, 2.27}, {gppXYPlaneRotation, 13.95}}, -60, 89.9999999, 1082927.0264362902, 4474067.0404792633, true, kPeer},
    // Poles that are lines, where the latitude's sine comes within a rounding of 1 only: the
    // pole's image is the pole (it came back 0.1 to 0.2 m short, Robinson 1.8 m on a radius of
    // 6,378,388 m), and Putnins P4' and Werenskiold I divide by the forward's own ratio (its
    // rounded reciprocal left 193 m around each pole that no point reached, as in PROJ, whose
    // forward's rounded third moves them 1e-8 m: 50-digit evaluations).
    {810041, 7035, {{gppCentralMeridian, 10}}, 10, 90, 0.0000000000, 8637462.0690234825, true, kPeer},
    {810091, 7035, {{gppCentralMeridian, 10}}, 10, 90, 0.0000000000, 8350970.9310136400, true, kPeer},
    {810091, 7035, {{gppCentralMeridian, 10}}, 10, -90, 0.0000000000, -8135270.1900989935, true, kPeer},
    {810099, 7035, {{gppCentralMeridian, 10}}, 10, 90, 0.0, 8746980.6586422995, true, kExact},
    {810099, 7035, {{gppCentralMeridian, 10}}, 40, 89.999, 1457830.1137503295, 8746980.6564218972, true, kExact},
    {810100, 7035, {{gppCentralMeridian, 10}}, 10, -90, 0.0, -10007543.3885356829, true, kExact},
    {810012, 7030, {{gppCentralMeridian, 10}}, 10, -90, 0.0000000000, -6363885.3319260404, true, kPeer},
    {810115, 7030, {{gppCentralMeridian, 10}}, 10, 90, 0.0000000000, 7054603.2160922075, true, kPeer},
    {810060, 7022, {{gppCentralMeridian, 10}}, 10, 90, 0.0000000000, 8625494.0923999995, true, kPeer},
  };
  return cases;
}

std::unique_ptr<TGIS_CSProjAbstract> Make(const FarCase& _c) {
  auto prj = MakeProjection(_c.code, _c.ellipsoid, {});
  for (const auto& [p, v] : _c.params) {
    const bool linear = p == gppFalseEasting || p == gppFalseNorthing || p == gppScaleFactor ||
                        p == gppXScale || p == gppYScale;
    prj->SetParameter(p, linear ? v : v * kDeg);
  }
  return prj;
}

}  // namespace

TEST(ProjectionsFarFromCentre, ForwardAgreesWithThePeers) {
  for (const FarCase& c : Cases()) {
    auto prj = Make(c);
    const TGIS_Point xy = prj->Project({c.lon * kDeg, c.lat * kDeg});
    const std::string where = std::to_string(c.code) + " at " + std::to_string(c.lon) + " " +
                              std::to_string(c.lat);
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_NONE) << where;
    EXPECT_NEAR(xy.X, c.x, c.tolerance + 1e-13 * std::fabs(c.x)) << where;
    EXPECT_NEAR(xy.Y, c.y, c.tolerance + 1e-13 * std::fabs(c.y)) << where;
  }
}

TEST(ProjectionsFarFromCentre, InverseTakesThePeersPointsBack) {
  for (const FarCase& c : Cases()) {
    if (!c.inverse) continue;
    auto prj = Make(c);
    const TGIS_Point ll = prj->Unproject({c.x, c.y});
    const std::string where = std::to_string(c.code) + " at " + std::to_string(c.lon) + " " +
                              std::to_string(c.lat);
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_NONE) << where;
    EXPECT_NEAR(ll.Y / kDeg, c.lat, 1e-9) << where;
    EXPECT_LE(std::fabs(ll.Y / kDeg), 90) << where;
    // The longitude of a pole is any.
    if (std::fabs(c.lat) < 90) {
      const double dlon = std::remainder(ll.X / kDeg - c.lon, 360.0);
      EXPECT_NEAR(dlon * std::cos(c.lat * kDeg), 0, 1e-9) << where;
    }
  }
}

// PROJ's own test: Mercator's inverse of a northing of 1e10 m (1,568 earth radii) is the pole.
TEST(ProjectionsFarFromCentre, MercatorInverseOfAHugeNorthingIsThePole) {
  for (const int ellipsoid : {7030, 7035}) {
    auto merc = MakeProjection(9804, ellipsoid, {});
    for (const double y : {1e10, -1e10}) {
      const TGIS_Point ll = merc->Unproject({0, y});
      EXPECT_EQ(merc->Error(), GIS_PROJ_ERROR_NONE) << y;
      EXPECT_EQ(ll.X, 0);
      EXPECT_EQ(ll.Y, std::copysign(std::numbers::pi / 2, y));
    }
  }
}

// PROJ's inverse of the International Map of the World polyconic's origin: the first standard
// parallel on the central meridian.
TEST(ProjectionsFarFromCentre, PolyconicSheetOriginInverts) {
  auto imw = MakeProjection(810119, 7035, {{gppCentralMeridian, 10}});
  imw->SetParameter(gppStandardParallel_1, 30 * kDeg);
  imw->SetParameter(gppStandardParallel_2, 45 * kDeg);
  const TGIS_Point ll = imw->Unproject({0, 0});
  EXPECT_EQ(imw->Error(), GIS_PROJ_ERROR_NONE);
  EXPECT_NEAR(ll.X / kDeg, 10, 1e-9);
  EXPECT_NEAR(ll.Y / kDeg, 30, 1e-9);
}

// Where the formulas fold the far side of the globe over the near one, a place is refused rather
// than given a point that names another place (PROJ answers these with that other place's point).
TEST(ProjectionsFarFromCentre, FoldedPlacesAreRefused) {
  const struct {
    int code;
    int ellipsoid;
    std::vector<std::pair<TGIS_CSProjParameter, double>> params;
    double lon, lat;
  } folded[] = {
      // PROJ: (8013310.43, 7410318.50), which inverts to (26.24, -1.79).
      {810076, 7035,
       {{gppCentralMeridian, -95}, {gppLatitudeOfOrigin, 48}, {gppXScale, 1.33},
        {gppYScale, 2.27}, {gppXYPlaneRotation, 13.95}},
       30, -30},
      // Far round the sheet the parallels' arcs wrap: PROJ's point inverts to (-69.56, 45).
      {810119, 7035,
       {{gppCentralMeridian, 10}, {gppStandardParallel_1, 30}, {gppStandardParallel_2, 45}},
       -165, 45},
      // Beyond the bipolar cones' reach: PROJ's point inverts to (113.55, -25.94).
      {810081, 7035, {{gppCentralMeridian, -90}}, 75, -75},
  };
  for (const auto& f : folded) {
    FarCase c{f.code, f.ellipsoid, f.params, f.lon, f.lat, 0, 0, false, 0};
    auto prj = Make(c);
    const TGIS_Point xy = prj->Project({f.lon * kDeg, f.lat * kDeg});
    EXPECT_EQ(prj->Error(), GIS_PROJ_ERROR_DOMAIN) << f.code;
    EXPECT_EQ(xy.X, GIS_PROJ_INVALID) << f.code;
  }
}
