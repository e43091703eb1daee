// Reads back the drawing list of an SVG document, record by record, for the reader's tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "styling/file_svg.h"
#include "styling/svg_record_bytes.h"

// Turns an SVG text into a loaded drawing and unpacks its byte list into plain structs that tests
// can compare. ReadSvg wraps a body in an svg element, LoadSvg parses it, and DecodeSvg walks the
// resulting list from front to back. Fields must be read in the order they lie in the list, since
// each read starts where the last one stopped.
struct SvgPoint {
  double X = 0;
  double Y = 0;
};

struct SvgRecord {
  styling::svgrecord::Header Header;
  std::vector<SvgPoint> Points;
  std::vector<int32_t> Parts;
  // Read for kind 3 only, as is FontSize; a later record of another kind repeats the last text's
  // values.
  double Rotation = 0;
  double FontSize = 0;
  std::string Text;
};

struct SvgRecords {
  std::vector<SvgRecord> Records;
  bool Ended = false;  // an end record closed the list
};

inline SvgRecords DecodeSvg(const std::vector<std::uint8_t>& _list) {
  SvgRecords out;
  styling::svgrecord::Reader reader(_list);
  SvgRecord r;
  // Without a kind 0 record the loop stops when no header can be read, and Ended stays false.
  while (reader.ReadHeader(r.Header)) {
    if (r.Header.kind == 0) {
      out.Ended = true;
      break;
    }
    r.Points.resize(static_cast<size_t>(r.Header.pointCount));
    for (SvgPoint& p : r.Points) {
      reader.ReadDouble(p.X);
      reader.ReadDouble(p.Y);
    }
    // The one record is reused for the whole list, so parts and text of the record before must be
    // emptied.
    r.Parts.clear();
    r.Text.clear();
    if (r.Header.kind == 3) {
      int32_t n = 0;
      reader.ReadInt32(n);
      reader.ReadDouble(r.Rotation);
      reader.ReadDouble(r.FontSize);
      std::span<const std::uint8_t> bytes;
      // The length n also counts the two doubles just read, 16 bytes: n = 18 leaves 2 bytes of
      // text.
      reader.ReadBytes(static_cast<size_t>(n - 16), bytes);
      r.Text.assign(bytes.begin(), bytes.end());
    } else if (r.Header.kind == 4) {
      int32_t count = 0;
      reader.ReadInt32(count);
      r.Parts.resize(static_cast<size_t>(count));
      for (int32_t& part : r.Parts) reader.ReadInt32(part);
    }
    out.Records.push_back(r);
  }
  return out;
}

inline std::unique_ptr<TGIS_FileSVG> LoadSvg(std::string_view _document) {
  auto svg = std::make_unique<TGIS_FileSVG>();
  svg->Load(std::string(),
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(_document.data()),
                                          _document.size()));
  return svg;
}

// The records of a document whose body is `_body` inside an svg element with the given view box.
inline SvgRecords ReadSvg(std::string_view _body, std::string_view _viewBox = "0 0 100 100") {
  const std::string document = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" +
                               std::string(_viewBox) + "\">" + std::string(_body) + "</svg>";
  // The temporary drawing lives until this full expression ends, so it outlasts the decoding; the
  // returned records hold their own copies.
  return DecodeSvg(LoadSvg(document)->Parser().DrawingList());
}
