#pragma once

#include "viewer/layers/layer_abstract.h"

// An empty layer that stands for a legend group and keeps only its keys and styling sections in
// the project's group sections. Neither persistent nor exportable; it draws nothing.
class TGIS_LayerGroup : public TGIS_LayerAbstract {
 public:
  TGIS_LayerGroup();

  void Paint() override {}
  bool Draw() override { return false; }
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}

  // Both act only when the layer's viewer has a project file.
  void ReadConfig() override;
  void WriteConfig() override;
};
