// Set-up, settings, saving, drawing and thematic rendering of the vector layer are built in their
// own files (layer_vector_setup.cpp, layer_vector_drawing.cpp, layer_vector_thematic.cpp); until
// they land, the settings hooks keep the layer base's behaviour and drawing raises.
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "vector/layer_vector.h"

namespace {
// Because this never returns, the bool and TGIS_Point methods below need no return statement. The
// method's name travels as the exception's argument, apart from the text that holds its %s.
[[noreturn]] void NotBuiltYet(const char* _what) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED) + " (not built yet: %s)", _what,
                       0);
}
}  // namespace

void TGIS_LayerVector::Paint() { NotBuiltYet("Paint"); }
void TGIS_LayerVector::DrawEditingPoints() { NotBuiltYet("DrawEditingPoints"); }
void TGIS_LayerVector::PaintLabel() { NotBuiltYet("PaintLabel"); }
void TGIS_LayerVector::PaintChart() { NotBuiltYet("PaintChart"); }
// The three Ex methods report their names without the suffix, so a search for the text of the
// message leads to "Draw", not to "DrawEx".
bool TGIS_LayerVector::DrawEx() { NotBuiltYet("Draw"); }
bool TGIS_LayerVector::DrawLabelEx() { NotBuiltYet("DrawLabel"); }
bool TGIS_LayerVector::DrawChartEx() { NotBuiltYet("DrawChart"); }
// The scope methods leave their parameters unnamed because they are not read: an empty scope
// raises just as a filled one does.
void TGIS_LayerVector::PaintScope(const std::string&, const std::string&) {
  NotBuiltYet("PaintScope");
}
bool TGIS_LayerVector::DrawScope(const std::string&, const std::string&) {
  NotBuiltYet("DrawScope");
}
void TGIS_LayerVector::PaintLabelScope(const std::string&, const std::string&) {
  NotBuiltYet("PaintLabelScope");
}
bool TGIS_LayerVector::DrawLabelScope(const std::string&, const std::string&) {
  NotBuiltYet("DrawLabelScope");
}
void TGIS_LayerVector::PaintChartScope(const std::string&, const std::string&) {
  NotBuiltYet("PaintChartScope");
}
bool TGIS_LayerVector::DrawChartScope(const std::string&, const std::string&) {
  NotBuiltYet("DrawChartScope");
}
void TGIS_LayerVector::InvalidateScope(const std::string&, const std::string&, bool) {
  NotBuiltYet("InvalidateScope");
}
// Raising also covers methods that draw nothing, such as this one and ForEach; a caller gets an
// exception, not a default point.
TGIS_Point TGIS_LayerVector::CentroidScope(const std::string&, const TGIS_Point&) {
  NotBuiltYet("CentroidScope");
}
// The exception comes before the callback could be called, so no shape is visited.
bool TGIS_LayerVector::ForEach(const TGIS_Extent&, const std::string&, TGIS_Shape*,
                               const std::string&, bool, double, const TGIS_ForEachShape&) {
  NotBuiltYet("ForEach");
}
