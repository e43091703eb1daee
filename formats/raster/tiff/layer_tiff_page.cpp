// One page of a TIFF file: what its tags make of it (samples, layout, palette, grid, JPEG tables),
// and the decoders that deliver its rows.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "formats/raster/tiff/layer_tiff.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "platform/image/picture_limits.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

namespace {

constexpr uint16_t kTagImageWidth = 256;
constexpr uint16_t kTagImageLength = 257;
constexpr uint16_t kTagBitsPerSample = 258;
constexpr uint16_t kTagPhotometric = 262;
constexpr uint16_t kTagOrientation = 274;
constexpr uint16_t kTagSamplesPerPixel = 277;
constexpr uint16_t kTagRowsPerStrip = 278;
constexpr uint16_t kTagMinSampleValue = 280;
constexpr uint16_t kTagMaxSampleValue = 281;
constexpr uint16_t kTagPlanarConfiguration = 284;
constexpr uint16_t kTagColorMap = 320;
constexpr uint16_t kTagTileWidth = 322;
constexpr uint16_t kTagTileLength = 323;
constexpr uint16_t kTagTileOffsets = 324;
constexpr uint16_t kTagTileByteCounts = 325;
constexpr uint16_t kTagExtraSamples = 338;
constexpr uint16_t kTagSampleFormat = 339;
constexpr uint16_t kTagSMinSampleValue = 340;
constexpr uint16_t kTagSMaxSampleValue = 341;
constexpr uint16_t kTagJpegTables = 347;
constexpr uint16_t kTagJpegProc = 512;
constexpr uint16_t kTagJpegQTables = 519;
constexpr uint16_t kTagJpegDCTables = 520;
constexpr uint16_t kTagJpegACTables = 521;
constexpr uint16_t kTagYCbCrSubSampling = 530;
constexpr uint16_t kTagGdalNoData = 42113;

// What one page may ask of memory for its strip list and decoders.
constexpr int64_t kMemoryCap = int64_t{256} << 20;
// Stored bytes (or pixels) a byte of strip data is believed to give in a page past the picture
// caps. Real pictures of such sizes compress far less; with it a file under a megabyte never
// declares more than a picture decoded whole may have.
constexpr int64_t kPlausibleExpansion = 64;
// Old-style JPEG tables: table offsets per tag and values per Huffman table.
constexpr int64_t kMaxOldJpegTables = 4;
constexpr int32_t kMaxHuffmanValues = 256;

[[noreturn]] void Unsupported() { throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, "", 0); }

// The most bytes one stored byte of the coding can give: LZW codes of at least nine bits each
// give at most 4096 bytes, Deflate at most 1032 bytes a byte, PackBits 128 bytes from two.
// 0 where the coding has no useful bound (fax and JPEG codings, whose decoders cap their own
// work).
int64_t LargestExpansion(TGIS_CompressionType _compression) {
  switch (_compression) {
    case gisCompressionTypeNone: return 1;
    case gisCompressionTypeLZW: return 8 * 4096 / 9 + 1;
    case gisCompressionTypeZLIB: return 1032;
    case gisCompressionTypePackBits: return 64;
    default: return 0;
  }
}

int64_t CeilDiv(int64_t _a, int64_t _b) { return (_a + _b - 1) / _b; }

// The no-data text of GDAL's tag: one finite number within a float's range, with blanks around it
// and the text's closing zero allowed; anything else ("nan", a word, an empty text) names none.
std::optional<float> NoDataText(const std::vector<uint8_t>& _bytes) {
  const auto end = std::find(_bytes.begin(), _bytes.end(), uint8_t{0});
  std::string text(_bytes.begin(), end);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (text.front() == '+') text.erase(0, 1);
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value) ||
      std::fabs(value) > std::numeric_limits<float>::max())
    return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

void TGIS_LayerTIFF::ReadPage(int32_t _page) {
  struct ReadingFlag {
    bool& flag;
    explicit ReadingFlag(bool& _flag) : flag(_flag) { flag = true; }
    ~ReadingFlag() { flag = false; }
  } reading(readingPage);
  try {
    FCurrentPage = _page;
    if (_page < 1 || _page > static_cast<int32_t>(associatesIFDOffset64.size())) Unsupported();
    actualBitWidth = 0;
    lineInBuffer = -1;
    ReadDirectory(associatesIFDOffset64[static_cast<size_t>(_page - 1)]);
    // While the levels of a file are examined an unreadable one only makes it no pyramid; a page
    // that is asked for must be readable.
    if (!isValid) {
      if (!inSetUp) Unsupported();
      return;
    }

    // Samples and their kind.
    const std::vector<uint64_t> bits = TagNumbers(kTagBitsPerSample, 4);
    const bool hasBits = !bits.empty();
    const int64_t bitsCount = hasBits ? listTag64[static_cast<size_t>(FindTag(kTagBitsPerSample))].Count : 0;
    const int64_t samples = FindTag(kTagSamplesPerPixel) >= 0 ? TagNumber(kTagSamplesPerPixel, 1)
                                                              : std::max<int64_t>(bitsCount, 1);
    // Samples per pixel is a SHORT: more, as a broken BitsPerSample count can claim, would not
    // even fit the sample count and would make the row sizes negative.
    if (samples < 1 || samples > 65535) Unsupported();
    samplesPerPixel = static_cast<int32_t>(samples);
    const uint32_t b = hasBits ? static_cast<uint32_t>(bits[0]) : 1;
    bitsPerSample = static_cast<int32_t>(b);
    // Floating-point prediction splits whole samples into byte planes: it has no meaning for
    // samples of other sizes.
    if (floatDifferencing && b != 16 && b != 24 && b != 32 && b != 64) Unsupported();
    const uint32_t fourth = bits.size() >= 4 ? static_cast<uint32_t>(bits[3]) : b;

    alphaAssociated = false;
    extraSamples = 0;
    is48BitsPerPixel = false;
    isCMYK = false;
    likeGrid = false;
    signed16Bits = false;
    is64BitsGrid = false;
    isGrayScaleImage = false;
    defaultPartialTransparent = false;
    FIsGridImage = false;
    FIsNativeGridImage = false;
    FBandsCount = 3;
    gridBits = 0;
    componentsJpeg = 0;
    if (FindTag(kTagExtraSamples) >= 0) {
      const std::vector<uint64_t> kinds = TagNumbers(kTagExtraSamples, 1);
      alphaAssociated = !kinds.empty() && kinds[0] < 2;
    }

    const int32_t iP = FindTag(kTagPhotometric);
    int64_t p = iP < 0 ? -1 : TagNumber(kTagPhotometric, 0);
    if (iP < 0) {
      isValid = false;
    } else {
      // Separated pages are shown as colour, their inks turned into light (JPEG pages too).
      isCMYK = p == 5;
      if (_page > 1 && static_cast<size_t>(_page - 1) < validPagesTable.size())
        validPagesTable[static_cast<size_t>(_page - 1)] = p != 4;
      if (isCompressed && compressionType == gisCompressionTypeJPEG) {
        mustBuildOldJpegTables = false;
        if (FindTag(kTagJpegTables) >= 0) {
          jpegTables = TagBytes(kTagJpegTables, static_cast<size_t>(FileSize()));
          for (size_t i = 0; i + 1 < jpegTables.size(); ++i)
            if (jpegTables[i] == 0xFF && jpegTables[i + 1] == 0xD9) {
              jpegTables.resize(i + 2);
              break;
            }
        } else {
          jpegTables.clear();
          mustBuildOldJpegTables = TagNumber(kTagJpegProc, 0) == 1;
        }
        if (FindTag(kTagYCbCrSubSampling) >= 0) {
          const std::vector<uint64_t> s = TagNumbers(kTagYCbCrSubSampling, 2);
          subSampleHorizYCbCr = s.empty() ? 0 : static_cast<uint16_t>(s[0]);
          subSampleVertYCbCr = s.size() < 2 ? 0 : static_cast<uint16_t>(s[1]);
        }
        // YCbCr and grey JPEG pages are decoded as colour; so is each plane of separate planes,
        // a grey picture of its own.
        const bool planes = TagNumber(kTagPlanarConfiguration, 1) == 2;
        componentsJpeg = p == 2 && !planes ? 2 : 0;
        p = 2;
      }
      if (p == 5) p = 2;
      if (p < 0 || p > 4) Unsupported();

      if (p == 0 || p == 1) {
        if (!hasBits) {
          realBitCount = 1;
        } else if (samples < 4 && (b == 1 || b == 4 || b == 8)) {
          realBitCount = static_cast<int32_t>(b);
          // A grey sample followed by extra ones: each stored pixel carries them.
          if (b == 8) extraSamples = static_cast<int32_t>(samples - 1);
        } else if (samples < 4 && !alphaAssociated && samples != 3) {
          if (b != 16 && b != 32 && b != 64) Unsupported();
          gridBits = static_cast<int32_t>(b);
          const int64_t format = TagNumber(kTagSampleFormat, 1);
          gridSampleFormat = static_cast<int32_t>(format);
          signed16Bits = b == 16 && format == 2;
          is64BitsGrid = b == 64 && format == 3;
          const std::vector<uint64_t> minV = TagNumbers(kTagMinSampleValue, 1);
          const std::vector<uint64_t> maxV = TagNumbers(kTagMaxSampleValue, 1);
          const bool signed32 = b == 32 && format == 2;
          const auto asZ = [this, signed32](uint64_t _v) {
            return signed16Bits ? static_cast<float>(static_cast<int16_t>(_v))
                   : signed32   ? static_cast<float>(static_cast<int32_t>(_v))
                                : static_cast<float>(_v);
          };
          if (!minV.empty()) {
            FMinZ = asZ(minV[0]);
            if (maxV.empty())
              FMinZ = 0;
            else
              FMaxZ = asZ(maxV[0]);
          }
          likeGrid = true;
          FIsGridImage = true;
          FBandsCount = 1;
          realBitCount = 24;
        } else if (samples < 4) {
          if (b != 8 && b != 16) Unsupported();
          realBitCount = 24;
          alphaAssociated = false;
          is48BitsPerPixel = b == 16;
          extraSamples = is48BitsPerPixel ? 3 : 0;
        } else {
          if (b != 8 && b != 16) Unsupported();
          if (b == 16) {
            is48BitsPerPixel = true;
            if (fourth == 16 && samples == 4) {
              extraSamples = 4;
              alphaAssociated = true;
            } else {
              extraSamples = 3;
            }
          } else {
            // Every sample beyond the first three is carried as an extra byte per pixel.
            extraSamples = static_cast<int32_t>(samples - 3);
          }
          FBandsCount = static_cast<int32_t>(samples);
          realBitCount = 24;
        }
      } else if (p == 3) {
        realBitCount = hasBits ? static_cast<int32_t>(b) : 8;
        if (realBitCount != 1 && realBitCount != 4 && realBitCount != 8) Unsupported();
      } else if (p == 2) {
        if (!hasBits || (b != 8 && b != 16)) Unsupported();
        if (samples < 3 && compressionType != gisCompressionTypeJPEG) Unsupported();
        if (samples == 3) {
          is48BitsPerPixel = b == 16;
          extraSamples = is48BitsPerPixel ? 3 : 0;
        } else if (b == 16) {
          is48BitsPerPixel = true;
          if (fourth == 16 && samples == 4) {
            extraSamples = 4;
            alphaAssociated = true;
          } else {
            extraSamples = 3;
          }
          FBandsCount = static_cast<int32_t>(samples);
        } else {
          extraSamples = static_cast<int32_t>(samples - 3);
          // The fourth sample of CMYK is black ink, no alpha.
          if (extraSamples == 1 && b == 8 && !isCMYK) alphaAssociated = true;
          if (alphaAssociated) defaultPartialTransparent = true;
          FBandsCount = static_cast<int32_t>(samples);
        }
        realBitCount = 24;
      } else {
        isValid = false;  // a transparency mask: never shown
        realBitCount = 1;
      }
      // Floating-point samples are values, never colours: only a grid of one band reads them.
      if (isValid && !likeGrid && TagNumber(kTagSampleFormat, 1) == 3) Unsupported();
    }
    if (alphaAssociated) {
      if (realBitCount == 8) {
        defaultPartialTransparent = true;
        extraSamples = 1;
      } else if (FBandsCount == 3) {
        FBandsCount = 4;
      }
    }

    // Bitmap header and palette size.
    infoHeader = {};
    infoHeader.Planes = 1;
    infoHeader.BitCount = realBitCount;
    colorsNo = (realBitCount == 1 || realBitCount == 4 || realBitCount == 8) ? 1 << realBitCount : 0;

    // Size.
    if (FindTag(kTagImageWidth) < 0 || FindTag(kTagImageLength) < 0) Unsupported();
    const int64_t width = TagNumber(kTagImageWidth, 0);
    const int64_t height = TagNumber(kTagImageLength, 0);
    if (width < 1 || height < 1 || width > INT32_MAX / 8 || height > INT32_MAX) Unsupported();
    actualBitWidth = static_cast<int32_t>(width);
    actualBitHeight = static_cast<int32_t>(height);
    if (FBitWidth == 0) {
      if (FPagesCount > 1) FExtent = {0, 0, 0, 0};
      FBitWidth = actualBitWidth;
      FBitHeight = actualBitHeight;
    }
    realLineWidth = static_cast<int32_t>((width * std::max(realBitCount, 1) + 7) / 8);
    isPlanar1 = TagNumber(kTagPlanarConfiguration, 1) != 2;

    // Layout.
    if (!isTiled) {
      tilesColumns = tilesRows = 1;
      const int64_t rps = TagNumber(kTagRowsPerStrip, -1);
      rowsPerStrip = FindTag(kTagRowsPerStrip) < 0 || rps < 1 || rps > height
                         ? actualBitHeight
                         : static_cast<int32_t>(rps);
      tilesPerImage = countStripInfo;
    } else {
      if (FindTag(kTagTileWidth) < 0 || FindTag(kTagTileLength) < 0) Unsupported();
      const int64_t tw = TagNumber(kTagTileWidth, 0);
      const int64_t tl = TagNumber(kTagTileLength, 0);
      if (tw < 1 || tl < 1 || tw > INT32_MAX / 8 || tl > INT32_MAX) Unsupported();
      // Fax codings address whole strips only.
      if (compressionType == gisCompressionTypeCCITTHuffmanRLE ||
          compressionType == gisCompressionTypeCCITTFaxGroup3 ||
          compressionType == gisCompressionTypeCCITTFaxGroup4)
        Unsupported();
      tileWidth = static_cast<int32_t>(tw);
      tileLength = rowsPerStrip = static_cast<int32_t>(tl);
      const int64_t columns = CeilDiv(width, tw);
      const int64_t rows = CeilDiv(height, tl);
      const int64_t tiles = columns * rows * PlaneCount();
      // Several tiles list their offsets in the file: at least four bytes each.
      if (tiles > 1 && tiles > FileSize() / 4) Unsupported();
      tilesColumns = static_cast<int32_t>(columns);
      tilesRows = static_cast<int32_t>(rows);
      tilesPerImage = static_cast<int32_t>(tiles);
      countStripInfo = tilesPerImage;
      listStripInfo64.assign(static_cast<size_t>(tiles), {});
      const std::vector<uint64_t> offsets = TagNumbers(kTagTileOffsets, static_cast<size_t>(tiles));
      const std::vector<uint64_t> counts = TagNumbers(kTagTileByteCounts, static_cast<size_t>(tiles));
      const bool hasCounts = FindTag(kTagTileByteCounts) >= 0;
      for (size_t i = 0; i < listStripInfo64.size(); ++i) {
        listStripInfo64[i].StripOffsets = i < offsets.size() ? static_cast<int64_t>(offsets[i]) : 0;
        listStripInfo64[i].StripByteCounts =
            hasCounts ? (i < counts.size() ? static_cast<int64_t>(counts[i]) : 0) : tl * 3 * tw;
      }
    }
    // Strips lie in the file; what a byte count claims past its end is cut, and the rows it
    // leaves without data are reported when read.
    const int64_t size = FileSize();
    const int64_t expansion = LargestExpansion(compressionType);
    const int64_t stripsPerPlane = isTiled ? 1 : CeilDiv(height, rowsPerStrip);
    for (size_t i = 0; i < listStripInfo64.size(); ++i) {
      TGIS_FileTIFF_StripInfo64& s = listStripInfo64[i];
      if (s.StripByteCounts <= 0) {
        s.StripByteCounts = 0;
        continue;
      }
      if (s.StripOffsets < 0 || s.StripOffsets > size) Unsupported();
      // A strip whose data cannot give even half its rows is no picture of the declared size: a
      // header claims any size in a few bytes, and reading would only fill background.
      const int64_t first = isTiled ? 0 : static_cast<int64_t>(i) % stripsPerPlane * rowsPerStrip;
      const int64_t rows = isTiled ? tileLength : std::min<int64_t>(rowsPerStrip, height - first);
      if (expansion > 0 && 2.0 * static_cast<double>(s.StripByteCounts) * expansion <
                               static_cast<double>(rows) * static_cast<double>(StoredRowBytes()))
        Unsupported();
      // Without BitsPerSample a sample has the format's default of one bit. Plain strips of
      // another size say that the writer meant another depth: the picture is read as the
      // directory says, and the doubt is reported.
      if (!hasBits && !isCompressed && s.StripByteCounts != rows * StoredRowBytes())
        NoteDataFault("the directory gives no BitsPerSample, so samples are read as 1 bit, but " +
                      TiffStripLabel(isTiled, static_cast<int64_t>(i)) + " holds " +
                      std::to_string(s.StripByteCounts) + " bytes where 1-bit rows take " +
                      std::to_string(rows * StoredRowBytes()));
      if (s.StripByteCounts > size - s.StripOffsets) {
        NoteDataFault(TiffStripLabel(isTiled, static_cast<int64_t>(i)) + " declares " +
                      std::to_string(s.StripByteCounts) + " bytes, the file holds " +
                      std::to_string(size - s.StripOffsets) + " of them");
        s.StripByteCounts = size - s.StripOffsets;
      }
    }
    // A header declares any size in a few bytes: a page past the picture caps is believed only
    // when the file holds bytes enough for it. Sparse strips give none, and strips sharing their
    // bytes give no more than the file holds.
    const int64_t pageRows = isTiled ? int64_t{tilesRows} * tileLength : height;
    const int64_t pageWidth = isTiled ? int64_t{tilesColumns} * tileWidth : width;
    const double declaredPixels = static_cast<double>(pageWidth) * static_cast<double>(pageRows);
    const double declaredBytes = static_cast<double>(StoredRowBytes()) * tilesColumns *
                                 static_cast<double>(pageRows) * PlaneCount();
    if (declaredPixels > static_cast<double>(platform::image::kMaxPicturePixels) ||
        declaredBytes > static_cast<double>(kMemoryCap)) {
      double held = 0;
      for (const TGIS_FileTIFF_StripInfo64& s : listStripInfo64)
        held += static_cast<double>(s.StripByteCounts);
      held = std::min(held, static_cast<double>(size)) * kPlausibleExpansion;
      if (held < declaredPixels || held < declaredBytes) Unsupported();
    }
    // Fax codings code one bit a pixel: samples of another size have no fax coding.
    if ((compressionType == gisCompressionTypeCCITTHuffmanRLE ||
         compressionType == gisCompressionTypeCCITTFaxGroup3 ||
         compressionType == gisCompressionTypeCCITTFaxGroup4) &&
        (realBitCount != 1 || samples != 1))
      Unsupported();
    // Group 3 reads one-dimensional rows, their ends of line padded with fill bits or not (bit 2);
    // two-dimensional rows (bit 0) and uncompressed mode (bit 1) it does not read.
    if (compressionType == gisCompressionTypeCCITTFaxGroup3 && (faxOptions & 3) != 0)
      Unsupported();
    if (compressionType == gisCompressionTypeCCITTFaxGroup4 && (faxOptions & 2) != 0)
      Unsupported();

    // Palette.
    if (FindTag(kTagColorMap) >= 0) {
      const int64_t count = listTag64[static_cast<size_t>(FindTag(kTagColorMap))].Count;
      if (count > 3 * 256) Unsupported();
      // Indices past a short colour map have no colour of their own.
      if (p == 3 && count < (int64_t{3} << realBitCount))
        NoteDataFault("the colour map holds " + std::to_string(count / 3) + " of the " +
                      std::to_string(1 << realBitCount) + " colours of " +
                      std::to_string(realBitCount) + "-bit indices");
      ReadColorMap(count);
    } else {
      MakeGrayPalette();
      if (realBitCount == 8) isGrayScaleImage = true;
      // White-is-zero grey counts from white down at every depth.
      if (p == 0) InvertPalette();
    }

    // Working rows.
    if (realBitCount == 1 || realBitCount == 4 || realBitCount == 8) {
      intBitCount = 24;
      intLineWidth = FBitWidth * 3;
      infoHeader.BitCount = 24;
      colorsNo = 0;
    } else {
      intBitCount = realBitCount;
      intLineWidth = realLineWidth;
    }
    imageOrientation = static_cast<int16_t>(TagNumber(kTagOrientation, 1));

    ReadGeoKeys();
    if (scaleX == 0 && scaleY == 0) ReadWorldFilesOfTiff();
    hasMaxSampleValue = false;
    if (is48BitsPerPixel && FindTag(kTagMaxSampleValue) >= 0) {
      const std::vector<uint64_t> m = TagNumbers(kTagMaxSampleValue, 3);
      const uint64_t largest = m.empty() ? 0 : *std::max_element(m.begin(), m.end());
      wordDivider = static_cast<double>((largest + 254) / 255);
      if (wordDivider < 1) wordDivider = 1;
      FMaxZ = static_cast<float>(largest);
      FMinZ = 0;
      hasMaxSampleValue = true;
    }
    if (scaleX == 0 && scaleY == 0) ReadModelPlacement();
    if (mustBuildOldJpegTables) BuildOldJpegTables();
    BuildFileInfo();
    // Grid tags whose values lie past the directory are read while the file is still open.
    const bool floatCache = likeGrid && (gridBits == 32 || gridBits == 64);
    const std::optional<float> fileNoData =
        likeGrid ? NoDataText(TagBytes(kTagGdalNoData, 64)) : std::nullopt;
    const auto sampleLimit = [&](uint16_t _tag) -> std::optional<float> {
      if (!floatCache || FindTag(_tag) < 0) return std::nullopt;
      const std::vector<double> v = TagDoubles(_tag, 1);
      return v.empty() ? 0.0f : static_cast<float>(v[0]);
    };
    const std::optional<float> sMin = sampleLimit(kTagSMinSampleValue);
    const std::optional<float> sMax = sampleLimit(kTagSMaxSampleValue);
    Dormant();

    if (likeGrid) {
      TGIS_ParamsPixel& pixel = GetParams().Pixel();
      if (static_cast<float>(pixel.GridNoValue()) == FNoDataValue) {
        FNoDataValue = -32767;
        pixel.SetGridNoValue(-32767);
      } else {
        FNoDataValue = static_cast<float>(pixel.GridNoValue());
      }
      FIsNativeGridImage = true;
      // The file's own no-data value is kept as written (-32768 stays -32768), so that cells
      // holding it are neither drawn nor shaded, and a saved project records that value.
      if (fileNoData) {
        FNoDataValue = *fileNoData;
        pixel.SetGridNoValue(*fileNoData);
      }
      if (FMinZ == 0 && FMaxZ == 0) {
        if (sMin) FMinZ = *sMin;
        if (sMax) FMaxZ = *sMax;
        if (FMinZ == FMaxZ) {
          FMinZ = 3.4E38f;
          FMaxZ = -3.4E38f;
          mustPrepareMinMaxZ = true;
        }
      }
    }

    TGIS_LayerPixel::SetUp();
    Alive();
    if (is48BitsPerPixel && !hasMaxSampleValue) wordDivider = ScanMaxSample16();
  } catch (const std::bad_alloc&) {
    throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
  } catch (const std::exception&) {
    throw EGIS_Exception(GIS_TIFF_UNSUPPORTED, Path(), 0);
  }
}

void TGIS_LayerTIFF::ReadColorMap(int64_t _count) {
  const int64_t k = _count / 3;
  if (k < 1) return;
  const std::vector<uint64_t> v = TagNumbers(kTagColorMap, static_cast<size_t>(3 * k));
  if (static_cast<int64_t>(v.size()) < 3 * k) Unsupported();
  const auto blue = [&](int64_t _i) { return v[static_cast<size_t>(2 * k + _i)]; };
  // Colour maps written with 8-bit values instead of 16-bit ones are taken from the low bytes.
  const bool highBytes = bigEndian || blue(0) > 255 || blue(k - 1) > 255 || blue(k / 2) > 255;
  const auto byte = [&](uint64_t _value) {
    return static_cast<uint8_t>(highBytes ? _value >> 8 : _value & 0xFF);
  };
  for (int64_t i = 0; i < k; ++i) {
    TGIS_PaletteEntry& e = bitPalette[static_cast<size_t>(i)];
    e.Red = byte(v[static_cast<size_t>(i)]);
    e.Green = byte(v[static_cast<size_t>(k + i)]);
    e.Blue = byte(blue(i));
    e.Reserved = 0;
  }
}

void TGIS_LayerTIFF::BuildOldJpegTables() {
  if (FindTag(kTagJpegQTables) < 0 || FindTag(kTagJpegACTables) < 0 ||
      FindTag(kTagJpegDCTables) < 0)
    return;
  const auto tableOffsets = [this](uint16_t _tag) {
    const int64_t count = listTag64[static_cast<size_t>(FindTag(_tag))].Count;
    if (count > kMaxOldJpegTables) Unsupported();
    return TagNumbers(_tag, static_cast<size_t>(count));
  };
  const std::vector<uint64_t> q = tableOffsets(kTagJpegQTables);
  const std::vector<uint64_t> ac = tableOffsets(kTagJpegACTables);
  const std::vector<uint64_t> dc = tableOffsets(kTagJpegDCTables);
  TGIS_JPEGTable t;
  const auto word = [&t](int64_t _v) {
    t.push_back(static_cast<uint8_t>(_v >> 8));
    t.push_back(static_cast<uint8_t>(_v));
  };
  t.push_back(0xFF);
  t.push_back(0xD8);
  for (size_t i = 0; i < q.size(); ++i) {
    t.insert(t.end(), {0xFF, 0xDB, 0x00, 0x43, static_cast<uint8_t>(i)});
    uint8_t table[64];
    ReadAt(static_cast<int64_t>(q[i]), table, 64);
    t.insert(t.end(), table, table + 64);
  }
  const bool standardSampling = FindTag(kTagYCbCrSubSampling) < 0 ||
                                (subSampleHorizYCbCr == 2 && subSampleVertYCbCr == 2);
  const uint8_t lumaSampling =
      standardSampling ? 0x22
                       : static_cast<uint8_t>((subSampleHorizYCbCr & 0xF) << 4 |
                                              (subSampleVertYCbCr & 0xF));
  t.insert(t.end(), {0xFF, 0xC0});
  word(static_cast<int64_t>(q.size()) * 3 + 8);
  t.push_back(0x08);
  // Every strip or tile is a picture of its own.
  word(rowsPerStrip);
  word(isTiled ? tileWidth : actualBitWidth);
  t.push_back(0x03);
  for (uint8_t c = 0; c < 3; ++c) {
    t.push_back(static_cast<uint8_t>(c + 1));
    t.push_back(c == 0 ? lumaSampling : 0x11);
    t.push_back(c);
  }
  const auto huffman = [&](const std::vector<uint64_t>& _offsets, uint8_t _class) {
    for (size_t i = 0; i < _offsets.size(); ++i) {
      uint8_t counts[16];
      ReadAt(static_cast<int64_t>(_offsets[i]), counts, 16);
      int32_t n = 0;
      for (uint8_t c : counts) n += c;
      if (n > kMaxHuffmanValues) Unsupported();
      std::vector<uint8_t> values(static_cast<size_t>(n));
      ReadAt(static_cast<int64_t>(_offsets[i]) + 16, values.data(), n);
      t.insert(t.end(), {0xFF, 0xC4});
      word(n + 19);
      t.push_back(static_cast<uint8_t>(_class + i));
      t.insert(t.end(), counts, counts + 16);
      t.insert(t.end(), values.begin(), values.end());
    }
  };
  huffman(ac, 0x10);
  huffman(dc, 0x00);
  t.insert(t.end(), {0xFF, 0xDA});
  word(static_cast<int64_t>(q.size()) * 2 + 6);
  t.insert(t.end(), {0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0, 0, 0, 0, 0});
  jpegTables = std::move(t);
}

void TGIS_LayerTIFF::PrepareDecoders() {
  if (fileDecoder.size() == DecoderCount() && decodersPage == FCurrentPage) return;
  fileDecoder.clear();
  OpenFile();
  if (!fileStream) return;
  const int32_t rowPixels = isTiled ? tileWidth : actualBitWidth;
  if (extraSamples > 0 && FBandsCount > 3 && extraSamples == 4) extraSamples = 5;
  const int64_t rowBytes = StoredRowBytes();
  const int64_t totalRows =
      isPlanar1 ? actualBitHeight
                : CeilDiv(actualBitHeight, rowsPerStrip) * rowsPerStrip * PlaneCount();
  int64_t largestStrip = 0;
  for (const TGIS_FileTIFF_StripInfo64& s : listStripInfo64)
    largestStrip = std::max(largestStrip, s.StripByteCounts);
  // Every tile column holds a row, a strip's bytes, and a table of row offsets (PackBits), the
  // output kept behind a row (LZW) or two rows of runs (fax codings).
  const bool fax = compressionType == gisCompressionTypeCCITTHuffmanRLE ||
                   compressionType == gisCompressionTypeCCITTFaxGroup3 ||
                   compressionType == gisCompressionTypeCCITTFaxGroup4;
  // Deflate decoders also hold one strip inflated whole, when it is small enough.
  const int64_t inflatedStrip =
      compressionType == gisCompressionTypeZLIB && rowBytes >= 0 && rowBytes <= INT32_MAX / 2
          ? static_cast<int64_t>(TGIS_FileTIFFDecoder::InflatedStripBytes(
                static_cast<uint32_t>(std::max(rowsPerStrip, 0)), totalRows,
                static_cast<uint32_t>(rowBytes)))
          : 0;
  const int64_t readAhead = isTiled ? 0 : TGIS_FileTIFFDecoder::kReadAheadBytes;
  const int64_t perDecoder = 2 * rowBytes + std::max(largestStrip, readAhead) + inflatedStrip +
                             (compressionType == gisCompressionTypePackBits ? 16 * totalRows : 0) +
                             (compressionType == gisCompressionTypeLZW
                                  ? int64_t{TGIS_FileTIFFLZWDec::kHistory}
                                  : 0) +
                             (fax ? 32 * (int64_t{rowPixels} + 2) : 0);
  const int64_t decoders = static_cast<int64_t>(DecoderCount());
  if (rowBytes > INT32_MAX / 2 || perDecoder > kMemoryCap / decoders) Unsupported();

  for (int64_t k = 0; k < decoders; ++k) {
    const int64_t i = k % tilesColumns;
    auto decoder = std::make_unique<TGIS_FileTIFFDecoder>();
    TGIS_FileTIFFDecodeState& s = decoder->tds;
    s.Compression = compressionType;
    s.PagesCount = FPagesCount;
    s.CurrentPage = FCurrentPage;
    s.TiffStream = fileStream;
    s.ReadBufferSize = static_cast<size_t>(i) < listStripInfo64.size()
                           ? static_cast<uint32_t>(listStripInfo64[static_cast<size_t>(i)].StripByteCounts)
                           : 0;
    s.ReadBufferBC = 0;
    s.StripList = &listStripInfo64;
    s.RowsPerStrip = static_cast<uint32_t>(rowsPerStrip);
    s.RowBytes = static_cast<uint32_t>(rowBytes);
    s.RowPixels = static_cast<uint32_t>(rowPixels);
    s.BitsPerSample = static_cast<uint16_t>(std::clamp(bitsPerSample, 1, 64));
    s.SamplesPerPixel = static_cast<uint16_t>(isPlanar1 ? samplesPerPixel : 1);
    s.SamplesBigEndian = bigEndian;
    s.TotalRowsNo = static_cast<int32_t>(std::min<int64_t>(totalRows, INT32_MAX));
    s.CurStrip = 0;
    s.CurStripLine = -1;
    s.HDifferencing = hDifferencing;
    s.FloatDifferencing = floatDifferencing;
    // A stripped page has one decoder, which reads its strips ahead; tile columns do not.
    s.ReadAhead = !isTiled;
    s.Tiled = isTiled;
    s.FillOrder = fillOrder == 2 ? 2 : 1;
    s.FaxOptions = faxOptions;
    s.jpegTables = jpegTables;
    decoder->SetUp();
    s.CurStrip = 0;
    s.StartOffset = 0;
    s.CurStripLine = -1;
    if (compressionType == gisCompressionTypePackBits) decoder->ResetPackLineTable();
    if (compressionType == gisCompressionTypeJPEG) decoder->JpegScale(jpegZoom);
    fileDecoder.push_back(std::move(decoder));
  }
  decodersPage = FCurrentPage;
}

void TGIS_LayerTIFF::ReleasePage() {
  fileDecoder.clear();
  decodersPage = 0;
  listTag64.clear();
  listStripInfo64.clear();
  if (subViewsCount == 1) {
    scaleX = 0;
    scaleY = 0;
    hasTiePoint = false;
  }
  FCellWidth = 0;
  FCellHeight = 0;
  TGIS_LayerPixel::Dormant();
}
