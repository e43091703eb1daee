// Rows taken from the EPSG dataset (codes, names in registry form, parameters and areas of use).

#include "registry/projected/epsg_projected_core_rows.h"

namespace registry {
namespace {

// clang-format off
constexpr EpsgProjectedRow kRows[] = {
    {3785, "Popular_Visualisation_CRS_Mercator", 4055, 9001, 9841,
     {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 3544},
    {23031, "ED50_UTM_zone_31N", 4230, 9001, 9807,
     {3, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 1634},
    {32631, "WGS_84_UTM_zone_31N", 4326, 9001, 9807,
     {3, 0, 500000, 0, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 2060},
};
// clang-format on

}  // namespace

const std::span<const EpsgProjectedRow> kEpsgProjectedCoreRows{kRows};

}  // namespace registry
