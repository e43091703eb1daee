#pragma once

// The program's own keys in a project file: the calculator's systems and last input, the chart's
// scale and centre in the main section, and the target points in the section "POINTS". They go
// through the engine's UTF-8 ini class, the one that writes the engine's part of the file, so
// names in any script survive. Numbers are written with "." and read with "." or ",".

#include <string>
#include <vector>

#include "app/target_point.h"
#include "foundation/point.h"

class TGIS_IniFile;

// The extension that marks a project file; any other path names no project.
inline constexpr const char* kProjectExtension = ".QZRGP";

// The engine's main section, which every project holds and where the program's keys go too
// (section names are compared without regard to case).
inline constexpr const char* kProjectMainSection = "HALVORIX";

// True when the path's extension, letter case ignored, is the project extension.
bool IsProjectPath(const std::string& path);

// The main-section state; the initial values are those of a project that holds none of the
// keys.
struct ProjectKeys {
  int GeogEPSG = 4230;
  int ProjEPSG = 23031;
  // Written as the chart's own system, the same the engine's key beside it names; a project
  // opens its chart in the engine's, which older files could contradict here.
  int ChartEPSG = 4230;
  // Written by some writers, never read back from a project (the settings file holds them).
  int DegFormat = 0;
  int DistFormat = 1;
  int NumPrecision = 2;
  double ChartScale = 0.1;
  double InputLat = 52.5;
  double InputLon = 1.6;
  double InputHt = 0;
  double InputEast = 425000;
  double InputNorth = 6524000;
  TGIS_Point ChartCentre{425000, 6524000};
};

// Which handler writes: each writes its own set of main-section keys, then the points.
enum class ProjectKeyWriter { Closing, NewProject, SaveProject };

// Writes the writer's keys and "Number of Points" with seven keys per point (numbered from 1).
// Keys of points beyond the present number stay as they are.
void WriteProjectKeys(TGIS_IniFile& ini, ProjectKeyWriter writer, const ProjectKeys& keys,
                      const std::vector<tPointObj>& points);

// The keys read back; missing or unreadable values give the defaults. At most kMaxPoints points
// are read, however many the file claims.
inline constexpr int kMaxPoints = 100000;
ProjectKeys ReadProjectKeys(TGIS_IniFile& ini, std::vector<tPointObj>& points);
