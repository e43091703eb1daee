/*
 * Serves a JPEG picture to the pixel layer as 24-bit lines, by one of two routes. With
 * antialiasing off, each line comes straight from the decoder at its current reduction; with it
 * on, lines are copied from a bitmap that is rendered once and then resampled. SetUp has to load
 * the decoder before anything else, since the sizes come from it. SetFileScale then fixes the
 * decoder's reduction and, for the antialiased route, the bitmap's size. Both routes share the
 * decoder and its scale.
 */
#include "formats/raster/layer_jpg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "formats/raster/jpeg/jpeg_decoding_scale.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"

namespace {

// The sub-type flag of layers whose settings file is named after the picture.
constexpr uint8_t kPictureSubType = 2;
// Limits of the display ratio of an antialiased picture.
constexpr double kMinAntialiasRatio = 0.0125;
constexpr double kMaxAntialiasRatio = 2;

// A row window of `_rowBytes` bytes: a window running past the end is moved left, or cut to
// the row when the row is shorter than the window.
void FitWindow(int64_t _rowBytes, int32_t& _start, int32_t& _bytes) {
  _start = std::max(_start, 0);
  if (int64_t{_start} + _bytes <= _rowBytes) return;
  if (_start > 0) {
    // With a 300-byte row, start 290 and 30 bytes, the start becomes 270. With a 20-byte row,
    // start 5 and 30 bytes, it would become -10, so the window is cut to the whole row instead.
    _start = static_cast<int32_t>(_rowBytes - _bytes);
    if (_start < 0) {
      _start = 0;
      _bytes = static_cast<int32_t>(_rowBytes);
    }
  } else {
    _bytes = static_cast<int32_t>(_rowBytes);
  }
}

}  // namespace

TGIS_LayerJPG::TGIS_LayerJPG() : jpegDecoder(std::make_unique<TGIS_JPEGDecoder>()) {
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kPictureSubType);
}

TGIS_LayerJPG::~TGIS_LayerJPG() = default;

void TGIS_LayerJPG::SetUp() {
  // Declared outside the try so that the handler can report it; it stays 0 when the failure is not
  // a result code of Initialize.
  int32_t code = 0;
  try {
    if (Stream()) {
      Stream()->SetPosition(0);
      jpegDecoder->LoadFromStream(*Stream());
    } else {
      jpegDecoder->LoadFromFile(Path());
    }
    jpegDecoder->SetMemoryThreshold(FMemoryThreshold);
    code = jpegDecoder->Initialize(FDormantMode);
    if (code != 0) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), code);
    realBitCount = 24;
    FBitHeight = jpegDecoder->Height();
    FBitWidth = jpegDecoder->Width();
    // Rounds three bytes a pixel up to a multiple of four: width 5 gives 18 / 4 * 4 = 16 for 15
    // bytes, width 4 gives 12 exactly.
    realLineWidth = static_cast<int32_t>((int64_t{FBitWidth} + 1) * 3 / 4 * 4);
    imageSize = int64_t{realLineWidth} * FBitHeight;
    infoHeader.Width = 0;
    infoHeader.Height = 0;
    infoHeader.Planes = 1;
    infoHeader.BitCount = 24;
    infoHeader.SizeImage = 0;
    intBitCount = 24;
    intLineWidth = realLineWidth;
    ReadWorldFiles({".JGW", ".JFW", ".JPGW", ".PIW"});
    TGIS_LayerPixel::SetUp();
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), code);
  }
  if (!Path().empty() && GisFileExistsNoRaise(Path())) FAge = GisFileDateTime(Path());
  char text[96];
  std::snprintf(text, sizeof text, "JPEG File Interchange Format (JPG)\r\n%d x %d; %d bit",
                FBitWidth, FBitHeight, realBitCount);
  FFileInfo = text;
}

void TGIS_LayerJPG::Alive() { jpegDecoder->Alive(); }

void TGIS_LayerJPG::Dormant() {
  // The next antialiased read finds no bitmap and builds it again.
  scaledBmp.reset();
  jpegDecoder->Dormant();
  TGIS_LayerPixel::Dormant();
}

void TGIS_LayerJPG::SetAntialias(bool _value) {
  if (_value == FAntialias) return;
  FAntialias = _value;
  getLineFunc = nullptr;
  GetLineReader(getLineFunc);
}

void TGIS_LayerJPG::GetLineReader(T_GetLineFunc& _reader) {
  if (FAntialias)
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadScaledLine(_b, _l, _s, _n);
    };
  else
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadLine(_b, _l, _s, _n);
    };
}

// Returns the zoom reached, which need not be the one asked for: a decoder scale of 4 gives 0.25,
// while the antialiased route gives the clamped display ratio itself. A zero source width takes
// the first way, avoiding the division.
double TGIS_LayerJPG::SetFileScale(double _dwidth, double _swidth) {
  jpegDecoder->SetScale(jpeg_decoding_scale::ForDisplay(_dwidth, _swidth));
  const int32_t used = jpegDecoder->Scale();
  double zoom;
  if (FAntialias && _swidth != 0) {
    const double r = std::clamp(_dwidth / _swidth, kMinAntialiasRatio, kMaxAntialiasRatio);
    // The lower bound of 1 keeps a tiny picture from vanishing; it also leaves 0 to mean that no
    // size has been set yet, which ReadScaledLine tests.
    scaledWidth = std::max(1, static_cast<int32_t>(std::nearbyint(baseCellWidth * r)));
    scaledHeight = std::max(1, static_cast<int32_t>(std::nearbyint(baseCellHeight * r)));
    zoom = r;
  } else {
    zoom = 1.0 / used;
  }
  extZoom = zoom;
  return zoom;
}

int32_t TGIS_LayerJPG::ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                int32_t _bytes) {
  const int64_t row = int64_t{_linenr} * jpegDecoder->Scale();
  if (row < 0 || row > INT32_MAX) return 0;
  const int32_t written =
      jpegDecoder->DecodeLine(_buffer, static_cast<int32_t>(row), _start / 3, _bytes / 3);
  NoteDecoderFault();
  return written;
}

void TGIS_LayerJPG::NoteDecoderFault() {
  // Only the first fault is kept: after it, no message is built line by line.
  if (!DataFault().empty()) return;
  const T_jpegDecoder& inner = jpegDecoder->Inner();
  // The order decides which message is kept: an early end of data, for instance, hides a nonzero
  // result code.
  if (inner.DataEndedEarly()) {
    NoteDataFault("premature end of JPEG data; the rest of the picture is filled");
  } else if (const int32_t result = inner.DecodeResult(); result != 0) {
    NoteDataFault("JPEG decoding stopped on damaged data (result code " +
                  std::to_string(result) + "); the rest of the picture is filled");
  } else if (inner.EndMarkerMissing()) {
    NoteDataFault("the JPEG data ends without its end marker: the file was cut after its last "
                  "coded unit");
  } else if (inner.StrayBytesSkipped()) {
    NoteDataFault("damaged JPEG data: bytes outside any segment were skipped");
  } else if (inner.JfifVersionUnknown()) {
    NoteDataFault("damaged JPEG header: unknown JFIF version");
  } else if (inner.EntropyDataDamaged()) {
    NoteDataFault(
        "damaged JPEG data: the coded picture holds bad codes, misplaced markers or values out of "
        "range");
  }
}

int32_t TGIS_LayerJPG::ReadScaledLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                      int32_t _bytes) {
  if (scaledWidth == 0 || scaledHeight == 0) {
    if (extZoom != 1.0) return 0;
    SetFileScale(1, 1);
  }
  if (!scaledBmp || scaledBmp->Width() != scaledWidth) PrepareScaledBitmap();
  if (!scaledBmp || scaledBmp->Height() <= 0) return 0;
  // Bounded by both heights, so the copy stays inside the bitmap even if its height differs from
  // the one now wanted.
  const int32_t row = std::clamp(_linenr, 0, std::min(scaledHeight, scaledBmp->Height()) - 1);
  FitWindow(3 * int64_t{scaledWidth}, _start, _bytes);
  if (_bytes <= 0) return 0;
  std::memcpy(_buffer, scaledBmp->Row(row) + _start, static_cast<size_t>(_bytes));
  return _bytes;
}

void TGIS_LayerJPG::PrepareScaledBitmap() {
  const int32_t s = jpegDecoder->Scale();
  const auto w = static_cast<int32_t>(std::nearbyint(static_cast<double>(baseCellWidth) / s));
  const auto h = static_cast<int32_t>(std::nearbyint(static_cast<double>(baseCellHeight) / s));
  scaledBmp.reset();
  if (w <= 0 || h <= 0) return;
  TGIS_PixelBuffer rendered(w, h);
  // Rendering must read plain decoder lines: the bitmap is empty here, so an antialiased read
  // would come straight back to this method. Both ways out of the rendering switch the setting on
  // again.
  SetAntialias(false);
  try {
    RenderToBitmap(Extent(), rendered);
  } catch (...) {
    SetAntialias(true);
    throw;
  }
  SetAntialias(true);
  auto scaled = std::make_unique<TGIS_PixelBuffer>(scaledWidth, scaledHeight);
  ScaleBitmap(rendered, *scaled);
  scaledBmp = std::move(scaled);
}
