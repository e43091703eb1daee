// Project files come from users and downloads: whatever bytes they hold, opening them as a
// project, rebuilding the text from the viewer and writing the hierarchy must end in a viewer
// state or EGIS_Exception.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/exception.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"
#include "viewer/viewer.h"

namespace {

std::string ScratchFile() {
  return "/tmp/corvaxa-project-fuzz-" + std::to_string(::getpid()) + ".qzrgp";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFile();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  try {
    TGIS_Viewer viewer;
    // Not strict: entries naming files that are not there are skipped.
    viewer.Open(path, false);
    if (TGIS_IniProject* project = viewer.Project()) {
      for (int32_t i = 1; i <= project->PrjLayersCount(); ++i) {
        (void)project->getPrjLayerName(i);
        (void)project->getPrjLayerConfig(i);
      }
      project->BuildProject(viewer);
    }
    (void)viewer.Hierarchy().GetHierarchy();
    (void)viewer.Hierarchy().GetGroups();
  } catch (const EGIS_Exception&) {
  }
  std::remove(path.c_str());
  return 0;
}
