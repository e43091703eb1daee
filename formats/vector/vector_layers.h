#pragma once

namespace formats {

// Registers the layer classes of the vector file readers with the registry of layer types, so
// that a path with their extension opens as their layer, and the web-feature layer for web
// addresses. Programs and tools call it once at start-up; later calls do nothing.
void RegisterVectorLayers();

}  // namespace formats
