// CGM symbols come from files users pick: whatever bytes they hold, reading them either fails
// with an exception or gives a drawing that prepares, draws and draws along a line without a
// crash, a hang or a floating-point trap.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "styling/line_symbol_drawing.h"
#include "styling/symbol_cgm.h"
#include "tests/fuzz/symbol_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::SymbolCanvas canvas;
  try {
    TGIS_SymbolCGM symbol("fuzz.cgm", std::span<const std::uint8_t>(data, size));
    symbol.Prepare(canvas, -24, 0x0000FF, 0x00FF00, 0.5, 0, gisLabelPositionUpLeft, true);
    symbol.Draw(32, 32);
    symbol.SetAutoCenter(true);
    symbol.Prepare(canvas, -9, 0xFF00000D, 0xFF00000D, 0, -3, gisLabelPositionMiddleCenter, false);
    const std::vector<TPoint> line{{-10, 5}, {70, 40}, {20, 60}};
    GisDrawLineSymbol(canvas, symbol, line, static_cast<int>(line.size()));
    symbol.Unprepare();
  } catch (const std::exception&) {
  }
  return 0;
}
