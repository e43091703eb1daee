#pragma once

// The rows the projection registry is filled from, in registration order.

#include <memory>
#include <span>
#include <string_view>

#include "geodesy/projection.h"

namespace geodesy {

struct ProjectionRow {
  const char* name;
  int code;
  std::unique_ptr<TGIS_CSProjAbstract> (*create)(int _epsg, std::string_view _wkt);
  // 0 for a master row; otherwise the code of the row it is an alternative of (listed earlier).
  int master;
};

std::span<const ProjectionRow> ProjectionRows();

}  // namespace geodesy
