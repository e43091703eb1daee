#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/object.h"
#include "foundation/variant.h"
#include "vector/sql_parser.h"

// An attribute query (a SQL WHERE expression over one shape's fields), compiled once and then
// evaluated for one shape at a time through the caller's field callbacks.
//
// Query texts come from files that users exchange, so a text that does not compile is never
// evaluated: it matches nothing. Its error is reported once, as "0020 Wrong expression", by
// the first evaluation after Prepare (Parse raises it every time, as for any failure).
class TGIS_SqlQuery : public TGIS_Object {
 public:
  TGIS_SqlQuery();
  ~TGIS_SqlQuery() override;

  // Compiles the text: -1 when it compiles, else the 1-based position of the error.
  std::int32_t Prepare(const std::string& _query);
  // Forgets the fields' bind indexes; for a caller whose field structure changed.
  void RePrepare();

  // The result; raises "0020 Wrong expression" on any failure. Empty when a field is Empty.
  TGIS_Variant Parse(const TGIS_SqlQueryFieldFun& _field_fun, const TGIS_SqlQueryBindFun& _bind_fun,
                     const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                     const TGIS_BaseObject* _shape, std::int32_t _cursor);
  // The result's truth; _default when it is Empty or Null or the evaluation fails; false for a
  // text that did not compile.
  bool ParseAsBoolean(const TGIS_SqlQueryFieldFun& _field_fun,
                      const TGIS_SqlQueryBindFun& _bind_fun,
                      const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                      const TGIS_BaseObject* _shape, bool _default, std::int32_t _cursor);
  // The result as a number; _default when it is Null, the evaluation fails or the text did not
  // compile; 0 when it is Empty.
  double ParseAsFloat(const TGIS_SqlQueryFieldFun& _field_fun,
                      const TGIS_SqlQueryBindFun& _bind_fun,
                      const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                      const TGIS_BaseObject* _shape, double _default, std::int32_t _cursor);

  const std::string& Query() const { return queryStr; }
  // True when the text compiled (an empty text does).
  bool IsCompiled() const { return classPtr->IsCompiled(); }
  const T_SqlParser& Parser() const { return *classPtr; }

 private:
  [[noreturn]] void raiseWrongExpression() const;
  // For a text that did not compile: raises its error the first time, false afterwards.
  bool reportOnce();

  std::unique_ptr<T_SqlParser> classPtr;
  std::string queryStr;
  bool errorReported = false;
};
