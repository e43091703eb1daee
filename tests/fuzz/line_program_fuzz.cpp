// Line programs come from style files and ".SYM" files: whatever text they hold, compiling it
// either fails with an exception or gives a program that runs along a line without a crash, a
// hang or a floating-point trap. The same text is also read as a dash pattern.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "styling/line_symbol_drawing.h"
#include "styling/symbol_line.h"
#include "styling/symbol_line_ex.h"
#include "tests/fuzz/symbol_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::SymbolCanvas canvas;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<TPoint> line{{2, 2}, {60, 2}, {60, 60}, {2, 40}, {2, 40}, {30, 30}};
  try {
    TGIS_SymbolLineEx program("&" + text);
    program.Prepare(canvas, -3, 0x0000FF, 0x00FF00, 0, 0, gisLabelPositionMiddleCenter, false);
    GisDrawLineSymbol(canvas, program, line, static_cast<int>(line.size()));
    program.Unprepare();
  } catch (const std::exception&) {
  }
  TGIS_SymbolLine dashes(text);
  dashes.Prepare(canvas, -2, 0x0000FF, 0x00FF00, 0, 0, gisLabelPositionMiddleCenter, false);
  GisDrawLineSymbol(canvas, dashes, line, static_cast<int>(line.size()));
  dashes.Unprepare();
  return 0;
}
