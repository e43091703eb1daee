/*
 * Runs a print document on a Qt paged device, either a system printer or a PDF writer. BeginDoc
 * starts the painter and wraps it in a canvas, NewPage moves the device on, and EndDoc or Abort
 * takes both down. Whether the painter is active is the one record of a document in progress.
 */
#include "platform/print/printer.h"

#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

TGIS_Printer::TGIS_Printer(std::unique_ptr<QPagedPaintDevice> _device, int _dpi,
                           std::string _path)
    : FDevice(std::move(_device)), FPath(std::move(_path)), FDpi(_dpi) {
  FDevice->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

TGIS_Printer::~TGIS_Printer() {
  // Abort does not ask whether a document is running, so without this test a finished PDF would be
  // deleted here.
  if (Printing()) Abort();
}

std::unique_ptr<TGIS_Printer> TGIS_Printer::Default() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  // Read before the pointer is moved away in the next statement.
  const int dpi = printer->resolution();
  return std::unique_ptr<TGIS_Printer>(new TGIS_Printer(std::move(printer), dpi, {}));
}

std::unique_ptr<TGIS_Printer> TGIS_Printer::ToPdf(const std::string& _path, double _width_mm,
                                                  double _height_mm, int _dpi) {
  auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(_path));
  writer->setResolution(_dpi);
  writer->setPageSize(QPageSize(QSizeF(_width_mm, _height_mm), QPageSize::Millimeter));
  return std::unique_ptr<TGIS_Printer>(new TGIS_Printer(std::move(writer), _dpi, _path));
}

int TGIS_Printer::PageWidth() const { return FDevice->width(); }
int TGIS_Printer::PageHeight() const { return FDevice->height(); }

void TGIS_Printer::BeginDoc() {
  if (Printing()) return;
  FAborted = false;
  // The title goes to the device before painting begins; a later SetTitle does not reach this
  // document.
  if (auto* pdf = dynamic_cast<QPdfWriter*>(FDevice.get())) {
    pdf->setTitle(QString::fromStdString(FTitle));
  } else if (auto* printer = dynamic_cast<QPrinter*>(FDevice.get())) {
    printer->setDocName(QString::fromStdString(FTitle));
  }
  // On failure there is no canvas and Printing() stays false, which is the caller's only sign.
  if (!FPainter.begin(FDevice.get())) return;
  FCanvas = std::make_unique<platform::gdi::Canvas>(&FPainter, QSize(PageWidth(), PageHeight()));
  FCanvas->SetFontPixelsPerInch(FDpi);
}

void TGIS_Printer::NewPage() {
  if (Printing()) FDevice->newPage();
}

void TGIS_Printer::EndDoc() {
  // The canvas draws through FPainter, so it goes first.
  FCanvas.reset();
  if (Printing()) FPainter.end();
}

void TGIS_Printer::Abort() {
  FAborted = true;
  // Comes before the painter ends, since ending it would complete the job.
  if (auto* printer = dynamic_cast<QPrinter*>(FDevice.get())) printer->abort();
  FCanvas.reset();
  if (FPainter.isActive()) FPainter.end();
  // Removed last, once the painter has let go of the file; a system printer has an empty path.
  if (!FPath.empty()) QFile::remove(QString::fromStdString(FPath));
}
