/*
 * Gives tests a layer whose picture is known in advance: Paint fills the projected extent on the
 * viewer's canvas and raises a public counter, while the other drawing, search and saving calls do
 * nothing.
 */
#pragma once

#include <cstdint>
#include <string>

#include "drawing/gis_brush.h"
#include "drawing/gis_gdi.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

// A layer that fills its extent with one colour (blue unless said) and counts its paints.
class FilledLayer : public TGIS_LayerAbstract {
 public:
  FilledLayer(const std::string& _name, TGIS_Extent _extent, uint32_t _color = 0x0000FF)
      : color(_color) {
    FName = _name;
    SetExtent(_extent);
  }
  void Paint() override {
    ++paints;
    TGIS_GDI* device = Viewer()->Canvas();
    // The brush belongs to the canvas, so style and colour are set at each paint.
    device->Brush()->SetStyle(bsSolid);
    device->Brush()->SetColor(color);
    device->FillRect(Viewer()->MapToScreenRect(ProjectedExtent()));
  }
  bool Draw() override { return false; }
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}
  void SaveData() override {}
  TGIS_Shape* LocateEx(const TGIS_Point&, double, int64_t, double&, int32_t&, TGIS_Point&,
                       bool) override {
    // Null means no shape was found; the output arguments stay untouched.
    return nullptr;
  }

  int paints = 0;

 private:
  uint32_t color;
};
