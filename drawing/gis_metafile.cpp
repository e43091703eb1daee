#include "drawing/gis_metafile.h"

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"

using platform::gdi::RecordedPicture;

TGIS_Metafile::TGIS_Metafile() : FMetafile(std::make_unique<RecordedPicture>()) {}

// The canvas goes first: closing it completes the recording held by the metafile.
TGIS_Metafile::~TGIS_Metafile() {
  FCanvas.reset();
  FMetafile.reset();
}

void TGIS_Metafile::SetWidth(int _value) {
  PostCanvas();
  FWidth = _value;
}

void TGIS_Metafile::SetHeight(int _value) {
  PostCanvas();
  FHeight = _value;
}

void TGIS_Metafile::CreateCanvas(HDC) {
  if (!FMetafile || FCanvas) return;
  FMetafile->SetMMSize(RecordedPicture::HundredthsMmOf(FWidth),
                       RecordedPicture::HundredthsMmOf(FHeight));
  FMetafile->Clear();
  FCanvas = std::make_unique<TCanvas>(FMetafile->Picture(), QSize(FWidth, FHeight));
}

void TGIS_Metafile::PostCanvas() { FCanvas.reset(); }

void TGIS_Metafile::Assign(TGIS_Metafile* _source) {
  if (_source == this) return;
  if (_source && _source->FMetafile) {
    _source->PostCanvas();
    PostCanvas();
    FPath = _source->FPath;
    FWidth = _source->FWidth;
    FHeight = _source->FHeight;
    if (!FMetafile) FMetafile = std::make_unique<RecordedPicture>();
    FMetafile->Assign(*_source->FMetafile);
    return;
  }
  PostCanvas();
  FPath.clear();
  FMetafile.reset();
}

void TGIS_Metafile::LoadFromFile(const std::string& _path) {
  if (!FMetafile) return;
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), GisAbsolutePath("", _path), 0);
}

int GisMetafileWidthPx(const TGIS_Metafile& _metafile) {
  return _metafile.Metafile() ? RecordedPicture::PixelsOf(_metafile.Metafile()->MMWidth()) : 0;
}

int GisMetafileHeightPx(const TGIS_Metafile& _metafile) {
  return _metafile.Metafile() ? RecordedPicture::PixelsOf(_metafile.Metafile()->MMHeight()) : 0;
}
