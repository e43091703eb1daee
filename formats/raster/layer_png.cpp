#include "formats/raster/layer_png.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "formats/raster/png_layer_rows.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_file_reader.h"
#include "platform/image/picture_limits.h"
#include "platform/image/png_row_reader.h"

namespace {

// The sub-type flag of layers whose settings file is named after the picture.
constexpr uint8_t kPictureSubType = 2;
// Limits of the display ratio of an antialiased picture.
constexpr double kMinAntialiasRatio = 0.1;
constexpr double kMaxAntialiasRatio = 2;

uint8_t RaiseZero(uint32_t _channel) {
  const auto c = static_cast<uint8_t>(_channel & 0xFF);
  return c == 0 ? 1 : c;
}

// Whether an opaque pixel of the row has the colour of `_key` (blue, green, red, no zero
// component) as drawing compares it: with every zero component raised to 1.
bool KeyHitsOpaque(const uint8_t* _bgra, int32_t _width, const uint8_t* _key) {
  for (int32_t x = 0; x < _width; ++x) {
    const uint8_t* p = _bgra + 4 * x;
    if (p[3] != 0 && std::max<uint8_t>(p[0], 1) == _key[0] &&
        std::max<uint8_t>(p[1], 1) == _key[1] && std::max<uint8_t>(p[2], 1) == _key[2])
      return true;
  }
  return false;
}

// Which alphas the pixels of a picture use.
struct AlphaUse {
  bool transparent = false;
  bool partial = false;
  void Add(const uint8_t* _bgra, int32_t _width) {
    for (int32_t x = 0; x < _width; ++x) {
      const uint8_t a = _bgra[4 * x + 3];
      if (a == 0) transparent = true;
      else if (a != 255) partial = true;
    }
  }
};

}  // namespace

TGIS_LayerPNG::TGIS_LayerPNG() {
  FSubType = FSubType | TGIS_LayerSubTypeSet::FromBits(kPictureSubType);
}

TGIS_LayerPNG::~TGIS_LayerPNG() = default;

void TGIS_LayerPNG::LoadPicture(bool _first) {
  std::string bytes;
  if (Stream()) {
    Stream()->SetPosition(0);
    const int64_t size = Stream()->Size();
    if (size <= 0 || size > platform::image::kMaxPictureFileBytes)
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
    bytes.resize(static_cast<size_t>(size));
    if (Stream()->Read(bytes.data(), static_cast<int32_t>(size)) != size)
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  } else {
    bytes = foundation::ReadFileBytes(Path(),
                                      static_cast<size_t>(platform::image::kMaxPictureFileBytes));
  }
  // A palette with partly transparent entries, its first fully transparent entry's colour and
  // the cached mode before the picture asked for it: the key, should its pixels allow one.
  bool paletteKey = false;
  uint32_t paletteKeyColor = 0;
  bool forceCachedBefore = forceCachedMode;
  {
    platform::image::PngRowReader reader(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size());
    if (!reader.Valid()) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
    if (_first) {
      switch (reader.Transparency()) {
        case platform::image::PngTransparency::Partial:
          paletteKey = reader.PalettePartial();
          paletteKeyColor = reader.TransparentColor();
          trMode = ptmNone;
          trColor = 0;
          isPartialTransparent = true;
          defaultPartialTransparent = true;
          forceCachedMode = true;
          break;
        case platform::image::PngTransparency::Bit:
          trMode = ptmBit;
          trColor = reader.TransparentColor();
          break;
        case platform::image::PngTransparency::None:
          trMode = ptmNone;
          break;
      }
      FBitWidth = reader.Width();
      FBitHeight = reader.Height();
    } else if (reader.Width() != FBitWidth || reader.Height() != FBitHeight) {
      // The file changed under a dormant layer: its description no longer holds.
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
    }
  }

  const bool keyed = trMode == ptmBit;
  TGIS_PngLayerRows::Conversion conversion;
  conversion.keyed = keyed;
  conversion.transparentColor = trColor;
  conversion.keepAlpha = isPartialTransparent;
  auto loaded = std::make_unique<TGIS_PngLayerRows>(std::move(bytes), conversion);
  // A colour key removes every pixel of the key's colour, but the file marks samples: a 16-bit
  // sample that differs from the key in its low byte, or an opaque palette entry of the key's
  // colour, must stay. The first decoding looks for such pixels.
  bool checkKey = keyed && _first;
  // The key as drawing compares it: every zero component raised to 1, as are the pixels'.
  uint8_t key[3] = {RaiseZero(trColor >> 16), RaiseZero(trColor >> 8), RaiseZero(trColor)};
  bool keyHitsOpaque = false;
  // Partly transparent palette entries that no pixel uses leave a picture of fully transparent
  // or opaque pixels: a colour key serves, as for any palette without partial entries.
  AlphaUse used;
  const auto scan = [&](const platform::image::PngRowReader::RowSpan& _span) {
    if (checkKey && !keyHitsOpaque) keyHitsOpaque = KeyHitsOpaque(_span.bgra, _span.count, key);
    if (paletteKey) used.Add(_span.bgra, _span.count);
  };
  if (!loaded->Check(scan)) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  if (paletteKey && used.transparent && !used.partial) {
    trMode = ptmBit;
    trColor = paletteKeyColor;
    isPartialTransparent = false;
    defaultPartialTransparent = false;
    forceCachedMode = forceCachedBefore;
    checkKey = true;
    key[0] = RaiseZero(trColor >> 16);
    key[1] = RaiseZero(trColor >> 8);
    key[2] = RaiseZero(trColor);
    conversion = {};
    conversion.keyed = true;
    conversion.transparentColor = trColor;
    loaded = std::make_unique<TGIS_PngLayerRows>(loaded->ReleaseBytes(), conversion);
    if (!loaded->Check(scan))
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
  if (keyHitsOpaque) {
    // The key would take opaque pixels with it: the picture's own alpha serves instead, and
    // leaves its transparent pixels out like those of an alpha channel.
    trMode = ptmNone;
    trColor = 0;
    isPartialTransparent = true;
    defaultPartialTransparent = true;
    forceCachedMode = true;
    conversion = {};
    conversion.keepAlpha = true;
    loaded = std::make_unique<TGIS_PngLayerRows>(loaded->ReleaseBytes(), conversion);
    if (!loaded->Check()) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
  rows = std::move(loaded);
}

void TGIS_LayerPNG::SetUp() {
  try {
    LoadPicture(true);
    realBitCount = 24;
    realLineWidth = static_cast<int32_t>(int64_t{FBitWidth} * 24 / 8);
    infoHeader.Width = 0;
    infoHeader.Height = 0;
    infoHeader.Planes = 1;
    infoHeader.BitCount = 24;
    infoHeader.SizeImage = 0;
    intBitCount = 24;
    intLineWidth = realLineWidth;
    ReadWorldFile(".PGW");
    if (GisExtentsEqual(FExtent, {0, 0, 0, 0})) ReadWorldFile(".PNGW");
    if (trMode != ptmNone)
      internalTransparentColor = {RaiseZero(trColor >> 16), RaiseZero(trColor >> 8),
                                  RaiseZero(trColor), 255};
    TGIS_LayerPixel::SetUp();
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
  if (!Path().empty() && GisFileExistsNoRaise(Path())) FAge = GisFileDateTime(Path());
  char text[96];
  std::snprintf(text, sizeof text, "Portable Network Graphic (PNG)\r\n%d x %d, %d bit", FBitWidth,
                FBitHeight, realBitCount);
  FFileInfo = text;
}

void TGIS_LayerPNG::Alive() {
  if (rows) return;
  try {
    LoadPicture(false);
  } catch (const std::exception&) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  }
}

void TGIS_LayerPNG::Dormant() {
  TGIS_LayerPixel::Dormant();
  rows.reset();
}

void TGIS_LayerPNG::SetAntialias(bool _value) {
  if (_value != FAntialias) {
    FAntialias = _value;
    getLineFunc = nullptr;
    GetLineReader(getLineFunc);
  }
  if (FAntialias && !scaledBmp) scaledBmp = std::make_unique<TGIS_PixelBuffer>();
}

void TGIS_LayerPNG::GetLineReader(T_GetLineFunc& _reader) {
  if (FAntialias)
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadScaledLine(_b, _l, _s, _n);
    };
  else
    _reader = [this](uint8_t* _b, int32_t _l, int32_t _s, int32_t _n) {
      return ReadLine(_b, _l, _s, _n);
    };
}

double TGIS_LayerPNG::SetFileScale(double _dwidth, double _swidth) {
  if (!FAntialias || !(_swidth > 0) || !std::isfinite(_dwidth)) return 1.0;
  if (!rows) {
    try {
      Alive();
    } catch (const std::exception&) {
      return 1.0;
    }
    if (!rows) return 1.0;
  }
  const double r = std::clamp(_dwidth / _swidth, kMinAntialiasRatio, kMaxAntialiasRatio);
  const int32_t w = std::max(1, static_cast<int32_t>(std::nearbyint(FBitWidth * r)));
  const int32_t h = std::max(1, static_cast<int32_t>(std::nearbyint(FBitHeight * r)));
  if (w == scaledWidth && h == scaledHeight && scaledBmp && scaledBmp->Width() == w) return r;
  // Resampling wants the picture whole, for as long as it lasts.
  TGIS_PixelBuffer whole(FBitWidth, FBitHeight);
  for (int32_t y = 0; y < FBitHeight; ++y) {
    const uint8_t* colour = rows->Colour(y);
    if (!colour) return 1.0;
    std::memcpy(whole.Row(y), colour, static_cast<size_t>(3) * FBitWidth);
  }
  auto scaled = std::make_unique<TGIS_PixelBuffer>(w, h);
  ScaleBitmap(whole, *scaled);
  scaledBmp = std::move(scaled);
  scaledWidth = w;
  scaledHeight = h;
  return r;
}

int32_t TGIS_LayerPNG::ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                int32_t _bytes) {
  if (!rows || FBitHeight <= 0 || _bytes <= 0) return 0;
  const int32_t row = std::clamp(_linenr, 0, FBitHeight - 1);
  const int64_t rowBytes = 3 * int64_t{FBitWidth};
  const int64_t start = std::clamp<int64_t>(_start, 0, rowBytes);
  const int64_t count = std::min<int64_t>(_bytes, rowBytes - start);
  if (count <= 0) return 0;
  const uint8_t* colour = rows->Colour(row);
  if (!colour) return 0;
  std::memcpy(_buffer, colour + start, static_cast<size_t>(count));
  return static_cast<int32_t>(count);
}

int32_t TGIS_LayerPNG::ReadScaledLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                      int32_t _bytes) {
  if (!scaledBmp || scaledBmp->Height() <= 0 || scaledBmp->Width() <= 0) return 0;
  const int32_t row = std::clamp(_linenr, 0, scaledBmp->Height() - 1);
  const int64_t rowBytes = 3 * int64_t{scaledBmp->Width()};
  int64_t start = std::max<int64_t>(_start, 0);
  int64_t bytes = _bytes;
  if (start + bytes > rowBytes) {
    if (start > 0) {
      start = rowBytes - bytes;
      if (start < 0) {
        start = 0;
        bytes = rowBytes;
      }
    } else {
      bytes = rowBytes;
    }
  }
  if (bytes <= 0) return 0;
  std::memcpy(_buffer, scaledBmp->Row(row) + start, static_cast<size_t>(bytes));
  return static_cast<int32_t>(bytes);
}

int32_t TGIS_LayerPNG::ReadAlphaLine(uint8_t* _buffer, int32_t _linenr, int32_t _start,
                                     int32_t _bytes) {
  if (!defaultPartialTransparent) return TGIS_LayerPixel::ReadAlphaLine(_buffer, _linenr, _start,
                                                                         _bytes);
  if (!HasAlphaRows() || FBitWidth <= 0 || FBitHeight <= 0 || _bytes <= 0) return 0;
  const double z = extZoom;
  int64_t start = _start;
  int64_t count = _bytes;
  int64_t row = _linenr;
  if (z != 1 && z > 0) {
    start = static_cast<int64_t>(std::nearbyint(_start / z));
    row = static_cast<int64_t>(std::nearbyint(_linenr / z));
    if (z > 1) count = static_cast<int64_t>(std::nearbyint(_bytes / z));
  }
  if (count + start > FBitWidth) {
    if (start > 0) start = FBitWidth - count;
    if (start < 0) {
      start = 0;
      count = FBitWidth;
    }
  }
  start = std::max<int64_t>(start, 0);
  count = std::min<int64_t>(count, _bytes);
  row = std::clamp<int64_t>(row, 0, FBitHeight - 1);
  const uint8_t* a = rows->Alpha(static_cast<int32_t>(row));
  if (!a) return 0;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t column = z < 1 && z > 0 ? start + static_cast<int64_t>(i / z) : start + i;
    // Sampled every 1/z-th value, a row can run out before the count does: the last value holds.
    _buffer[i] = a[std::min<int64_t>(column, FBitWidth - 1)];
  }
  return static_cast<int32_t>(count);
}
