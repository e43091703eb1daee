#pragma once

// A point inside the area of use of each EPSG projected system: longitude from Greenwich and
// latitude, in degrees.

struct EpsgTestPoint {
  int epsg;
  double lon;
  double lat;
};

// nullptr for a code the list does not know.
const EpsgTestPoint* FindEpsgTestPoint(int _epsg);
