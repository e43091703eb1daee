#pragma once

#include <string>

#include "formats/vector/wfs/wfs_capabilities.h"
#include "vector/layer_vector.h"

// A vector layer holding the features of a web-feature service: the path is the service's
// address. Opening reads the service's capabilities (its first feature type, that type's
// bounds and the address serving features), asks for all features of that type once (version
// 1.1.0 in EPSG:4326 longitude first, or version 1.0.0 in the type's own system when the service
// speaks only that) and keeps them in memory, each property that holds plain text as a text
// field.
class TGIS_LayerWFS : public TGIS_LayerVector {
 public:
  TGIS_LayerWFS();

  // True when the address's query names the service ("SERVICE=WFS") or the address answers with
  // a web-feature capabilities document.
  bool PreRecognize(const std::string& _path, std::string& _new_path) override;
  void SetUp() override;

  const formats::WfsCapabilities& Capabilities() const { return FCapabilities; }

 private:
  void readFeatures(const std::string& _document);

  formats::WfsCapabilities FCapabilities;
};
