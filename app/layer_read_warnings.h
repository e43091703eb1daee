#pragma once

// What a layer read only in part says of its file (CAD drawings keep what they can of a damaged
// file): shown beside the layer's errors, as a warning, while the layer is still drawn.

#include <string>

class TGIS_LayerAbstract;

// The layer's read warnings joined by "; ", empty for a layer read whole or of a kind that
// keeps none.
std::string LayerReadWarnings(const TGIS_LayerAbstract& layer);
