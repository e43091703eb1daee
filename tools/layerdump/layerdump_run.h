#pragma once

#include <memory>
#include <set>

#include "foundation/point.h"

class TGIS_LayerAbstract;

namespace layerdump {

// The search of a chart's window, which needs a viewer of the window's system. The plain tool
// links no viewer (and so no drawing toolkit) and has none.
struct WindowSearch {
  // Whether a viewer takes the system of this EPSG code.
  bool (*knows)(int epsg);
  // The uids of the features the layer's own search of `window` finds, the layer (not yet open)
  // put in a viewer of system `epsg`.
  std::set<int> (*find)(std::unique_ptr<TGIS_LayerAbstract> layer, int epsg,
                        const TGIS_Extent& window);
};

// The tool's whole run over its command line; a windowed run without `_search` is handed to
// "layerdump-window" beside the executable.
int Run(int argc, char** argv, const WindowSearch* _search);

}  // namespace layerdump
