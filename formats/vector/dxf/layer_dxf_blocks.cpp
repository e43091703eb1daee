// Blocks of TGIS_LayerDXF: indexed by position during the head scan and read again from the file,
// under the insert's transform, at every INSERT.

#include <algorithm>
#include <numbers>

#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/dxf/layer_dxf_reading.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

}  // namespace

// Names are matched without regard to letter case, as inserts name their blocks: a second
// block of a name already taken, or a block without a name, can never be placed, and says so.
void TGIS_LayerDXF::indexBlock() {
  Reading& r = *reading;
  const std::int64_t position = r.in->Position();
  bool named = false;
  while (!r.in->Eof() && !isGroup(0, "ENDBLK") && !isGroup(1, "ENDBLK")) {
    if (!named && r.in->Code() == 2) {
      named = true;
      if (r.in->Value().empty())
        noteDamage("blocks have no name: they cannot be placed");
      else if (!r.blocks.emplace(r.in->Value(), position).second)
        noteDamage("blocks repeat the name of an earlier block (letter case aside): only the "
                   "first is placed");
    }
    readGroup();
  }
}

// An INSERT of a block already being expanded (at any depth: a cycle, which is reported), beyond
// the nesting limit, beyond the expansion budget or whose placement is not a usable transform
// places nothing. An array insert (columns 70 and rows 71 apart by 44 and 45, in the insert's
// rotated axes) places a copy at every cell while the budget lasts. When the insert ends, the
// transform and the layer of the enclosing insert apply again.
//
// A DIMENSION is drawn by its block (2), whose entities lie where the drawing shows them: the
// block is placed at the origin, unscaled and unturned, in the dimension's object system. Its
// other groups (definition points, measurement, dimension type) describe the dimension, not the
// placement. A dimension without its block draws nothing, and says so.
void TGIS_LayerDXF::readInsert(BlockReference _reference) {
  Reading& r = *reading;
  const cad::Matrix saved = r.insertTransform;
  const std::string savedName = r.insertName;
  struct Restore {
    Reading& R;
    const cad::Matrix& Transform;
    const std::string& Name;
    ~Restore() {
      R.insertTransform = Transform;
      R.insertName = Name;
    }
  } restore{r, saved, savedName};

  TGIS_Point3D extrusion{0, 0, 1, 0};
  TGIS_Point3D scale{1, 1, 1, 0};
  TGIS_Point3D insert{};
  double theta = 0;
  std::int64_t columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
  std::string block;
  readGroup();
  if (r.in->Code() == 8 && !isLayerVisible(r.in->Value())) return;
  std::int64_t after = r.in->Position();
  const bool dimension = _reference == BlockReference::Dimension;
  while (!r.in->Eof() && r.in->Code() != 0) {
    const int code = r.in->Code();
    const bool placing = !dimension || code == 2 || code == 8 || (code >= 210 && code <= 230);
    switch (placing ? code : -1) {
      case 2: block = r.in->Value(); break;
      // An insert on layer "0" inside a block lies on the layer of the insert around it, as
      // every entity there does, and hands that layer on to its own block's layer-"0" entities.
      case 8:
        if (r.in->Value() != "0") r.insertName = r.in->Value();
        break;
      case 10: insert.X = r.in->Real(); break;
      case 20: insert.Y = r.in->Real(); break;
      case 30: insert.Z = r.in->Real(); break;
      case 41: scale.X = r.in->Real(); break;
      case 42: scale.Y = r.in->Real(); break;
      case 43: scale.Z = r.in->Real(); break;
      case 50: theta = r.in->Real() * kDegree; break;
      case 70: columns = r.in->Integer(); break;
      case 71: rows = r.in->Integer(); break;
      case 44: columnSpacing = r.in->Real(); break;
      case 45: rowSpacing = r.in->Real(); break;
      case 210: extrusion.X = r.in->Real(); break;
      case 220: extrusion.Y = r.in->Real(); break;
      case 230: extrusion.Z = r.in->Real(); break;
      default: break;
    }
    after = r.in->Position();
    readGroup();
  }
  if (r.in->Eof()) after = r.in->Position();
  const auto placement = [&](std::int64_t _column, std::int64_t _row) {
    const TGIS_Point3D offset{static_cast<double>(_column) * columnSpacing,
                              static_cast<double>(_row) * rowSpacing, 0, 0};
    return cad::Matrix::Scaling(scale.X, scale.Y, scale.Z) * cad::Matrix::Translation(offset) *
           cad::Matrix::RotationZ(theta) * cad::Matrix::Translation(insert) *
           cad::Matrix::ObjectSystem(extrusion) * saved;
  };
  r.insertTransform = placement(0, 0);

  const auto found = r.blocks.find(block);
  if (found == r.blocks.end()) {
    if (dimension) noteDamage("dimensions have no block that draws them: they are left out");
    return;
  }
  columns = std::max<std::int64_t>(columns, 1);
  rows = std::max<std::int64_t>(rows, 1);
  // A scale, a rotation, a spacing or a point that is not a usable number would put every copy
  // nowhere.
  if (!r.insertTransform.IsFinite() || !placement(columns - 1, rows - 1).IsFinite()) {
    ++r.unusableEntities;
    return;
  }
  const bool atEnd = r.in->Eof();
  bool expanded = false;
  for (std::int64_t row = 0; row < rows; ++row)
    for (std::int64_t column = 0; column < columns; ++column) {
      if (r.expansionGroups >= r.groupBudget) {
        r.groupBudgetReached = true;
        row = rows;
        break;
      }
      r.insertTransform = placement(column, row);
      if (!r.expansion.Enter(found->second)) {
        row = rows;
        break;
      }
      expandBlock(found->second);
      r.expansion.Leave();
      expanded = true;
    }
  if (!expanded) return;
  r.in->Seek(after);
  if (!atEnd) readGroup();
}

void TGIS_LayerDXF::expandBlock(std::int64_t _position) {
  Reading& r = *reading;
  r.in->Seek(_position);
  readGroup();
  bool baseComplete = false;
  TGIS_Point3D base{};
  const auto completeBase = [&] {
    baseComplete = true;
    r.insertTransform =
        cad::Matrix::Translation({-base.X, -base.Y, -base.Z, 0}) * r.insertTransform;
  };
  while (!r.in->Eof() && !isGroup(0, "ENDBLK") && r.expansion.Room() &&
         r.expansionGroups < r.groupBudget) {
    if (!baseComplete) {
      switch (r.in->Code()) {
        case 0: base.Z = 0; completeBase(); break;
        case 10: base.X = r.in->Real(); break;
        case 20: base.Y = r.in->Real(); break;
        case 30: base.Z = r.in->Real(); completeBase(); break;
        default: break;
      }
    }
    if (!dispatchEntity(true)) readGroup();
  }
  if (r.expansionGroups >= r.groupBudget) r.groupBudgetReached = true;
}
