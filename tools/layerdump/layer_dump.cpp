/*
 * Writes a vector layer to a C stream, as CSV rows or as a summary, and collects the uids a window
 * search finds. Both writers share one cursor walk and one choice of fields and names, so the
 * summary's feature and field counts match an unfiltered dump. The uid set from FindInWindow can
 * serve as the filter of WriteFeatures.
 */
#include "tools/layerdump/layer_dump.h"

#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "shapes/shape.h"
#include "tools/layerdump/csv_text.h"
#include "tools/layerdump/wkt_text.h"
#include "vector/layer_vector.h"

namespace layerdump {

namespace {

// The fields a reader offers: every one that is not marked deleted.
std::vector<const TGIS_FieldInfo*> visibleFields(const TGIS_LayerVector& _layer) {
  // The pointers are borrowed from the layer's field list and hold only while that list keeps its
  // fields.
  std::vector<const TGIS_FieldInfo*> fields;
  for (const auto& field : _layer.Fields())
    if (!field->Deleted()) fields.push_back(field.get());
  return fields;
}

// A new name, when set, wins over the old one. The CSV header and the value lookup both use it, so
// a column's heading and its values go by the same name.
const std::string& currentName(const TGIS_FieldInfo& _field) {
  return _field.NewName().empty() ? _field.Name() : _field.NewName();
}

// Walks every feature on cursor 0 in file order, deleted shapes passed over.
template <typename Visit>
void forEachFeature(TGIS_LayerVector& _layer, Visit _visit) {
  // The visitor must not restart or advance cursor 0, as the loop's position lives in the layer.
  for (_layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
       !_layer.CursorEof(0); _layer.CursorNext(0))
    _visit(*_layer.CursorShape(0));
}

// Writes by length, so a zero byte inside a text does not end it. A failed write shows only in the
// stream's error flag.
void put(std::FILE* _out, const std::string& _text) {
  std::fwrite(_text.data(), 1, _text.size(), _out);
}

const char* typeName(TGIS_FieldType _type) {
  switch (_type) {
    case gisFieldTypeString: return "String";
    case gisFieldTypeNumber: return "Number";
    case gisFieldTypeFloat: return "Float";
    case gisFieldTypeBoolean: return "Boolean";
    case gisFieldTypeDate: return "Date";
    default: return "Other";
  }
}

std::string extentText(const TGIS_Extent3D& _e) {
  return ShortestNumber(_e.XMin) + " " + ShortestNumber(_e.YMin) + " " + ShortestNumber(_e.XMax) +
         " " + ShortestNumber(_e.YMax) + " (Z " + ShortestNumber(_e.ZMin) + " " +
         ShortestNumber(_e.ZMax) + ", M " + ShortestNumber(_e.MMin) + " " +
         ShortestNumber(_e.MMax) + ")";
}

// The header row, then one row for each shape `_walk` hands on; returns the points left out.
template <typename Walk>
std::int64_t writeRows(TGIS_LayerVector& _layer, std::FILE* _out, Walk _walk) {
  const std::vector<const TGIS_FieldInfo*> fields = visibleFields(_layer);
  std::vector<std::string> row{"WKT"};
  for (const TGIS_FieldInfo* field : fields) row.push_back(currentName(*field));
  put(_out, CsvRow(row));
  std::int64_t leftOut = 0;
  _walk([&](TGIS_Shape& _shape) {
    // Shrinks the reused row to the geometry alone, dropping the previous shape's values before
    // this one's are added in header order.
    row.assign(1, ShapeToIsoWkt(_shape, &leftOut));
    for (const TGIS_FieldInfo* field : fields)
      row.push_back(ValueText(_shape.GetFieldEx(currentName(*field))));
    put(_out, CsvRow(row));
  });
  return leftOut;
}

}  // namespace

std::int64_t WriteFeatures(TGIS_LayerVector& _layer, std::FILE* _out,
                           const std::set<int>* _only) {
  return writeRows(_layer, _out, [&](auto _visit) {
    forEachFeature(_layer, [&](TGIS_Shape& _shape) {
      // A null `_only` lets every shape through, while an empty set lets none through and leaves
      // just the header.
      if (!_only || _only->count(_shape.Uid()) > 0) _visit(_shape);
    });
  });
}

std::set<int> FindInWindow(TGIS_LayerVector& _layer, const TGIS_Extent& _window) {
  std::set<int> uids;
  for (TGIS_Shape* shape = _layer.FindFirst(_window); shape; shape = _layer.FindNext())
    uids.insert(shape->Uid());
  return uids;
}

void WriteInfo(TGIS_LayerVector& _layer, std::FILE* _out) {
  std::int64_t features = 0;
  // Counting takes a full pass before the first line is written, so a layer that raises during it
  // leaves no partial summary.
  forEachFeature(_layer, [&](TGIS_Shape&) { ++features; });
  put(_out, "file: " + _layer.FileInfo() + "\n");
  put(_out, "path: " + _layer.Path() + "\n");
  put(_out, "extent: " + extentText(_layer.Extent3D()) + "\n");
  put(_out, "features: " + std::to_string(features) + "\n");
  const std::vector<const TGIS_FieldInfo*> fields = visibleFields(_layer);
  put(_out, "fields: " + std::to_string(fields.size()) + "\n");
  for (const TGIS_FieldInfo* field : fields)
    put(_out, "  " + currentName(*field) + ": " + typeName(field->FieldType()) + " (" +
                  std::to_string(field->Width()) + "." + std::to_string(field->Decimal()) + ")\n");
  TGIS_CSCoordinateSystem* cs = _layer.CS();
  // A missing system and one with EPSG code 0 are both reported as unknown.
  if (cs && cs->EPSG() != 0)
    put(_out, "coordinate system: EPSG:" + std::to_string(cs->EPSG()) + " " + cs->WKT() + "\n");
  else
    put(_out, "coordinate system: unknown\n");
}

}  // namespace layerdump
