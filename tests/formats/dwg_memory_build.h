#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "formats/vector/dwg/dwg_reader.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"

// Entities built in memory into a layer of their own, as the reader builds them: with the
// reader's fields, an object list that vertex walks go over, and references between objects.
struct DwgMemoryBuild {
  explicit DwgMemoryBuild(std::uint32_t _version = kDwg2000) : reader("") {
    reader.dwgVersion = _version;
    reader.layer = &layer;
    layer.Open();
    layer.AddFieldInternal("DWG_HANDLE", gisFieldTypeNumber, 10, 0);
    layer.AddFieldInternal("DWG_LAYER", gisFieldTypeString, 1, 0);
    layer.AddFieldInternal("DWG_LABEL", gisFieldTypeString, 1, 0);
  }
  TGIS_Shape* Build(TDWG_Object& _entity) {
    _entity.rdr = &reader;
    reader.dwgTransform.PrepareMatrix({0, 0, 1});
    reader.BuildEntity(_entity);
    return _entity.shp;
  }
  // Appends an object to the reader's list with the next handle; returns it.
  template <class T>
  T& Add() {
    auto object = std::make_unique<T>();
    T& added = *object;
    added.rdr = &reader;
    added.index = static_cast<std::uint32_t>(reader.dwgObjects.size());
    added.handle.value = added.index + 1;
    reader.dwgObjects.push_back(std::move(object));
    return added;
  }
  // A resolved reference to an object (null for none).
  TDWG_ObjectRef* Ref(TDWG_Object* _object) {
    refs.push_back(std::make_unique<TDWG_ObjectRef>());
    refs.back()->obj = _object;
    refs.back()->absoluteRef = _object ? _object->handle.value : 0;
    return refs.back().get();
  }
  // The points of a shape's part.
  static std::vector<TGIS_Point3D> Points(const TGIS_Shape& _shape, int _part = 0) {
    std::vector<TGIS_Point3D> points;
    for (int i = 0; i < _shape.GetPartSize(_part); ++i) points.push_back(_shape.GetPoint3D(_part, i));
    return points;
  }

  TDWG_Reader reader;
  TGIS_LayerVector layer;
  std::vector<std::unique_ptr<TDWG_ObjectRef>> refs;
};
