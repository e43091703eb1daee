#include "geometry/geojson_reader.h"

#include <algorithm>
#include <string>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "geometry/json_iterator.h"
#include "geometry/json_tokenizer.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

using Elements = std::vector<std::unique_ptr<TGIS_JSONObject>>;

bool IsArray(const TGIS_JSONObject* _node) {
  return GisJSONGetType(_node) == gisGeoJSONTypeArray;
}
bool IsFilledArray(const TGIS_JSONObject* _node) {
  return IsArray(_node) && !_node->AsArray().empty();
}
// Element 0 of an array; null for anything else.
const TGIS_JSONObject* First(const TGIS_JSONObject* _node) {
  return IsFilledArray(_node) ? _node->AsArray().front().get() : nullptr;
}

TGIS_DimensionType DimensionOfPosition(const TGIS_JSONObject* _position) {
  if (!IsArray(_position)) return gisDimensionUnknown;
  switch (_position->AsArray().size()) {
    case 2: return gisDimensionXY;
    case 3: return gisDimensionXYZ;
    case 4: return gisDimensionXYZM;
    default: return gisDimensionUnknown;
  }
}

// Whether a point's "coordinates" hold no place: no array (null), an empty one, or one of nulls
// alone. Such a point is empty, as OGR writes an empty point, not one invented at 0, 0.
bool IsNoPosition(const TGIS_JSONObject* _position) {
  if (!IsArray(_position)) return true;
  const Elements& e = _position->AsArray();
  return std::all_of(e.begin(), e.end(), [](const auto& _element) { return !_element; });
}

// X, Y, then Z and M when present; an element that is no number counts by its conversion. A
// position of one number, or with X or Y null, has no place: refused rather than read with a
// coordinate of 0 the text does not hold.
void AddPosition(TGIS_Shape& _shape, const TGIS_JSONObject* _position) {
  if (!IsArray(_position)) return;
  const Elements& e = _position->AsArray();
  if (e.size() == 1)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDJSON), "position of one number", 0);
  if (e.size() < 2) return;
  if (!e[0] || !e[1])
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDJSON), "position without X or Y",
                         0);
  const auto value = [&](std::size_t _i) { return _i < e.size() && e[_i] ? e[_i]->AsDouble() : 0; };
  _shape.AddPoint3D({value(0), value(1), value(2), value(3)});
}

// Each position of a list as one more point of the current part.
void AddPositions(TGIS_Shape& _shape, const TGIS_JSONObject* _list) {
  if (!IsArray(_list)) return;
  for (const auto& position : _list->AsArray()) AddPosition(_shape, position.get());
}

class GeoJsonReader {
 public:
  GeoJsonReader(const TGIS_Shape* _source, const shapes::RecordBlocks& _ptr, bool _mapped,
                int _uid, shapes::ShapeLayer* _layer)
      : source(_source), blocks(_ptr), mapped(_mapped), uid(_uid), layer(_layer) {}

  std::unique_ptr<TGIS_Shape> ReadGeometry(const TGIS_JSONObject* _node) const {
    TGIS_JSONIter iter;
    if (!GisJSONFindMember("type", _node, iter)) return nullptr;
    const std::string type = iter.val ? iter.val->AsString() : std::string();
    GisJSONFindClose(iter);
    if (type == "GeometryCollection") return ReadCollection(_node);

    TGIS_JSONIter found;
    const bool present = GisJSONFindMember("coordinates", _node, found);
    const TGIS_JSONObject* coords = found.val;
    GisJSONFindClose(found);
    if (type == "Point") {
      if (!present) return nullptr;
      auto shape = Make<TGIS_ShapePoint>(DimensionOfPosition(coords));
      if (IsNoPosition(coords)) return shape;
      Fill(*shape, [&] {
        shape->AddPart();
        AddPosition(*shape, coords);
      });
      return shape;
    }
    // An empty array of points, lines or rings is the empty shape, as OGR reads it.
    if (type == "MultiPoint") {
      if (!IsArray(coords)) return nullptr;
      auto shape = Make<TGIS_ShapeMultiPoint>(DimensionOfPosition(First(coords)));
      Fill(*shape, [&] {
        for (const auto& position : coords->AsArray()) {
          shape->AddPart();
          AddPosition(*shape, position.get());
        }
      });
      return shape;
    }
    if (type == "LineString") {
      if (!present) return nullptr;
      auto shape = Make<TGIS_ShapeArc>(DimensionOfPosition(First(coords)));
      Fill(*shape, [&] {
        shape->AddPart();
        AddPositions(*shape, coords);
      });
      return shape;
    }
    if (type == "MultiLineString" || type == "Polygon") {
      if (!IsArray(coords)) return nullptr;
      const TGIS_DimensionType dim = DimensionOfPosition(First(First(coords)));
      std::unique_ptr<TGIS_Shape> shape;
      if (type == "Polygon") shape = Make<TGIS_ShapePolygon>(dim);
      else shape = Make<TGIS_ShapeArc>(dim);
      Fill(*shape, [&] {
        for (const auto& line : coords->AsArray()) {
          shape->AddPart();
          AddPositions(*shape, line.get());
        }
      });
      return shape;
    }
    if (type == "MultiPolygon") {
      if (!IsArray(coords)) return nullptr;
      const TGIS_JSONObject* polygon = First(coords);
      const TGIS_JSONObject* ring = First(polygon);
      // Without a first position there is no dimension to tell: none is invented (a ZM one would
      // have every writer tag the shape, and a collection holding it, ZM).
      const TGIS_DimensionType dim =
          IsFilledArray(polygon) && IsFilledArray(ring) && IsArray(First(ring))
              ? DimensionOfPosition(First(ring))
              : gisDimensionUnknown;
      auto shape = Make<TGIS_ShapePolygon>(dim);
      Fill(*shape, [&] {
        for (const auto& each : coords->AsArray()) {
          if (!IsArray(each.get())) continue;
          for (const auto& r : each->AsArray()) {
            shape->AddPart();
            AddPositions(*shape, r.get());
          }
        }
      });
      return shape;
    }
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNSUPPORTEDJSON), type, 0);
  }

 private:
  template <typename Shape>
  std::unique_ptr<Shape> Make(TGIS_DimensionType _dim) const {
    return std::make_unique<Shape>(source, blocks, mapped, uid, layer, _dim);
  }

  // The numbers are stored as read, not taken through the layer's projection.
  template <typename Body>
  static void Fill(TGIS_Shape& _shape, Body&& _body) {
    _shape.Lock(gisLockProjection);
    _body();
    _shape.Unlock();
  }

  // Members nest as deep as the JSON tree, which the tokenizer keeps within 41 levels. GeoJSON
  // gives a collection no dimension of its own: the writers take its members'.
  std::unique_ptr<TGIS_Shape> ReadCollection(const TGIS_JSONObject* _node) const {
    auto complex = Make<TGIS_ShapeComplex>(gisDimensionUnknown);
    const TGIS_JSONObject* geometries = GisJSONGetMember("geometries", _node);
    if (!IsArray(geometries)) return complex;
    for (const auto& member : geometries->AsArray())
      if (auto shape = ReadGeometry(member.get())) complex->AddShape(std::move(shape));
    return complex;
  }

  const TGIS_Shape* source;
  const shapes::RecordBlocks& blocks;
  bool mapped;
  int uid;
  shapes::ShapeLayer* layer;
};

}  // namespace

std::unique_ptr<TGIS_Shape> GisCreateShapeFromJSON(std::string_view _json,
                                                   const TGIS_Shape* _source,
                                                   const shapes::RecordBlocks& _ptr, bool _mapped,
                                                   int _uid, shapes::ShapeLayer* _layer) {
  std::unique_ptr<TGIS_JSONObject> tree;
  {
    TGIS_JSONTokenizer tokenizer;
    tree = tokenizer.Parse(_json);
  }
  if (!tree) return nullptr;
  return GeoJsonReader(_source, _ptr, _mapped, _uid, _layer).ReadGeometry(tree.get());
}
