#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/raster/transform_gcp.h"

class TGIS_LayerPixel;

// Reads the header of a MapInfo table (".tab"). For a raster table it gives the picture the
// table registers, its control points (pixel position to map position) and its CoordSys clause,
// and places a pixel layer by them. The headers of native, dBASE, linked and Access tables are
// recognised too, their field lists taken apart.
class TGIS_FileTAB {
 public:
  // Kinds of table Prerecognize tells apart.
  static constexpr int32_t kTypeNone = 0;
  static constexpr int32_t kTypeNative = 1;
  static constexpr int32_t kTypeDBF = 2;
  static constexpr int32_t kTypeRaster = 3;
  static constexpr int32_t kTypeAccess = 4;

  // `_write` plays no part in reading.
  TGIS_FileTAB(const std::string& _path, bool _write);

  // Reads the file's header: 0 when the file does not exist, 1 when it has no Type line, else the
  // kind the Type line names. A header it cannot take apart raises EGIS_Exception "0090 File
  // structure error ..." with the path and the line number.
  int32_t Prerecognize();

  // After a Prerecognize that gave 3: fits an affine placement to the control points, hands it
  // to the layer's SetWorld and sets the layer's coordinate system from the CoordSys clause.
  // Fewer than three usable points, or points on one line, a control point or a clause that
  // cannot be read, and an earth clause naming what no table holds raise EGIS_Exception
  // "0090 ..." with the path, the line number and the reason (the layer then has the unknown
  // coordinate system when the clause was at fault).
  void ReadRaster(TGIS_LayerPixel& _layer);

  // The control points of a raster table after Prerecognize, in file order: source the pixel
  // position (rounded to whole pixels, halves to even), destination the map position, uid the
  // line number. Lines without a whole map and pixel position are skipped. Raises as ReadRaster.
  std::vector<T_pointGCP> ControlPoints() const;

  const std::string& FilePath() const { return tabFilePath; }
  int32_t CodePage() const { return tabCodePage; }
  const std::string& TableName() const { return tabTableName; }
  // The whole CoordSys line; empty when the table has none.
  const std::string& CoordSys() const { return tabCoordSys; }
  // The lines taken out as the table's body (control points or fields).
  const std::vector<std::string>& Extracted() const { return tabExtracted; }

 private:
  void ReadHeader(size_t& _next, int32_t& _count);
  void ReadTypeLine(const std::string& _line);
  void ReadFieldList(size_t& _next, int32_t& _count);
  // ControlPoints without the error translation; `_count` follows the lines read.
  std::vector<T_pointGCP> ParseControlPoints(int32_t& _count) const;

  std::vector<std::string> tabLines;
  std::vector<std::string> tabExtracted;
  int32_t tabExtractedLine = 0;
  std::string tabPath;
  int32_t tabType = kTypeNone;
  int32_t tabCodePage = 0;
  std::string tabFilePath;
  std::string tabCoordSys;
  std::string tabTableName;
};
