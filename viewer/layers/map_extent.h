#pragma once

#include "foundation/point.h"

// An extent that is a place on a map: not empty, every bound a finite number, and none of the
// bounds the viewer takes for unconverted coordinates (a west or south edge beyond -1e30, a west
// edge beyond 1e30, a north edge beyond 1e30).
bool IsMapExtent(const TGIS_Extent& _extent);
