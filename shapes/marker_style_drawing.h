#pragma once

#include <optional>

#include "drawing/gis_gdi.h"
#include "shapes/line_symbol_drawing.h"
#include "shapes/marker_drawing.h"

class TGIS_ParamsMarker;
class TGIS_Shape;
class TGIS_Viewer;

namespace shapes {

// Draws a shape's markers with its marker style: the symbol, or the pen, brush and built-in
// style, set up once for all the shape's points, with the selection mark when it is selected.
class MarkerStyleDrawing {
 public:
  MarkerStyleDrawing(const TGIS_Shape& _shape, TGIS_Viewer& _viewer, TGIS_GDI& _canvas,
                     const TGIS_ParamsMarker& _marker);
  ~MarkerStyleDrawing();
  MarkerStyleDrawing(const MarkerStyleDrawing&) = delete;
  MarkerStyleDrawing& operator=(const MarkerStyleDrawing&) = delete;

  void At(TPoint _at);

 private:
  TGIS_GDI& canvas;
  const TGIS_ParamsMarker& marker;
  ViewerSymbolContext symbolContext;
  int sizePixels = 0;
  std::optional<MarkerSelection> selection;
};

}  // namespace shapes
