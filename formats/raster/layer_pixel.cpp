/*
 * Supplies the defaults that format layers inherit: the pixel parameter section, source opening
 * and closing, page persistence, palette adjustment and reading of doubles. Alive sets fileStream
 * either to the caller's stream or to a file held by ownedFileStream, and the double readers then
 * consume bytes from its current position. The palette helpers rewrite bitPalette in place, so
 * colorsNo has to be set before they run. Antialiasing, paging and scaled decoding do nothing here
 * until a format overrides them.
 */
#include "formats/raster/layer_pixel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "shapes/shape_polygon.h"
#include "styling/ini_accessor.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"

TGIS_LayerPixel::TGIS_LayerPixel() {
  SetUpParams(std::make_unique<TGIS_ParamsSectionPixel>());
  // Needs the section installed just above, since GetParams throws without one. Called from a
  // constructor, it resolves to this class's version even if a derived class overrides it.
  FNoDataValue = static_cast<float>(GetParams().Pixel().GridNoValue());
  FPixelFileInfo = std::make_unique<TGIS_PixelFileInfo>();
}

// The caller's stream is only borrowed; a file of our own closes with ownedFileStream.
TGIS_LayerPixel::~TGIS_LayerPixel() { fileStream = nullptr; }

TGIS_ParamsSectionPixel& TGIS_LayerPixel::GetParams() const {
  auto* section = dynamic_cast<TGIS_ParamsSectionPixel*>(Params());
  if (!section) throw std::logic_error("a pixel layer holds a section that is not a pixel one");
  return *section;
}

void TGIS_LayerPixel::SetIsGridImage(bool _value) {
  TGIS_ParamsPixel& pixel = GetParams().Pixel();
  // The band is compared as well as the flag, so a new FGridBand takes effect on a layer that
  // already is a grid.
  if (_value != FIsGridImage || pixel.GridBand() != FGridBand) {
    FIsGridImage = _value;
    if (_value) {
      if (FGridBand > FBandsCount) FGridBand = 1;
      pixel.SetGridBand(FGridBand);
    } else {
      pixel.SetGridBand(0);
    }
    // Runs after the band is stored, because the mapping is built from the pixel parameters.
    PrepareBands();
  }
  if (FIsGridImage) View3D.Mode = gis3DLayerTypeDem;
}

void TGIS_LayerPixel::SetAntialias(bool /*_value*/) { FAntialias = false; }

void TGIS_LayerPixel::SetCurrentPage(int32_t /*_value*/) {}

double TGIS_LayerPixel::SetFileScale(double /*_dwidth*/, double /*_swidth*/) { return 1.0; }

void TGIS_LayerPixel::StartAreaRead(const TRect& /*_rect*/) {}

void TGIS_LayerPixel::CheckAreaRead(bool /*_interrupted*/, bool& _ready, bool& _pending) {
  _ready = true;
  _pending = false;
}

void TGIS_LayerPixel::ReadConfigKeys(TGIS_Ini& _ini) {
  TGIS_LayerAbstract::ReadConfigKeys(_ini);
  // Goes through the virtual setter so that a paged format can switch page; the current page
  // serves as the default.
  SetCurrentPage(_ini.ReadInteger("CurrentPage", FCurrentPage));
}

void TGIS_LayerPixel::WriteConfigKeys(TGIS_Ini& _ini) {
  TGIS_LayerAbstract::WriteConfigKeys(_ini);
  _ini.WriteInteger("CurrentPage", FCurrentPage, 0);
}

void TGIS_LayerPixel::Alive() {
  TGIS_LayerAbstract::Alive();
  // A source that is already open is kept, along with its read position.
  if (fileStream) return;
  if (Stream()) {
    Stream()->SetPosition(0);
    fileStream = Stream();
  } else if (!Path().empty() && GisFileExistsNoRaise(Path())) {
    ownedFileStream = std::make_unique<TGIS_FileStream>(Path(), fmOpenRead | fmShareDenyNone);
    fileStream = ownedFileStream.get();
  }
}

void TGIS_LayerPixel::Dormant() {
  TGIS_LayerAbstract::Dormant();
  if (Stream()) return;
  // Cleared before the owner is reset, so the borrowed pointer never outlives the file.
  fileStream = nullptr;
  ownedFileStream.reset();
}

void TGIS_LayerPixel::MakeGrayPalette() {
  // Also keeps the division below from dividing by zero when there is one colour.
  if (colorsNo < 2) return;
  const int32_t count = std::min<int32_t>(colorsNo, static_cast<int32_t>(bitPalette.size()));
  // Whole-number step: 16 colours give 17 and end at 255, while 7 give 42 and end at 252.
  const int32_t step = 255 / (colorsNo - 1);
  for (int32_t i = 0; i < count; ++i) {
    const auto grey = static_cast<uint8_t>(i * step);
    bitPalette[static_cast<size_t>(i)] = {grey, grey, grey, 0};
  }
  imageType = colorsNo == 2 ? 1 : 2;
}

namespace {

// The entries of the palette that are in use.
template <typename Action>
void ForUsedEntries(std::array<TGIS_PaletteEntry, 256>& _palette, int32_t _count, Action _action) {
  const int32_t count = std::clamp<int32_t>(_count, 0, static_cast<int32_t>(_palette.size()));
  for (int32_t i = 0; i < count; ++i) _action(_palette[static_cast<size_t>(i)]);
}

}  // namespace

void TGIS_LayerPixel::AvoidBlackInPalette() {
  ForUsedEntries(bitPalette, colorsNo, [](TGIS_PaletteEntry& e) {
    e.Blue = std::max<uint8_t>(e.Blue, 1);
    e.Green = std::max<uint8_t>(e.Green, 1);
    e.Red = std::max<uint8_t>(e.Red, 1);
  });
}

void TGIS_LayerPixel::InvertPalette() {
  ForUsedEntries(bitPalette, colorsNo, [](TGIS_PaletteEntry& e) {
    e.Blue = static_cast<uint8_t>(255 - e.Blue);
    e.Green = static_cast<uint8_t>(255 - e.Green);
    e.Red = static_cast<uint8_t>(255 - e.Red);
  });
}

void TGIS_LayerPixel::ReadSourceBytes(uint8_t* _bytes, int32_t _count) {
  if (!fileStream) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), Path(), 0);
  fileStream->ReadBuffer(_bytes, _count);
}

double TGIS_LayerPixel::ReadFileDouble() {
  uint8_t bytes[8];
  ReadSourceBytes(bytes, 8);
  uint64_t bits = 0;
  // Starts at the last byte, which becomes the most significant, so the result doesn't depend on
  // the host's byte order: 00 00 00 00 00 00 F0 3F gives 1.0.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
  return std::bit_cast<double>(bits);
}

double TGIS_LayerPixel::ReadFileDoubleSwapped() {
  uint8_t bytes[8];
  ReadSourceBytes(bytes, 8);
  uint64_t bits = 0;
  // Here the first byte is the most significant: 3F F0 followed by six zeros gives 1.0.
  for (int i = 0; i < 8; ++i) bits = bits << 8 | bytes[i];
  return std::bit_cast<double>(bits);
}
