/*
 * Loads and stores the program's settings as keys in two ini sections. On reading, a number
 * outside its range falls back by itself, while an exception discards everything read so far.
 * Writing does no range check and lets exceptions through to the caller.
 */
#include "app/program_settings.h"

#include <exception>

#include "platform/inifile/ini_file.h"

namespace {

constexpr const char* kParasSection = "GIS Paras";
constexpr const char* kOptionsSection = "HALVORIX";

// The stored value when it lies within lo..hi, else the default.
int InRange(int value, int lo, int hi, int fallback) {
  // A value outside the range is replaced, not clamped: 7 decimals give the default 2, not the
  // maximum 4.
  return value >= lo && value <= hi ? value : fallback;
}

}  // namespace

ProgramSettings ReadProgramSettings(const std::string& path) {
  ProgramSettings settings;
  try {
    const platform::IniFile ini(path);
    const ProgramSettings defaults;
    settings.ProjectPath = ini.ReadString(kParasSection, "GIS Project", defaults.ProjectPath);
    settings.ShipTrackingAddress =
        ini.ReadString(kParasSection, "Ship Tracking Address", defaults.ShipTrackingAddress);
    settings.DegFormat =
        InRange(ini.ReadInteger(kOptionsSection, "Degree Format", 0), 0, 2, defaults.DegFormat);
    settings.DistFormat =
        InRange(ini.ReadInteger(kOptionsSection, "Distance Format", 1), 0, 3, defaults.DistFormat);
    settings.NumPrecision = InRange(ini.ReadInteger(kOptionsSection, "Numeric Precision", 2), 0,
                                    kMaxNumPrecision, defaults.NumPrecision);
    // The mask keeps the three colour bytes, so a stored -1 becomes 0xFFFFFF, white.
    settings.BackColour = static_cast<std::uint32_t>(
                              ini.ReadInteger(kOptionsSection, "Background Colour", 0xFFFFFF)) &
                          0xFFFFFF;
  } catch (const std::exception&) {
    // A fresh object, so that no half-read mixture of stored and default values gets out.
    return ProgramSettings();
  }
  return settings;
}

void WriteProgramSettings(const std::string& path, const ProgramSettings& settings) {
  platform::IniFile ini(path);
  ini.WriteString(kParasSection, "GIS Project", settings.ProjectPath);
  ini.WriteString(kParasSection, "Ship Tracking Address", settings.ShipTrackingAddress);
  ini.WriteInteger(kOptionsSection, "Degree Format", settings.DegFormat);
  ini.WriteInteger(kOptionsSection, "Distance Format", settings.DistFormat);
  ini.WriteInteger(kOptionsSection, "Numeric Precision", settings.NumPrecision);
  ini.WriteInteger(kOptionsSection, "Background Colour",
                   static_cast<std::int32_t>(settings.BackColour));
}
