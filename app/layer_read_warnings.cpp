/*
 * Finds a layer's read warnings through a runtime cast and flattens them into one string.
 */
#include "app/layer_read_warnings.h"

#include "formats/vector/read_warnings.h"
#include "viewer/layers/layer_abstract.h"

std::string LayerReadWarnings(const TGIS_LayerAbstract& layer) {
  const auto* reader = dynamic_cast<const TGIS_ReadWarnings*>(&layer);
  if (reader == nullptr) return {};
  std::string text;
  for (const std::string& warning : reader->ReadWarnings()) {
    // Tests the text, not the position, so leading empty warnings add no separator.
    if (!text.empty()) text += "; ";
    text += warning;
  }
  return text;
}
