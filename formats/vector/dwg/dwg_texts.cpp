/*
 * Reads single-line texts, attributes and multi-line texts, and builds each into one point
 * carrying a label. ReadObject stores the fields; BuildShape later picks the anchor point, sends
 * it through the entity matrix and hands text, rotation, position and colour to LabelShape.
 * Attributes and their definitions reuse the single-line code and differ only in the extra data
 * read by ReadAttribute and in the text that Label returns.
 */
#include "formats/vector/dwg/dwg_texts.h"

#include <cmath>
#include <numbers>

#include "formats/vector/dwg/dwg_reader.h"
#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"

namespace {

// Fields of a 2000 text that its data flag says are left out (they keep 0).
constexpr std::uint8_t kNoElevation = 1;
constexpr std::uint8_t kNoAlignmentPoint = 2;
constexpr std::uint8_t kNoObliqueAngle = 4;
constexpr std::uint8_t kNoRotation = 8;
constexpr std::uint8_t kNoWidthFactor = 16;
constexpr std::uint8_t kNoGeneration = 32;
constexpr std::uint8_t kNoHAlign = 64;
constexpr std::uint8_t kNoVAlign = 128;
// Horizontal justifications of a text that span the insertion point to the alignment point.
constexpr std::uint32_t kAligned = 3;
constexpr std::uint32_t kFit = 5;
// A direction whose x is below this counts as straight up or down.
constexpr double kVertical = 1e-6;

// The point and its label, coloured as the entity.
void LabelShape(TGIS_Shape& _shape, const std::string& _label,
                double _rotation, TGIS_LabelPosition _position, TGIS_Color _colour) {
  // The text is stored in a field and the label told to show that field, so the name here and in
  // SetField below must be the same.
  _shape.SetField("DWG_LABEL", _label);
  TGIS_ParamsSectionVector& params = _shape.Params();
  params.Marker().SetSize(1);
  TGIS_ParamsLabel& label = params.Labels();
  label.SetAlignment(gisLabelAlignmentCenter);
  label.SetField("DWG_LABEL");
  label.SetRotate(_rotation);
  label.SetColor(_colour);
  // The font is changed in a local copy and takes effect only through SetFont.
  TFont font = label.Font();
  font.Color = _colour;
  label.SetFont(font);
  label.SetPosition(TGIS_LabelPositions{_position});
}

}  // namespace

// The horizontal value picks the row and the vertical one the column: 2 and 3 give row 2, column
// 2, which is DownLeft. An unlisted value in either, such as a horizontal 6, gives MiddleCenter
// whatever the other is.
TGIS_LabelPosition DwgLabelPosition(std::uint32_t _hAlign, std::uint32_t _vAlign) {
  // Rows: right of the point, centred on it, left of it; columns: middle, up, down.
  static constexpr TGIS_LabelPosition kTable[3][3] = {
      {gisLabelPositionMiddleRight, gisLabelPositionUpRight, gisLabelPositionDownRight},
      {gisLabelPositionMiddleCenter, gisLabelPositionUpCenter, gisLabelPositionDownCenter},
      {gisLabelPositionMiddleLeft, gisLabelPositionUpLeft, gisLabelPositionDownLeft},
  };
  int row;
  switch (_hAlign) {
    // Aligned (3) and fitted (5) texts share the row of left texts (0), since BuildShape starts
    // all three at the insertion point.
    case 0: case 3: case 5: row = 0; break;
    case 1: case 4: row = 1; break;
    case 2: row = 2; break;
    default: return gisLabelPositionMiddleCenter;
  }
  int column;
  switch (_vAlign) {
    case 0: case 2: column = 0; break;
    case 1: column = 1; break;
    case 3: column = 2; break;
    default: return gisLabelPositionMiddleCenter;
  }
  return kTable[row][column];
}

void TDWG_Text::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  // R13 and R14 store every field. The other layout opens with a flag byte whose set bits name the
  // fields left out, and it also differs in field order and number formats.
  if (IsR13R14()) {
    elevation = in.ReadBD();
    insertionPoint = in.Read2RD();
    alignmentPoint = in.Read2RD();
    extrusion = in.Read3BD();
    thickness = in.ReadBD();
    obliqueAngle = in.ReadBD();
    rotationAngle = in.ReadBD();
    height = in.ReadBD();
    widthFactor = in.ReadBD();
    text = in.ReadTV();
    generation = in.ReadBS();
    hAlign = in.ReadBS();
    vAlign = in.ReadBS();
  } else {
    dataFlag = static_cast<std::int8_t>(in.ReadRC());
    // A set bit means absent, hence the comparison with 0. With a flag of 3, the elevation and the
    // alignment point are skipped and the other optional fields are read. The cast undoes the sign
    // of dataFlag before the mask is applied.
    const auto has = [this](std::uint8_t _bit) { return (static_cast<std::uint8_t>(dataFlag) & _bit) == 0; };
    if (has(kNoElevation)) elevation = in.ReadRD();
    insertionPoint = in.Read2RD();
    if (has(kNoAlignmentPoint)) {
      // ReadDD is given the matching insertion coordinate as its default, so the insertion point
      // has to be read first.
      alignmentPoint.x = in.ReadDD(insertionPoint.x);
      alignmentPoint.y = in.ReadDD(insertionPoint.y);
    }
    extrusion = in.ReadBE();
    thickness = in.ReadBT();
    if (has(kNoObliqueAngle)) obliqueAngle = in.ReadRD();
    if (has(kNoRotation)) rotationAngle = in.ReadRD();
    height = in.ReadRD();
    if (has(kNoWidthFactor)) widthFactor = in.ReadRD();
    text = in.ReadTV();
    if (has(kNoGeneration)) generation = in.ReadBS();
    if (has(kNoHAlign)) hAlign = in.ReadBS();
    if (has(kNoVAlign)) vAlign = in.ReadBS();
  }
  // The hook has to run here, between the text's data and the handles, because that is where
  // attributes keep their tag and the values after it.
  ReadAttribute();
  ReadCommonHandles();
  style = GetH();
}

// A justified text is anchored at its alignment point, beside which the label position puts the
// label; a left, aligned or fitted text starts at its insertion point.
void TDWG_Text::BuildShape() {
  NewShape(gisShapeTypePoint);
  // The matrix must be ready before AddPoint, which follows with coordinates still in the entity's
  // own axes.
  PrepareMatrix(extrusion);
  // Without this test, a justified text whose alignment point was left out would be placed at 0,
  // 0, the point's default. It falls back to the insertion point instead.
  const bool hasAlignmentPoint =
      IsR13R14() || (static_cast<std::uint8_t>(dataFlag) & kNoAlignmentPoint) == 0;
  const bool anchored = (hAlign != 0 || vAlign != 0) && hAlign != kAligned && hAlign != kFit;
  const TDWG_2D at = hasAlignmentPoint && anchored ? alignmentPoint : insertionPoint;
  AddPoint(TDWG_3D{at.x, at.y, elevation});
  if (shp)
    LabelShape(*shp, Label(), -rotationAngle, DwgLabelPosition(hAlign, vAlign),
               rdr->EntityColor(*this));
  FinishShape();
}

void TDWG_Attrib::ReadAttribute() {
  TDWG_Bits& in = Data();
  tag = in.ReadTV();
  fieldLength = in.ReadBS();
  flags = static_cast<std::int8_t>(in.ReadRC());
}

void TDWG_Attdef::ReadAttribute() {
  // The inherited part comes first in the stream, so the prompt is read after the tag, field
  // length and flags.
  TDWG_Attrib::ReadAttribute();
  prompt = Data().ReadTV();
}

void TDWG_MText::ReadObject() {
  ReadCommon();
  TDWG_Bits& in = Data();
  insertionPoint = in.Read3BD();
  extrusion = in.Read3BD();
  xAxisDirection = in.Read3BD();
  // Width comes before height here, the reverse of their declaration in the class; the stream's
  // order counts.
  width = in.ReadBD();
  height = in.ReadBD();
  attachment = in.ReadBS();
  drawingDir = in.ReadBS();
  extHeight = in.ReadBD();
  extWidth = in.ReadBD();
  text = in.ReadTV();
  // The line spacing values exist from R2000 on, and one more number follows only in 2004
  // drawings. Both must be taken before the handles.
  if (IsR2000On()) {
    lineSpacingStyle = in.ReadBS();
    lineSpacingFactor = in.ReadBD();
    unknown_bit = in.ReadB();
  }
  if (Is2004()) unknown_long = in.ReadBL();
  ReadCommonHandles();
  styleHandle = GetH();
}

void TDWG_MText::BuildShape() {
  const double dx = xAxisDirection.x, dy = xAxisDirection.y;
  double rotation;
  // The threshold keeps the division away from a zero dx. The arctangent stays within a quarter
  // turn either way, so opposite directions give the same rotation: (1, 1) and (-1, -1) both yield
  // -pi/4.
  if (std::fabs(dx) >= kVertical) rotation = -std::atan(dy / dx);
  else rotation = dy > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  NewShape(gisShapeTypePoint);
  PrepareMatrix(extrusion);
  AddPoint(insertionPoint);
  if (shp)
    LabelShape(*shp, cad::MTextLabel(text), rotation, gisLabelPositionMiddleCenter,
               rdr->EntityColor(*this));
  FinishShape();
}
