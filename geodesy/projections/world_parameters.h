#pragma once

#include "geodesy/projection_parameters.h"

// What a whole-world projection takes: its central meridian and its false origin.
inline constexpr TGIS_CSProjParameterSet kWorldParameters{gppCentralMeridian, gppFalseEasting,
                                                          gppFalseNorthing};
