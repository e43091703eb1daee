// World files and MapInfo raster registrations sit beside pictures from anywhere: whatever bytes
// they hold, placing a picture by them must end in a placement or EGIS_Exception, and a placement
// is always finite. The first byte chooses which of the two side files the rest becomes.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/raster/layer_pixel.h"
#include "foundation/exception.h"

namespace {

class Picture : public TGIS_LayerPixel {
 public:
  Picture() {
    FBitWidth = 37;
    FBitHeight = 23;
    realBitCount = 24;
  }
  void Paint() override {}
  bool Draw() override { return false; }
  void Place() {
    ReadWorldFiles({".jgw"});
    TGIS_LayerPixel::SetUp();
  }
};

bool Finite(const TGIS_Extent& _e) {
  return std::isfinite(_e.XMin) && std::isfinite(_e.YMin) && std::isfinite(_e.XMax) &&
         std::isfinite(_e.YMax);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string folder = [] {
    const std::string path = "/tmp/corvaxa-georef-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(path);
    return path;
  }();
  const bool world = data[0] & 1;
  std::filesystem::remove(folder + "/p.jgw");
  std::filesystem::remove(folder + "/p.tab");
  std::ofstream(folder + (world ? "/p.jgw" : "/p.tab"), std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  Picture picture;
  picture.SetPath(folder + "/p.raw");
  try {
    picture.Place();
  } catch (const EGIS_Exception&) {
    return 0;
  }
  if (!Finite(picture.Extent()) || !(picture.ScaleX() > 0) || !(picture.ScaleY() < 0))
    __builtin_trap();
  return 0;
}
