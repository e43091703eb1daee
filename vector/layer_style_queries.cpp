/*
 * Runs the prepared SQL queries of style sections and renderers against single shapes. The layer
 * supplies two callbacks, one binding a field name to an index and one fetching the value at that
 * index, both on the caller's cursor, so parallel cursors stay apart. RePrepareSection resets the
 * same queries.
 */
#include "vector/layer_style_queries.h"

#include <stdexcept>

#include "shapes/shape.h"
#include "styling/params_render.h"
#include "styling/params_section_vector.h"
#include "vector/layer_vector.h"
#include "vector/style_query.h"

namespace vector {

namespace {

TGIS_SqlQueryBindFun BindThrough(TGIS_LayerVector& _layer) {
  // Holds the layer by reference, so the callback must not outlive it.
  return [&_layer](const std::string& _name, std::int32_t _cursor) {
    return _layer.BindField(_name, _cursor);
  };
}

TGIS_SqlQueryFieldBindFun ValuesThrough(TGIS_LayerVector& _layer) {
  return [&_layer](const TGIS_BaseObject* _shape, std::int32_t _index, std::int32_t _cursor) {
    // The object is the shape passed to the parse calls below, a non-const TGIS_Shape, which makes
    // both casts valid.
    return _layer.GetBoundField(const_cast<TGIS_Shape*>(static_cast<const TGIS_Shape*>(_shape)),
                                _index, _cursor);
  };
}

}  // namespace

bool StyleQueryAccepts(TGIS_LayerVector& _layer, const styling::CompiledQuery& _query,
                       TGIS_Shape& _shape, std::int32_t _cursor) {
  TGIS_SqlQuery* sql = SqlOf(&_query);
  // An unprepared filter accepts no shape, whereas an unprepared expression raises.
  if (!sql) return false;
  return sql->ParseAsBoolean(nullptr, BindThrough(_layer), ValuesThrough(_layer), &_shape, false,
                             _cursor);
}

double StyleExpressionValue(TGIS_LayerVector& _layer, const styling::CompiledQuery* _expression,
                            TGIS_Shape& _shape, double _default, std::int32_t _cursor) {
  TGIS_SqlQuery* sql = SqlOf(_expression);
  if (!sql) throw std::runtime_error("the expression is not prepared");
  return sql->ParseAsFloat(nullptr, BindThrough(_layer), ValuesThrough(_layer), &_shape, _default,
                           _cursor);
}

}  // namespace vector

void TGIS_LayerVector::RePrepareSection(TGIS_ParamsSection& _section) {
  // Sections of other kinds hold no vector queries and are left alone.
  auto* section = dynamic_cast<TGIS_ParamsSectionVector*>(&_section);
  if (!section) return;
  const auto rePrepare = [](const styling::CompiledQuery* _query) {
    if (TGIS_SqlQuery* sql = vector::SqlOf(_query)) sql->RePrepare();
  };
  rePrepare(section->QueryObj());
  const TGIS_ParamsRender& render = section->Render();
  rePrepare(render.ExpressionObj());
  for (const TGIS_ParamsRender::ChartExpression& entry : render.ChartObj())
    rePrepare(entry.query.get());
}
