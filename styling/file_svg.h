#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "drawing/vcl_types.h"
#include "styling/svg_parser.h"

class TGIS_GDI;

// An SVG drawing read once into a drawing list and drawn any number of times (see T_SVGParser
// for the subset read).
class TGIS_FileSVG {
 public:
  // Larger files are refused: a symbol is a small drawing.
  static constexpr std::uint64_t kMaxFileSize = 16u * 1024 * 1024;

  TGIS_FileSVG();

  // Reads the document from the file `_path` when it names one, else from `_stream` when given;
  // with neither nothing is read. Raises EGIS_Exception: "0090 ..." with the XML reader's
  // message and line for a document that is not well-formed, "0034 ..." for one the drawing
  // cannot be read from (a number that does not read, nesting or size beyond the limits).
  // No external entity or DTD is ever loaded.
  void Load(const std::string& _path, std::optional<std::span<const std::uint8_t>> _stream);

  void Draw(TGIS_GDI& _canvas, TPoint _origin, TPoint _offset, double _symSin, double _symCos,
            double _symScale, TColor _symColor1, TColor _symColor2);

  const TSvgViewBox& SVGViewBox() const { return oSvg->ViewBox(); }
  const T_SVGParser& Parser() const { return *oSvg; }

 private:
  std::unique_ptr<T_SVGParser> oSvg;
};
