#pragma once

// The measuring mode of crsconv:
//
//   crsconv --distance SYSTEM [-f FORMAT]   reads "x1 y1 x2 y2" lines (degrees for a geographic
//                                            system, its unit otherwise) and prints "DISTANCE
//                                            AZIMUTH": the distance on the system's ellipsoid in
//                                            metres that the chart's measuring tool shows, and
//                                            the geodesic's initial azimuth in degrees clockwise
//                                            from north; "* *" when it cannot answer

#include <iosfwd>
#include <string>
#include <vector>

namespace crsconv {

std::string MeasureUsage();

bool IsMeasureCommand(const std::vector<std::string>& _args);

int RunMeasureCommand(const std::vector<std::string>& _args, std::istream& _in,
                      std::ostream& _out, std::ostream& _err);

}  // namespace crsconv
