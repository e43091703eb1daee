/*
 * Builds the paths of the program's folders and, in a separate later step, makes all but the start
 * folder.
 */
#include "app/program_folders.h"

#include <filesystem>

#include "platform/shell/xdg_folders.h"

ProgramFolders LocateProgramFolders() {
  ProgramFolders folders;
  // When the current folder cannot be read, StartFolder is left empty instead of an exception
  // ending the start.
  std::error_code ignored;
  folders.StartFolder = std::filesystem::current_path(ignored).string();
  folders.ProjectFolder = platform::DocumentsFolder() + "/Corvaxan/Data";
  folders.SettingsFolder = platform::ConfigHomeFolder() + "/Corvaxan";
  folders.StateFolder = platform::StateHomeFolder() + "/Corvaxan";
  return folders;
}

void MakeProgramFolders(const ProgramFolders& folders) {
  for (const std::string& folder :
       {folders.ProjectFolder, folders.SettingsFolder, folders.StateFolder}) {
    if (!std::filesystem::is_directory(folder)) std::filesystem::create_directories(folder);
  }
}
