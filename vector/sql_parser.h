#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/object.h"
#include "foundation/variant.h"
#include "vector/sql_lists.h"
#include "vector/sql_program.h"

// The callbacks through which a query reads the fields of the shape it is evaluated for. The
// shape is the caller's object, passed through untouched.
//   field fun:       (shape, field name) -> value
//   bind fun:        (field name, cursor) -> the caller's bind index of the field
//   field-bind fun:  (shape, bind index, cursor) -> value
using TGIS_SqlQueryFieldFun =
    std::function<TGIS_Variant(const TGIS_BaseObject* _shape, const std::string& _field)>;
using TGIS_SqlQueryBindFun =
    std::function<std::int32_t(const std::string& _field, std::int32_t _cursor)>;
using TGIS_SqlQueryFieldBindFun = std::function<TGIS_Variant(
    const TGIS_BaseObject* _shape, std::int32_t _field, std::int32_t _cursor)>;

// The engine behind TGIS_SqlQuery: compiles a WHERE-clause text and evaluates it.
class T_SqlParser : public TGIS_Object {
 public:
  // Compiles the text. -1 when it compiles (an empty text too), else the 1-based position (in
  // UTF-16 units) where the error was found.
  std::int32_t Prepare(const std::string& _text);
  // Forgets the fields' bind indexes.
  void RePrepare();
  // Evaluates the compiled query; raises on any failure (the caller turns it into its message).
  // Empty when a field value is Empty.
  TGIS_Variant Parse(const TGIS_SqlQueryFieldFun& _field_fun, const TGIS_SqlQueryBindFun& _bind_fun,
                     const TGIS_SqlQueryFieldBindFun& _field_bind_fun,
                     const TGIS_BaseObject* _shape, std::int32_t _cursor);

  const T_CompiledList& CompiledList() const { return compiledList; }
  const T_FieldList& FieldList() const { return fieldList; }
  const T_LikeList& LikeList() const { return likeList; }
  // True when the last Prepare succeeded.
  bool IsCompiled() const { return compiled; }

 private:
  void compile();
  void readName();
  void readFunction();
  std::vector<std::int32_t> readArguments(std::size_t _maxCount);
  void readNumber();
  void readString();
  void readOperator();
  void readParenthesis();
  void addValue(const TGIS_Variant& _value, std::size_t _offset);
  bool lastIs(T_SqlOperator _op) const;
  char peek() const;

  bool wasLike = false;
  bool wasOperator = true;
  std::string queryText;
  std::size_t queryPos = 0;  // 0-based byte offset of the next character
  T_CompiledList compiledList;
  T_FieldList fieldList;
  T_LikeList likeList;
  T_SqlProgram program;
  std::vector<TGIS_Variant> valueStack;
  bool compiled = false;
};
