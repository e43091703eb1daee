// The viewer on a printer page: the part of printing that needs the system's printers, in a
// library of its own so that what only draws or exports does not load the printing support.
#include <QCoreApplication>
#include <QFileInfo>
#include <memory>
#include <utility>

#include "drawing/gdi_factory.h"
#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "drawing/gis_pen.h"
#include "foundation/color_non_zero.h"
#include "foundation/exception.h"
#include "platform/print/printer.h"
#include "viewer/viewer.h"

namespace {

// The page number a finished print leaves on the printer.
constexpr int kLastPage = 9999;

}  // namespace

// Prints on the default printer, which is owned here and freed once the print returns or throws.
// Having no printer is an error, while the overload below quietly ignores a nil one.
void TGIS_Viewer::Print() {
  std::unique_ptr<TGIS_Printer> printer = TGIS_Printer::Default();
  if (!printer) throw EGIS_Exception("No printer is installed to print on", "", 0);
  Print(printer.get());
}

// Title Map with subtitle North gives "Map [North]"; a subtitle alone gives " [North]" with its
// leading blank. Only when both are empty do the application's name and then its file name stand
// in.
std::string TGIS_Viewer::PrintDocumentTitle() const {
  std::string title = FPrintTitle;
  if (!FPrintSubtitle.empty()) title += " [" + FPrintSubtitle + "]";
  if (!title.empty()) return title;
  title = QCoreApplication::applicationName().toStdString();
  if (!title.empty()) return title;
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

// Saves the viewer's drawing state, runs the job and puts the state back on success and on failure
// alike. A call made while a paint is under way does nothing, since both would use the same device
// fields.
void TGIS_Viewer::Print(TGIS_Printer* _printer) {
  if (FInPaint >= 1 || _printer == nullptr) return;
  const TGIS_GdiType gdiType = FGdiType;
  FGdiType = gisGDI32;
  // The back ends are installed with the devices; the page's device comes from the same factory.
  EnsureDevices();
  FDevicePrinter = _printer;
  const PaintState state = SavePaintState();
  const bool forceBitmap = FPrinterModeForceBitmap;
  // pdfPrint stays set if it already was; the exchange hands back the earlier value for restore.
  const bool documentPrint = std::exchange(pdfPrint, pdfPrint || _printer->IsVirtual());
  std::unique_ptr<TGIS_GDI> page;
  bool begun = false;
  const auto restore = [&] {
    // The page's drawing context goes before EndDoc, as it draws on the canvas of the document
    // being closed. An aborted job gets no EndDoc.
    page.reset();
    if (begun && !_printer->Aborted()) _printer->EndDoc();
    FPrinterModeForceBitmap = forceBitmap;
    pdfPrint = documentPrint;
    RestorePaintState(state);
  };
  // Runs after restore, so the handler finds the viewer's own state back while FDevicePrinter
  // still names the printer.
  const auto finish = [&] {
    if (OnAfterPrint) OnAfterPrint(this, _printer);
    FDevicePrinter = nullptr;
    FGdiType = gdiType;
  };
  try {
    if (OnBeforePrint) OnBeforePrint(this, _printer);
    _printer->SetTitle(PrintDocumentTitle());
    // Read after OnBeforePrint, which may have chosen it, and written back once BeginDoc has run.
    const int pageNumber = _printer->PageNumber();
    printSize = {_printer->PageWidth(), _printer->PageHeight()};
    // An empty extent starts no document, yet both events still fire.
    if (!GisIsEmptyExtent(FExtent)) {
      const TGIS_Extent extent = GisExtentIntersection(FExtent, VisibleExtent());
      FPrinterModeForceBitmap = FPrinterModeForceBitmap || _printer->PrefersBitmap();
      _printer->BeginDoc();
      begun = true;
      _printer->SetPageNumber(pageNumber);
      if (_printer->Printing()) {
        page = GisCreateGDI(FGdiType, _printer->Canvas());
        if (page) {
          FDCCanvas = page.get();
          FDevice = gisDeviceDC;
          page->Brush()->SetColor(clWhite);
          page->Brush()->SetStyle(bsSolid);
          page->Pen()->SetColor(GisColorNonZero(clBlack));
          page->Pen()->SetWidth(1);
          page->Pen()->SetStyle(psSolid);
          if (OnPrintPage) {
            // A handler that leaves this untouched ends the job after one page.
            bool last = true;
            if (_printer->IsVirtual()) {
              OnPrintPage(this, _printer, last);
              if (last) _printer->SetPageNumber(kLastPage);
            } else {
              for (;;) {
                last = true;
                OnPrintPage(this, _printer, last);
                if (last || _printer->Aborted()) break;
                _printer->NewPage();
              }
            }
          } else {
            PrintStandardPage(*_printer, extent);
          }
        }
      }
    }
  } catch (...) {
    restore();
    finish();
    throw;
  }
  restore();
  finish();
}

// Stacks title, subtitle, map and footer. On a page 3000 high with bands of 55, 33 and 22 pixels
// the map gets rows 88 to 2978; an empty text has no band and leaves its room to the map.
void TGIS_Viewer::PrintStandardPage(TGIS_Printer& _printer, const TGIS_Extent& _extent) {
  TGIS_GDI& page = *FDCCanvas;
  const int w = _printer.PageWidth();
  const int h = _printer.PageHeight();
  const int savedAlign = page.SetTextAlign(0);
  // The band height of a text in its font: a tenth more than the text is tall.
  const auto bandOf = [&](const std::string& _text, const TFont& _font) {
    if (_text.empty()) return 0;
    page.Font()->Assign(_font);
    // Whole-number arithmetic: 50 pixels give 55, 14 give 15.
    return page.TextHeight(_text) * 110 / 100;
  };
  const auto centred = [&](const std::string& _text, const TFont& _font, const TRect& _band) {
    if (_text.empty()) return;
    page.Font()->Assign(_font);
    const TSize size = page.GetTextExtent(_text);
    page.TextOut(_band.Left + (_band.Right - _band.Left - size.cx) / 2,
                 _band.Top + (_band.Bottom - _band.Top - size.cy) / 2, _text);
  };
  const int t = bandOf(FPrintTitle, FPrintTitleFont);
  const int s = bandOf(FPrintSubtitle, FPrintSubtitleFont);
  const int f = bandOf(FPrintFooter, FPrintFooterFont);
  centred(FPrintTitle, FPrintTitleFont, TRect{0, 0, w, t});
  centred(FPrintSubtitle, FPrintSubtitleFont, TRect{0, t, w, t + s});
  centred(FPrintFooter, FPrintFooterFont, TRect{0, h - f, w, h});
  page.SetTextAlign(savedAlign);
  // Nothing here uses the scale that comes back.
  double scale = 0;
  PrintRect(&page, TRect{0, t + s, w, h - f}, _extent, scale);
  _printer.SetPageNumber(kLastPage);
}

void TGIS_Viewer::PrintRect(TGIS_Printer* _printer, const TRect& _rect, const TGIS_Extent& _extent,
                            double& _scale) {
  if (_printer == nullptr || _printer->Canvas() == nullptr) return;
  PrintDC(&_printer->Canvas()->Handle(), _printer->Canvas()->FontPixelsPerInch(), _rect, _extent,
          _scale);
}
