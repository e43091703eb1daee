#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <memory>
#include <string>

#include "platform/gdi/canvas.h"

// A printer as the map's printing sees it: a document of pages drawn through a canvas at the
// printer's resolution. It prints to one of the system's printers (through CUPS, as Qt offers
// them) or into a PDF file. Pixels are the printer's dots; the page has no margins of its own.
class TGIS_Printer {
 public:
  // The system's default printer; nullptr when no printer is installed.
  static std::unique_ptr<TGIS_Printer> Default();
  // A PDF file of pages `_width_mm` x `_height_mm` drawn at `_dpi` dots per inch.
  static std::unique_ptr<TGIS_Printer> ToPdf(const std::string& _path, double _width_mm,
                                             double _height_mm, int _dpi);
  ~TGIS_Printer();
  TGIS_Printer(const TGIS_Printer&) = delete;
  TGIS_Printer& operator=(const TGIS_Printer&) = delete;

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& _value) { FTitle = _value; }
  // The page in dots.
  int PageWidth() const;
  int PageHeight() const;
  int PixelsPerInch() const { return FDpi; }
  int PageNumber() const { return FPageNumber; }
  void SetPageNumber(int _value) { FPageNumber = _value; }
  // A printer that makes a file rather than paper prints its document as one page call.
  bool IsVirtual() const { return !FPath.empty(); }
  // Whether the printer asks for the map as one bitmap rather than as drawing calls.
  bool PrefersBitmap() const { return false; }

  // Starts the document; Canvas is the first page's until EndDoc.
  void BeginDoc();
  void NewPage();
  // Ends the document and gives it to the printer or the file.
  void EndDoc();
  // Drops the document: nothing is printed.
  void Abort();
  bool Aborted() const { return FAborted; }
  bool Printing() const { return FPainter.isActive(); }
  // The canvas of the page being printed; nullptr outside BeginDoc .. EndDoc.
  platform::gdi::Canvas* Canvas() const { return FCanvas.get(); }

 private:
  TGIS_Printer(std::unique_ptr<QPagedPaintDevice> _device, int _dpi, std::string _path);

  std::unique_ptr<QPagedPaintDevice> FDevice;
  QPainter FPainter;
  std::unique_ptr<platform::gdi::Canvas> FCanvas;
  // The file a PDF printer writes, removed again when the document is dropped.
  std::string FPath;
  std::string FTitle;
  int FDpi;
  int FPageNumber = 1;
  bool FAborted = false;
};
