#include "formats/raster/file_tab.h"

#include <cmath>

#include "crs/coordinate_system.h"
#include "crs/mapinfo_clause.h"
#include "formats/raster/layer_pixel.h"
#include "foundation/code_page.h"
#include "foundation/conversion_error.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/text_file_reader.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"

namespace {

// A registration is a few lines; anything near this size is not one.
constexpr size_t kMaxTabBytes = size_t{16} << 20;
// The part of a control-point line that is looked at.
constexpr size_t kMaxControlPointText = 1024;

// The line begins with the keyword, letter case ignored.
bool Begins(const std::string& _line, std::string_view _keyword) {
  return _line.size() >= _keyword.size() &&
         foundation::SameTextAscii(std::string_view(_line).substr(0, _keyword.size()), _keyword);
}

int32_t CharsetCodePage(const std::string& _charset, int32_t _current) {
  if (_charset == "WINDOWSLATIN1") return 1252;
  if (_charset == "WINDOWSLATIN2") return 1250;
  return _current;
}

// A coordinate of a control point: a finite number with "." as decimal separator (the comma
// separates the parts).
double PointNumber(const std::string& _text) {
  const double value = GisStrToFloatTolerant(_text);
  if (!std::isfinite(value)) throw EConvertError("'" + _text + "' is not a finite number");
  return value;
}

}  // namespace

TGIS_FileTAB::TGIS_FileTAB(const std::string& _path, bool /*_write*/)
    : tabPath(_path), tabCodePage(GisSystemCodePage()) {}

int32_t TGIS_FileTAB::Prerecognize() {
  if (!GisFileExistsNoRaise(tabPath)) return kTypeNone;
  tabType = kTypeNative;
  tabLines = foundation::ReadTextFileLines(tabPath, kMaxTabBytes);
  for (std::string& line : tabLines) line = std::string(foundation::TrimBlanks(line));
  size_t next = 0;
  int32_t count = 0;
  try {
    ReadHeader(next, count);
  } catch (...) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_TXTFILESTRUCT), tabPath, count);
  }
  tabLines.erase(tabLines.begin(), tabLines.begin() + static_cast<std::ptrdiff_t>(next));
  return tabType;
}

void TGIS_FileTAB::ReadHeader(size_t& _next, int32_t& _count) {
  const size_t n = tabLines.size();
  // Lines up to the "Definition Table" line are preamble; a field count met first is kept.
  while (_next < n) {
    const std::string& line = tabLines[_next];
    if (Begins(line, "FIELDS: ")) break;
    ++_next;
    ++_count;
    if (Begins(line, "Definition Table")) break;
  }
  TGIS_Tokenizer tokenizer;
  while (_next < n) {
    const std::string line = tabLines[_next++];
    ++_count;
    if (Begins(line, "File")) {
      tokenizer.Execute(line, " ", true);
      tabFilePath = tokenizer.Result().size() >= 2 ? tokenizer.Result()[1] : std::string();
    } else if (Begins(line, "Type")) {
      ReadTypeLine(line);
      if (tabType == kTypeRaster) {
        // The control points follow the Type line, each beginning with "(".
        tabExtracted.clear();
        tabExtractedLine = _count;
        while (_next < n && Begins(tabLines[_next], "(")) tabExtracted.push_back(tabLines[_next++]);
      } else if (tabType == kTypeNative || tabType == kTypeDBF) {
        ReadFieldList(_next, _count);
      } else if (tabType == kTypeAccess) {
        return;
      }
    } else if (Begins(line, "FIELDS:")) {
      --_next;
      --_count;
      ReadFieldList(_next, _count);
    } else if (Begins(line, "CoordSys")) {
      tabCoordSys = line;
    }
  }
}

void TGIS_FileTAB::ReadTypeLine(const std::string& _line) {
  TGIS_Tokenizer tokenizer;
  tokenizer.Execute(foundation::UnicodeUpperCase(_line), " ", true);
  const std::vector<std::string>& parts = tokenizer.Result();
  tabType = kTypeNone;
  if (parts.size() < 2) return;
  const std::string& kind = parts[1];
  if (kind == "NATIVE" || kind == "LINKED")
    tabType = kTypeNative;
  else if (kind == "DBF")
    tabType = kTypeDBF;
  else if (kind == "RASTER")
    tabType = kTypeRaster;
  else if (kind == "ACCESS")
    tabType = kTypeAccess;
  if (tabType != kTypeAccess) {
    if (parts.size() >= 4) tabCodePage = CharsetCodePage(parts[3], tabCodePage);
    return;
  }
  // "Type ACCESS TABLE name Charset "..."": a table line that stops short is malformed.
  if (parts.size() >= 3 && parts[2] == "TABLE") {
    tabTableName = parts.at(3);
    if (parts.size() >= 5) tabCodePage = CharsetCodePage(parts.at(5), tabCodePage);
  }
}

void TGIS_FileTAB::ReadFieldList(size_t& _next, int32_t& _count) {
  tabExtracted.clear();
  if (_next >= tabLines.size()) return;
  const std::string line = tabLines[_next++];
  ++_count;
  TGIS_Tokenizer tokenizer;
  tokenizer.Execute(line, " :");
  const std::vector<std::string>& parts = tokenizer.Result();
  if (parts.size() < 2) return;
  const auto fields = foundation::TryTextToInt64(parts[1]);
  if (!fields) return;
  tabExtractedLine = _count;
  for (int64_t i = 0; i < *fields && _next < tabLines.size(); ++i)
    tabExtracted.push_back(tabLines[_next++]);
}

std::vector<T_pointGCP> TGIS_FileTAB::ParseControlPoints(int32_t& _count) const {
  std::vector<T_pointGCP> points;
  TGIS_Tokenizer tokenizer;
  for (const std::string& line : tabExtracted) {
    ++_count;
    if (line.empty()) continue;
    tokenizer.Execute(std::string_view(line).substr(1, kMaxControlPointText), " (),", true);
    const std::vector<std::string>& parts = tokenizer.Result();
    // The positions stand before the label; a line without a whole map and pixel position
    // places nothing.
    size_t positions = 0;
    while (positions < parts.size() && !foundation::SameTextAscii(parts[positions], "Label"))
      ++positions;
    if (positions < 4) continue;
    const TGIS_Point map{PointNumber(parts[0]), PointNumber(parts[1])};
    const TGIS_Point pixel{std::nearbyint(PointNumber(parts[2])),
                           std::nearbyint(PointNumber(parts[3]))};
    points.push_back({pixel, map, _count, true});
  }
  return points;
}

std::vector<T_pointGCP> TGIS_FileTAB::ControlPoints() const {
  int32_t count = tabExtractedLine;
  try {
    return ParseControlPoints(count);
  } catch (...) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_TXTFILESTRUCT), tabPath, count);
  }
}

void TGIS_FileTAB::ReadRaster(TGIS_LayerPixel& _layer) {
  int32_t count = tabExtractedLine;
  try {
    TGIS_TransformPolynomial t;
    for (const T_pointGCP& p : ParseControlPoints(count)) t.AddPoint(p.Src, p.Dst, p.Uid, true);
    // Fewer than three points, or three on a line, fit no plane: the table places nothing.
    if (!t.Prepare(gisPolynomialOrderFirst))
      throw EConvertError("fewer than three control points off one line");
    const double w = _layer.FBitWidth;
    const double h = _layer.FBitHeight;
    const TGIS_Point p0 = t.Transform({0, 0});
    const double a = (t.Transform({w, 0}).X - p0.X) / w;
    const double e = (t.Transform({0, h}).Y - p0.Y) / h;
    const TGIS_Point pc = t.Transform({w / 2, h / 2});
    const double b = (pc.X - (a * w / 2 + p0.X)) / (h / 2);
    const double d = (pc.Y - (e * h / 2 + p0.Y)) / (w / 2);
    // The control points' pixel positions count from the upper-left corner of the picture, as
    // the tables' writers and GDAL take them; the world values place the centre of the
    // upper-left pixel.
    const TGIS_Point centre = t.Transform({0.5, 0.5});
    _layer.SetWorld(a, d, b, e, centre.X, centre.Y);
    try {
      TGIS_CSCoordinateSystem* cs = GisMapInfoCoordSysToCS(tabCoordSys);
      // An earth clause whose numbers no table holds gives the unknown system: the registration
      // has lost its system, which a non-earth clause never had.
      if (cs->EPSG() == 0 && !tabCoordSys.empty() &&
          foundation::UnicodeUpperCase(tabCoordSys).find("NONEARTH") == std::string::npos)
        throw EConvertError("the CoordSys clause names a projection, datum or unit no table holds");
      _layer.SetCS(cs);
    } catch (...) {
      _layer.SetCS(GisCSUnknownCoordinateSystem());
      throw;
    }
  } catch (const std::exception& e) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_TXTFILESTRUCT), tabPath, count, e);
  } catch (...) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_TXTFILESTRUCT), tabPath, count);
  }
}
