#pragma once

// The Transverse Mercator classes now live with the other projection families; this path stays
// for the coordinate-system layer until its include follows them.
#include "geodesy/projections/transverse_mercator.h"
