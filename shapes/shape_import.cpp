// Shapes read from the interchange forms, and a shape's geometry replaced by what was read.

#include "foundation/object.h"
#include "shapes/shape.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_operation_hooks.h"
#include "shapes/shape_polygon.h"
#include "shapes/variant_blocks.h"

namespace shapes {

namespace {

template <typename Hook>
Hook Installed(Hook ShapeOperationHooks::*_entry, const char* _operation) {
  const Hook hook = InstalledShapeOperationHooks().*_entry;
  if (!hook) RaiseShapeOperationMissing(_operation);
  return hook;
}

// How an import adds the read points: the text forms unconditionally as viewer coordinates
// (WKT also drops a polygon ring's repeated closing point), the binary forms as stored.
enum class ImportRule { Text, Wkt, Binary };

struct UnlockWhenLocked {
  TGIS_Shape& shape;
  bool locked;
  ~UnlockWhenLocked() {
    if (locked) shape.Unlock();
  }
};

// `_read` (null when nothing was read) replaces the geometry of `_shape` by the rule.
void ImportShape(TGIS_Shape& _shape, std::unique_ptr<TGIS_Shape> _read, ImportRule _rule) {
  // The read shape's points are taken as stored.
  if (_read) _read->Lock(gisLockProjection);
  // Reset leaves a mapped record in place, and the parts read would be appended to it.
  _shape.MakeOwnGeometry();
  _shape.Reset();
  if (dynamic_cast<TGIS_ShapeComplex*>(&_shape)) {
    _shape.Recreate(_read.get(), {}, false, _shape.Uid(), _shape.Layer(), _shape.Dimension());
    return;
  }
  if (!GisIsSameClass(_read.get(), &_shape)) return;

  const bool binary = _rule == ImportRule::Binary;
  const UnlockWhenLocked unlock{_shape, binary};
  if (binary) _shape.Lock(gisLockProjection);
  // A ring's closing point repeats its first; the polygon closes its rings by its own rules.
  const bool dropClosing =
      _rule == ImportRule::Wkt && dynamic_cast<TGIS_ShapePolygon*>(&_shape) != nullptr;
  const bool threeD = _shape.Shape3D();
  const TGIS_Shape& read = *_read;
  for (int part = 0; part < read.GetNumParts(); ++part) {
    _shape.AddPart();
    int size = read.GetPartSize(part);
    if (dropClosing && size > 1) {
      const TGIS_Point first = read.GetPoint(part, 0);
      const TGIS_Point last = read.GetPoint(part, size - 1);
      if (first.X == last.X && first.Y == last.Y) --size;
    }
    for (int pos = 0; pos < size; ++pos) {
      if (threeD && binary)
        _shape.AddPoint3D(read.GetPoint3D(part, pos));
      else if (threeD)
        _shape.AddPointUnconditional3D(read.GetPoint3D(part, pos));
      else if (binary)
        _shape.AddPoint(read.GetPoint(part, pos));
      else
        _shape.AddPointUnconditional(read.GetPoint(part, pos));
    }
  }
}

}  // namespace

}  // namespace shapes

using shapes::ImportRule;
using shapes::ImportShape;
using shapes::Installed;
using shapes::ShapeOperationHooks;

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromWKT(std::string_view _wkt) const {
  return Installed(&ShapeOperationHooks::CreateFromWKT, "CreateFromWKT")(_wkt, Layer());
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromEWKT(std::string_view _ewkt) const {
  return Installed(&ShapeOperationHooks::CreateFromWKT, "CreateFromEWKT")(_ewkt, Layer());
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromWKB(std::span<const std::uint8_t> _wkb) const {
  return Installed(&ShapeOperationHooks::CreateFromWKB, "CreateFromWKB")(_wkb, Layer());
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromEWKB(std::span<const std::uint8_t> _ewkb) const {
  return Installed(&ShapeOperationHooks::CreateFromWKB, "CreateFromEWKB")(_ewkb, Layer());
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromGDO(std::span<const std::uint8_t> _gdo) const {
  return Installed(&ShapeOperationHooks::CreateFromGDO, "CreateFromGDO")(_gdo, Layer());
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromJSON(std::string_view _json) const {
  return Installed(&ShapeOperationHooks::CreateFromJSON, "CreateFromJSON")(_json, Layer());
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromGML(std::string_view _gml) const {
  return Installed(&ShapeOperationHooks::CreateFromGML, "CreateFromGML")(_gml, Layer());
}

void TGIS_Shape::ImportFromWKT(std::string_view _wkt) {
  ImportShape(*this, CreateFromWKT(_wkt), ImportRule::Wkt);
}

void TGIS_Shape::ImportFromEWKT(std::string_view _ewkt) {
  ImportShape(*this, CreateFromEWKT(_ewkt), ImportRule::Wkt);
}

void TGIS_Shape::ImportFromWKB(std::span<const std::uint8_t> _wkb) {
  ImportShape(*this, CreateFromWKB(_wkb), ImportRule::Binary);
}

void TGIS_Shape::ImportFromEWKB(std::span<const std::uint8_t> _ewkb) {
  ImportShape(*this, CreateFromEWKB(_ewkb), ImportRule::Binary);
}

void TGIS_Shape::ImportFromGDO(std::span<const std::uint8_t> _gdo) {
  ImportShape(*this, CreateFromGDO(_gdo), ImportRule::Binary);
}

void TGIS_Shape::ImportFromJSON(std::string_view _json) {
  ImportShape(*this, CreateFromJSON(_json), ImportRule::Text);
}

void TGIS_Shape::ImportFromGML(std::string_view _gml) {
  ImportShape(*this, CreateFromGML(_gml), ImportRule::Text);
}

void TGIS_Shape::ImportFromVAR(std::span<const std::uint8_t> _var) {
  shapes::RecordBlocks blocks;
  try {
    blocks = shapes::VariantBlocks(ShapeType(), Dimension(), _var);
  } catch (...) {
    Recreate(nullptr, {}, false, Uid(), Layer(), Dimension());
    throw;
  }
  // Not mapped: the shape copies the geometry out of the caller's array.
  Recreate(nullptr, blocks, false, Uid(), Layer(), Dimension());
}
