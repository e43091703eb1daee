#pragma once

// The folders the program reads and writes, found once at start.

#include <string>

struct ProgramFolders {
  // The current folder at start.
  std::string StartFolder;
  // Documents + "/Corvaxan/Data": where the project dialogs open.
  std::string ProjectFolder;
  // The user's configuration folder + "/Corvaxan": the settings file.
  std::string SettingsFolder;
  // The user's state folder + "/Corvaxan": the windows' places and sizes.
  std::string StateFolder;
};

// The file name of both the settings file and the window-state file.
inline constexpr const char* kSettingsFileName = "Corvaxa.INI";

ProgramFolders LocateProgramFolders();

// Makes each folder that is missing ("Corvaxan" before its "Data"); raises
// std::filesystem::filesystem_error when one cannot be made.
void MakeProgramFolders(const ProgramFolders& folders);
