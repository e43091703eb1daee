#pragma once

// The program's own settings, kept in the settings file between runs.

#include <cstdint>
#include <string>

// Stands for "no project" in the project key.
inline constexpr const char* kNoProject = "ZIRE";

// The most decimals of eastings, northings and heights.
inline constexpr int kMaxNumPrecision = 4;

struct ProgramSettings {
  std::string ProjectPath = kNoProject;
  int DegFormat = 0;                    // 0..2, see degree_notation.h
  int DistFormat = 1;                   // 0 metres, 1 kilometres, 2 statute miles, 3 nautical miles
  int NumPrecision = 2;                 // decimals of eastings, northings and heights, 0..4
  std::uint32_t BackColour = 0xFFFFFF;  // red + green * 256 + blue * 65536
  // The ship-tracking service the chart centre is shown in (an https address).
  std::string ShipTrackingAddress = "https://ship-tracking.example";
};

// The settings in the file; the defaults for a missing or unreadable file and for each missing,
// unreadable or out-of-range value.
ProgramSettings ReadProgramSettings(const std::string& path);

// Writes every setting; raises std::runtime_error when the file cannot be written.
void WriteProgramSettings(const std::string& path, const ProgramSettings& settings);
