#pragma once

#include <string>

#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/wms_capabilities.h"

// A layer showing the maps of a web-map service (version 1.1.1 requests, longitude/latitude on
// WGS 84): the path is the service's address. Opening reads the service's capabilities (its
// first named layer, that layer's bounds, the address serving maps and a picture format); each
// paint asks the service for the part of the map in view at the window's pixel size and draws
// the picture it answers. The picture is not warped: in a viewer of another system it is drawn
// over the rectangle its corners project to.
class TGIS_LayerWMS : public TGIS_LayerAbstract {
 public:
  TGIS_LayerWMS();

  // True when the address answers with a capabilities document naming a layer.
  bool PreRecognize(const std::string& _path, std::string& _new_path) override;
  void SetUp() override;

  void Paint() override;
  // True when a picture was drawn.
  bool Draw() override;
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}

  const viewer::WmsCapabilities& Capabilities() const { return FCapabilities; }

 private:
  viewer::WmsCapabilities FCapabilities;
};
