/*
 * Wraps the parser for callers and decides what a failure looks like to them. Prepare returns the
 * error position, Parse raises, and the two typed variants answer with a default when evaluation
 * fails. For a query that did not compile they raise once and then stay quiet, using
 * errorReported, which a different text resets.
 */
#include "vector/sql_query.h"

#include <exception>

#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "foundation/variant_convert.h"

TGIS_SqlQuery::TGIS_SqlQuery() : classPtr(std::make_unique<T_SqlParser>()) {}

TGIS_SqlQuery::~TGIS_SqlQuery() = default;

void TGIS_SqlQuery::raiseWrongExpression() const {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_SQLQUERY), queryStr, 0);
}

std::int32_t TGIS_SqlQuery::Prepare(const std::string& _query) {
  // Preparing the same text again keeps its error reported.
  if (_query != queryStr) errorReported = false;
  queryStr = _query;
  try {
    // A syntax error comes back as a position; only an exception that the parser does not catch
    // itself is raised.
    return classPtr->Prepare(queryStr);
  } catch (const std::exception&) {
    raiseWrongExpression();
  }
}

void TGIS_SqlQuery::RePrepare() { classPtr->RePrepare(); }

bool TGIS_SqlQuery::reportOnce() {
  if (errorReported) return false;
  // Set before raising, since the raise leaves the function: of many shapes tested against a bad
  // query, the first raises and the others get false.
  errorReported = true;
  raiseWrongExpression();
}

TGIS_Variant TGIS_SqlQuery::Parse(const TGIS_SqlQueryFieldFun& _field_fun,
                                  const TGIS_SqlQueryBindFun& _bind_fun,
                                  const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                                  const TGIS_BaseObject* _shape, std::int32_t _cursor) {
  if (!classPtr->IsCompiled()) raiseWrongExpression();
  try {
    return classPtr->Parse(_field_fun, _bind_fun, _field_bind_fun, _shape, _cursor);
  } catch (...) {
    raiseWrongExpression();
  }
}

bool TGIS_SqlQuery::ParseAsBoolean(const TGIS_SqlQueryFieldFun& _field_fun,
                                   const TGIS_SqlQueryBindFun& _bind_fun,
                                   const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                                   const TGIS_BaseObject* _shape, bool _default,
                                   std::int32_t _cursor) {
  // After the first report the answer is false, not _default.
  if (!classPtr->IsCompiled()) return reportOnce();
  try {
    const TGIS_Variant result =
        classPtr->Parse(_field_fun, _bind_fun, _field_bind_fun, _shape, _cursor);
    // An undecided result and a failed evaluation or conversion both give _default, without a
    // report.
    if (result.IsMissing()) return _default;
    return GisVarToBoolean(result);
  } catch (...) {
    return _default;
  }
}

double TGIS_SqlQuery::ParseAsFloat(const TGIS_SqlQueryFieldFun& _field_fun,
                                   const TGIS_SqlQueryBindFun& _bind_fun,
                                   const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                                   const TGIS_BaseObject* _shape, double _default,
                                   std::int32_t _cursor) {
  if (!classPtr->IsCompiled()) {
    // Raises the first time; afterwards it returns and _default is the answer.
    reportOnce();
    return _default;
  }
  try {
    const TGIS_Variant result =
        classPtr->Parse(_field_fun, _bind_fun, _field_bind_fun, _shape, _cursor);
    if (result.IsNull()) return _default;
    return GisVarToDoubleOrZero(result);
  } catch (...) {
    return _default;
  }
}
