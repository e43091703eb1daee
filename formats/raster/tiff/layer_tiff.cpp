// Opening a TIFF file: its header, the chain of directories, and whether they are the pages of
// a document or the levels of an overview pyramid; moving between pages and levels.

#include "formats/raster/tiff/layer_tiff.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

#include "formats/raster/jpeg/jpeg_decoding_scale.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/paths.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

// The chain of directories is cut after this many.
constexpr int32_t kMaxDirectories = 100;
// A level of a pyramid must shrink by more than this against the one above.
constexpr double kPyramidStep = 0.8;
// The sub-type flag of layers whose settings file is named after the picture.
constexpr uint8_t kTiffSubType = 2;

[[noreturn]] void Unsupported(const std::string& _path) {
  throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, _path, 0);
}

}  // namespace

TGIS_LayerTIFF::TGIS_LayerTIFF() {
  wordDivider = 1.0;
  jpegZoom = 1;
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kTiffSubType);
}

TGIS_LayerTIFF::~TGIS_LayerTIFF() {
  fileDecoder.clear();
}

void TGIS_LayerTIFF::OpenFile() {
  if (fileStream) return;
  if (Stream()) {
    fileStream = Stream();
    return;
  }
  ownedFileStream = std::make_unique<TGIS_FileStream>(Path(), fmOpenRead | fmShareDenyNone);
  fileStream = ownedFileStream.get();
}

void TGIS_LayerTIFF::Alive() {
  OpenFile();
  if (isValid && isCompressed && !inSetUp) PrepareDecoders();
}

void TGIS_LayerTIFF::Dormant() {
  fileDecoder.clear();
  decodersPage = 0;
  TGIS_LayerPixel::Dormant();
}

void TGIS_LayerTIFF::SetUp() {
  OpenFile();
  try {
    uint8_t header[16] = {};
    const int64_t size = FileSize();
    if (size < 8) Unsupported(Path());
    ReadAt(0, header, std::min<int64_t>(size, 16));
    headerEndian = static_cast<uint16_t>(header[0] | header[1] << 8);
    if (headerEndian == 0x4949)
      bigEndian = false;
    else if (headerEndian == 0x4D4D)
      bigEndian = true;
    else
      Unsupported(Path());
    headerConfirm = ReadU16At(2);
    if (headerConfirm != 42 && headerConfirm != 43) Unsupported(Path());
    isBigTIFF = headerConfirm == 43;
    if (isBigTIFF) {
      if (size < 16) Unsupported(Path());
      headerBigTIFFOffsetsSize = ReadU16At(4);
      headerBigTIFFConstant = ReadU16At(6);
      headerFirstIFD64 = static_cast<int64_t>(ReadU64At(8));
    } else {
      headerFirstIFD = ReadU32At(4);
      headerFirstIFD64 = headerFirstIFD;
    }
    FIsGridImage = false;
    likeGrid = false;
    signed16Bits = false;
    is64BitsGrid = false;
    hasTiePoint = false;
    FBandsCount = 3;

    FPagesCount = subViewsCount = ScanDirectories();
    actualZoom = 1;
    FCurrentPage = 1;
    validPagesTable.assign(static_cast<size_t>(FPagesCount), true);
    ReadPage(1);
    // A first page that cannot be shown is refused rather than opened empty.
    if (!isValid) Unsupported(Path());

    inSetUp = true;
    if (FPagesCount > 1) {
      if (PreparePageScales()) {
        FPagesCount = 1;
      } else {
        const auto masks = std::count(validPagesTable.begin() + 1, validPagesTable.end(), false);
        FPagesCount -= static_cast<int32_t>(masks);
        subViewsCount = 1;
        inSetUp = false;
        SetCurrentPage(1);
      }
    }
    inSetUp = false;
  } catch (const std::exception&) {
    inSetUp = false;
    Dormant();
    throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
  }
  pagesReady = true;
  PrepareBands();
  if (!Path().empty() && GisFileExistsNoRaise(Path())) FAge = GisFileDateTime(Path());
}

int32_t TGIS_LayerTIFF::ScanDirectories() {
  associatesIFDOffset64.clear();
  std::set<int64_t> seen;
  int64_t offset = headerFirstIFD64;
  associatesIFDOffset64.push_back(offset);
  seen.insert(offset);
  const int64_t size = FileSize();
  while (static_cast<int32_t>(associatesIFDOffset64.size()) < kMaxDirectories) {
    int64_t next = 0;
    try {
      if (isBigTIFF) {
        const uint64_t count = ReadU64At(offset) & 0xFFFF;
        next = static_cast<int64_t>(ReadU64At(offset + 8 + static_cast<int64_t>(count) * 20));
      } else {
        const uint16_t count = ReadU16At(offset);
        next = ReadU32At(offset + 2 + int64_t{count} * 12);
      }
    } catch (const EGIS_Exception&) {
      break;  // a directory cut short by the end of the file ends the chain
    }
    if (next < 1 || next > size || !seen.insert(next).second) break;
    associatesIFDOffset64.push_back(next);
    offset = next;
  }
  return static_cast<int32_t>(associatesIFDOffset64.size());
}

bool TGIS_LayerTIFF::PreparePageScales() {
  const auto n = static_cast<size_t>(FPagesCount);
  pagesScales.assign(n, 0.0);
  associatesPagesNo.assign(n, 0);
  validPagesTable.assign(n, true);
  pagesScales[0] = 1.0;
  associatesPagesNo[0] = 1;
  int32_t wideWidth = 0;
  int32_t wideHeight = 0;
  bool allReadable = true;
  for (size_t i = 1; i < n; ++i) {
    SwitchPage(static_cast<int32_t>(i + 1));
    if (actualBitWidth == 0) allReadable = false;
    pagesScales[i] = static_cast<double>(actualBitWidth) / FBitWidth;
    associatesPagesNo[i] = static_cast<uint16_t>(i + 1);
    if (actualBitWidth > FBitWidth && actualBitWidth > wideWidth) {
      wideWidth = actualBitWidth;
      wideHeight = actualBitHeight;
    }
  }
  if (!allReadable) {
    actualZoom = 1;
    return false;
  }
  actualZoom = pagesScales[n - 1];
  // Largest first; equal scales keep their order.
  std::stable_sort(associatesPagesNo.begin(), associatesPagesNo.end(),
                   [this](uint16_t _a, uint16_t _b) {
                     return pagesScales[_a - 1u] > pagesScales[_b - 1u];
                   });
  std::vector<double> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = pagesScales[associatesPagesNo[i] - 1u];
  pagesScales = std::move(sorted);
  if (wideWidth > 0) {
    const double base = pagesScales[0];
    for (size_t j = 1; j < n; ++j) pagesScales[j] /= base;
    pagesScales[0] = 1.0;
    FBitWidth = wideWidth;
    FBitHeight = wideHeight;
  }
  for (size_t j = 1; j < n; ++j) {
    if (pagesScales[j] >= kPyramidStep * pagesScales[j - 1] &&
        (j < 3 || pagesScales[j] != pagesScales[j - 1])) {
      actualZoom = 1;
      return false;
    }
  }
  return true;
}

void TGIS_LayerTIFF::SetCurrentPage(int32_t _value) {
  if (_value > FPagesCount || _value <= 0 || _value == FCurrentPage) return;
  const int32_t previous = FCurrentPage;
  ReleasePage();
  FBitWidth = 0;
  try {
    ReadPage(_value);
  } catch (const EGIS_Exception&) {
    // The page shown before stays.
    ReleasePage();
    FBitWidth = 0;
    ReadPage(previous);
    FCurrentPage = previous;
    RecalcProjectedExtent();
    throw;
  }
  FCurrentPage = _value;
  RecalcProjectedExtent();
}

void TGIS_LayerTIFF::SwitchPage(int32_t _value) {
  ReleasePage();
  ReadPage(_value);
  FCurrentPage = _value;
  RecalcProjectedExtent();
}

double TGIS_LayerTIFF::SetFileScale(double _dwidth, double _swidth) {
  if (subViewsCount < 2) {
    // JPEG strips and tiles of interleaved samples are decoded reduced as a JPEG picture is,
    // by every tile column's decoder, those made later included (PrepareDecoders).
    const bool reducible = isCompressed && compressionType == gisCompressionTypeJPEG &&
                           isPlanar1 && !likeGrid;
    jpegZoom = reducible ? jpeg_decoding_scale::ForWholeRatio(_dwidth, _swidth) : 1;
    for (const auto& decoder : fileDecoder) decoder->JpegScale(jpegZoom);
    actualZoom = 1.0 / jpegZoom;
    return actualZoom;
  }
  int32_t target = FCurrentPage;
  if (_swidth != 0) {
    const double r = _dwidth / _swidth;
    if (r > 0 && r < 1) {
      size_t k = pagesScales.size() - 1;
      for (size_t i = 0; i + 1 < pagesScales.size(); ++i)
        if (pagesScales[i + 1] < r) {
          k = i;
          break;
        }
      target = associatesPagesNo[k];
      actualZoom = pagesScales[k];
    } else if (actualZoom != 1) {
      actualZoom = 1;
      // The full-resolution level, which need not be the first directory.
      target = associatesPagesNo[0];
    }
  }
  if (target != FCurrentPage) SwitchPage(target);
  return actualZoom;
}

void TGIS_LayerTIFF::PrepareBands() {
  // Inside the reading of a page the page's own set-up calls this; the choice waits for it.
  if (pagesReady && !inSetUp && !readingPage && FPagesCount > 1) {
    const int32_t page = GetParams().Pixel().Page();
    if (page > 0 && page <= FPagesCount && page != FCurrentPage) SetCurrentPage(page);
  }
  TGIS_LayerPixel::PrepareBands();
}

void TGIS_LayerTIFF::PrepareAltitudeMapZones() {
  // Without zones the range waits for the first drawing, so opening stays quick.
  if (mustPrepareMinMaxZ && pagesReady && !readingPage &&
      GetParams().Pixel().AltitudeMapZones().Count() > 0)
    PrepareMinMaxZ(-1);
  TGIS_LayerPixel::PrepareAltitudeMapZones();
}
