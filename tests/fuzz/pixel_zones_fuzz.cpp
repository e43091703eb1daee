// Zone texts come from project and style files: whatever lines they hold, preparing the colour
// tables of a picture and of a grid from them, drawing a row and mapping values must end
// normally. Each input line becomes one zone of every list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/layer_pixel.h"
#include "styling/params_pixel.h"
#include "styling/params_section_pixel.h"
#include "viewer/viewer.h"

namespace {

class Picture : public TGIS_LayerPixel {
 public:
  explicit Picture(bool _grid) : grid(_grid) {}
  void Paint() override {}
  bool Draw() override { return false; }
  // Sizes go in before the base SetUp runs: 6 pixels of 24 bits make the 18-byte row that ReadLine
  // serves.
  void SetUp() override {
    FBitWidth = 6;
    FBitHeight = 2;
    realBitCount = 24;
    realLineWidth = 18;
    if (grid) {
      // Two rows of six cells, matching FBitHeight and FBitWidth; -99999 lies outside the FMinZ to
      // FMaxZ range set below, and the second row is flat.
      impGrid = {{-5, 0, 1, 100, -99999, 7}, {3, 3, 3, 3, 3, 3}};
      FIsGridImage = FIsNativeGridImage = true;
      FMinZ = -5;
      FMaxZ = 100;
    }
    TGIS_LayerPixel::SetUp();
  }
  int32_t ReadLine(uint8_t* _buffer, int32_t _linenr, int32_t _start, int32_t _bytes) override {
    if (grid) return TGIS_LayerPixel::ReadLine(_buffer, _linenr, _start, _bytes);
    int32_t n = 0;
    // Stops at the row's end and returns the bytes written: _start 15 with _bytes 6 gives 3.
    // Values wrap at 256, so byte 7 of row 0 is 259 - 256 = 3.
    for (int32_t i = _start; i < 18 && n < _bytes; ++i, ++n)
      _buffer[n] = static_cast<uint8_t>(i * 37 + _linenr);
    return n;
  }
  void Exercise(const std::vector<std::string>& _zones) {
    TGIS_ParamsPixel& pixel = GetParams().Pixel();
    for (styling::ZoneList* list :
         {&pixel.TransparentZones(), &pixel.GrayMapZones(), &pixel.RedMapZones(),
          &pixel.GreenMapZones(), &pixel.BlueMapZones(), &pixel.FullRGBMapZones(),
          &pixel.AltitudeMapZones()})
      list->Assign(_zones);
    // The bands are prepared again after each change of the grey flag, before anything is read or
    // mapped.
    for (const bool grey : {false, true}) {
      pixel.SetGrayScale(grey);
      PrepareBands();
      TGIS_PixelBuffer band(4, 2);
      ReadBand(band, {0, 0, 5, 1}, 2, 4);
      MapGridValue(GetParams(), 50);
      MapColorValue(GetParams(), 0x123456);
    }
  }

 private:
  bool grid;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The viewer and both layers outlive each call, so later inputs reuse them.
  static TGIS_Viewer viewer;
  static Picture* picture = static_cast<Picture*>(viewer.Add(std::make_unique<Picture>(false)));
  static Picture* grid = static_cast<Picture*>(viewer.Add(std::make_unique<Picture>(true)));
  // Starting with one empty text keeps back() valid. "a\n\nb" gives three zones, the middle one
  // empty; the newline that opens the 200th ends the loop, leaving that zone empty.
  std::vector<std::string> zones(1);
  for (size_t i = 0; i < size && zones.size() < 200; ++i) {
    if (data[i] == '\n')
      zones.emplace_back();
    else
      zones.back() += static_cast<char>(data[i]);
  }
  picture->Exercise(zones);
  grid->Exercise(zones);
  return 0;
}
