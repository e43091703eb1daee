#pragma once

// One target point of the user's list, kept in WGS 84 with the system it was taken in.

#include <cstdint>
#include <string>

struct tPointObj {
  std::string PtName;
  // Friendly name of the target system in which the point was taken.
  std::string PtCS;
  double PtLat84 = 0;
  double PtLon84 = 0;
  double PtHt84 = 0;
  int32_t PtEPSG = 0;
  // Drawn on the chart.
  bool PtLive = false;
};

// The point-list row of a point: "name (system)".
inline std::string PointItemText(const tPointObj& point) {
  return point.PtName + " (" + point.PtCS + ")";
}
