#include "shapes/shape_import.h"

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

std::unique_ptr<TGIS_Shape> CreateFromWKT(const TGIS_Shape& _shape, std::string_view _wkt) {
  return Installed(&ShapeOperationHooks::CreateFromWKT, "CreateFromWKT")(_wkt, _shape.Layer());
}

std::unique_ptr<TGIS_Shape> CreateFromEWKT(const TGIS_Shape& _shape, std::string_view _ewkt) {
  return Installed(&ShapeOperationHooks::CreateFromWKT, "CreateFromEWKT")(_ewkt, _shape.Layer());
}

std::unique_ptr<TGIS_Shape> CreateFromWKB(const TGIS_Shape& _shape,
                                          std::span<const std::uint8_t> _wkb) {
  return Installed(&ShapeOperationHooks::CreateFromWKB, "CreateFromWKB")(_wkb, _shape.Layer());
}

std::unique_ptr<TGIS_Shape> CreateFromEWKB(const TGIS_Shape& _shape,
                                           std::span<const std::uint8_t> _ewkb) {
  return Installed(&ShapeOperationHooks::CreateFromWKB, "CreateFromEWKB")(_ewkb, _shape.Layer());
}

std::unique_ptr<TGIS_Shape> CreateFromGDO(const TGIS_Shape& _shape,
                                          std::span<const std::uint8_t> _gdo) {
  return Installed(&ShapeOperationHooks::CreateFromGDO, "CreateFromGDO")(_gdo, _shape.Layer());
}

std::unique_ptr<TGIS_Shape> CreateFromJSON(const TGIS_Shape& _shape, std::string_view _json) {
  return Installed(&ShapeOperationHooks::CreateFromJSON, "CreateFromJSON")(_json, _shape.Layer());
}

std::unique_ptr<TGIS_Shape> CreateFromGML(const TGIS_Shape& _shape, std::string_view _gml) {
  return Installed(&ShapeOperationHooks::CreateFromGML, "CreateFromGML")(_gml, _shape.Layer());
}

void ImportFromWKT(TGIS_Shape& _shape, std::string_view _wkt) {
  ImportShape(_shape, CreateFromWKT(_shape, _wkt), ImportRule::Wkt);
}

void ImportFromEWKT(TGIS_Shape& _shape, std::string_view _ewkt) {
  ImportShape(_shape, CreateFromEWKT(_shape, _ewkt), ImportRule::Wkt);
}

void ImportFromWKB(TGIS_Shape& _shape, std::span<const std::uint8_t> _wkb) {
  ImportShape(_shape, CreateFromWKB(_shape, _wkb), ImportRule::Binary);
}

void ImportFromEWKB(TGIS_Shape& _shape, std::span<const std::uint8_t> _ewkb) {
  ImportShape(_shape, CreateFromEWKB(_shape, _ewkb), ImportRule::Binary);
}

void ImportFromGDO(TGIS_Shape& _shape, std::span<const std::uint8_t> _gdo) {
  ImportShape(_shape, CreateFromGDO(_shape, _gdo), ImportRule::Binary);
}

void ImportFromJSON(TGIS_Shape& _shape, std::string_view _json) {
  ImportShape(_shape, CreateFromJSON(_shape, _json), ImportRule::Text);
}

void ImportFromGML(TGIS_Shape& _shape, std::string_view _gml) {
  ImportShape(_shape, CreateFromGML(_shape, _gml), ImportRule::Text);
}

void ImportFromVAR(TGIS_Shape& _shape, std::span<const std::uint8_t> _var) {
  RecordBlocks blocks;
  try {
    blocks = VariantBlocks(_shape.ShapeType(), _shape.Dimension(), _var);
  } catch (...) {
    _shape.Recreate(nullptr, {}, false, _shape.Uid(), _shape.Layer(), _shape.Dimension());
    throw;
  }
  // Not mapped: the shape copies the geometry out of the caller's array.
  _shape.Recreate(nullptr, blocks, false, _shape.Uid(), _shape.Layer(), _shape.Dimension());
}

}  // namespace shapes
