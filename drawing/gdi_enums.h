#pragma once

// The back-end and target enumerations (TGIS_GdiType, TGIS_Device) are shared with the rest of
// the engine; the drawing layer takes them from there so that both can be included together.
#include "foundation/shared_types.h"
