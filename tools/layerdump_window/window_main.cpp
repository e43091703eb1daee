// layerdump-window: layerdump with the search of a chart's window, for which the layer is put in
// a viewer of the chart's system (the viewer links the drawing toolkit, which the plain tool
// never loads). layerdump starts it for --cs and --window.
#include <memory>
#include <set>

#include "crs/coordinate_system.h"
#include "tools/layerdump/layer_dump.h"
#include "tools/layerdump/layerdump_run.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace {

bool knows(int _epsg) {
  TGIS_Viewer probe;
  probe.SetCSByEPSG(_epsg);
  return probe.CS() && probe.CS()->EPSG() == _epsg;
}

std::set<int> find(std::unique_ptr<TGIS_LayerAbstract> _layer, int _epsg,
                   const TGIS_Extent& _window) {
  TGIS_Viewer viewer;
  viewer.SetCSByEPSG(_epsg);
  auto* added = dynamic_cast<TGIS_LayerVector*>(viewer.Add(std::move(_layer)));
  return layerdump::FindInWindow(*added, _window);
}

}  // namespace

int main(int argc, char** argv) {
  static constexpr layerdump::WindowSearch kSearch{knows, find};
  return layerdump::Run(argc, argv, &kSearch);
}
