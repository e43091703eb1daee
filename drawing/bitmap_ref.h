#pragma once

#include <variant>

#include "drawing/vcl_types.h"

class TGIS_GdipBitmap;

// A bitmap a device hands out for direct pixel work: the platform bitmap it draws on, its own
// GDI+ bitmap, or none.
using TGIS_BitmapRef = std::variant<std::monostate, TBitmap*, TGIS_GdipBitmap*>;
