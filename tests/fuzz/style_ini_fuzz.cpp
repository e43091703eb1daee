// Style ini files come from users and downloads: whatever bytes they hold, loading them, reading
// every value through every style value reader, loading whole vector and raster style lists from
// them and saving those again must end in a value or EGIS_Exception.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/exception.h"
#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "styling/params_section_pixel.h"
#include "styling/params_section_vector.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_list.h"

namespace {

std::string ScratchFile() { return "/tmp/corvaxa-ini-fuzz-" + std::to_string(::getpid()) + ".ini"; }

void ReadEveryValue(const std::string& _text) {
  (void)GisTextToColor(_text, 1);
  (void)GisTextToInteger(_text, 1);
  (void)GisTextToFloat(_text, 1);
  (void)GisTextToString(_text, "d");
  (void)GisTextToLabelPositions(_text, TGIS_LabelPositions{});
  (void)GisTextToFontStyle(_text, 0);
  (void)GisTextToFontCharset(_text, 1);
  (void)GisTextToPenStyle(_text, psSolid);
  // Every string survives the escape, line breaks, the empty text and the marker included, and
  // its escaped form fits on one line.
  const std::string escaped = GisStringToText(_text);
  if (GisTextToString(escaped, "d") != _text || escaped.find_first_of("\r\n") != std::string::npos)
    __builtin_trap();
}

template <typename Section>
void LoadAndSaveStyle(TGIS_Ini& _ini) {
  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list(&current);
  list.SetUp(std::make_unique<Section>());
  _ini.SetLayer();
  list.LoadFromIni(_ini);
  std::vector<std::string> text;
  list.SaveToStrings(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFile();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    return 0;
  }
  try {
    TGIS_Ini ini(path);
    for (int32_t k = 0; k < 3; ++k) {
      ini.SetSection(k);
      for (const auto& pair : ini.SectionPairs()) ReadEveryValue(pair.second);
    }
    LoadAndSaveStyle<TGIS_ParamsSectionVector>(ini);
    LoadAndSaveStyle<TGIS_ParamsSectionPixel>(ini);
    ini.SetSubLayer(std::string("roads"));
    std::vector<std::string> zone;
    ini.ReadZone("Zone", zone);
  } catch (const EGIS_Exception&) {
  }
  GisSymbolList().Clear();
  std::remove(path.c_str());
  return 0;
}
