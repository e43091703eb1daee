#pragma once

// Value records for positions and bounding rectangles. In geographic systems X is the
// longitude and Y the latitude.

struct TGIS_Point {
  double X = 0;
  double Y = 0;
};

struct TGIS_Point3D {
  double X = 0;
  double Y = 0;
  double Z = 0;
  double M = 0;
};

struct TGIS_Extent {
  double XMin = 0;
  double YMin = 0;
  double XMax = 0;
  double YMax = 0;
};

// All minima first, then all maxima, each group in the order X, Y, Z, M.
struct TGIS_Extent3D {
  double XMin = 0;
  double YMin = 0;
  double ZMin = 0;
  double MMin = 0;
  double XMax = 0;
  double YMax = 0;
  double ZMax = 0;
  double MMax = 0;
};
