// Operations of the antialiased device that are not built yet: each leaves the target and its
// arguments untouched and answers "nothing" (false, 0, no bitmap).
#include "drawing/gdiplus_device.h"

// Answers the selection calls and StretchDIBits without doing any work, so a caller can run its
// whole selection sequence and simply end up with no selection. The bodies read no member and no
// argument, so the calls keep no state between them and may come in any order. Code that goes on
// to use a result has to accept a null bitmap from BitmapSelection and false from DrawSelection
// and DrawSelectionEx. The 0 from StretchDIBits reads as no scan lines copied.
TBitmap* TGIS_GDIPlus::BitmapSelection() { return nullptr; }
void TGIS_GDIPlus::SetSelectionPen(int, TPenStyle) {}
void TGIS_GDIPlus::InitSelection(TColor, TBitmap*, bool, TGIS_Device) {}
void TGIS_GDIPlus::FinishSelection() {}
void TGIS_GDIPlus::SelectionPolygonOutlinePathToRegion(int, bool, int, int) {}
void TGIS_GDIPlus::SelectionPointPathToRegion(bool) {}
void TGIS_GDIPlus::DrawSelectionRectangle(const TRect&, TColor, bool) {}
void TGIS_GDIPlus::DrawSelectionPolylineEx(std::span<const TPoint>, int, int, int) {}
void TGIS_GDIPlus::DrawSelectionPolylineEx(std::span<const TPoint>, int, int, int, bool) {}
void TGIS_GDIPlus::DrawSelectionPolygonEx(std::span<const TPoint>, int, int, int, bool) {}
void TGIS_GDIPlus::CreateSelectionRegion() {}
void TGIS_GDIPlus::DrawSelectionRegion(const TRect&) {}
void TGIS_GDIPlus::DeleteSelectionRegion(const TRect&) {}
void TGIS_GDIPlus::SelectPolygonWithRegions(std::span<const TPoint>, int, int, int) {}
bool TGIS_GDIPlus::DrawSelection() { return false; }
bool TGIS_GDIPlus::DrawSelectionEx() { return false; }
void TGIS_GDIPlus::FillSelection(TColor) {}
void TGIS_GDIPlus::FillSelection(TBitmap*, const TRect&, bool) {}
void TGIS_GDIPlus::ResetSelection() {}
void TGIS_GDIPlus::BuildSelectionRegion(bool) {}
void TGIS_GDIPlus::BuildSelectionRegion(bool, bool) {}
int TGIS_GDIPlus::StretchDIBits(int, int, int, int, int, int, int, int, const void*, tagBITMAPINFO&,
                                std::uint32_t, std::uint32_t) {
  return 0;
}
