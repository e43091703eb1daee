#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dataset/data_set.h"

namespace platform {

// A data set over a query on a database connection of Qt SQL (SQLite, PostgreSQL, ODBC, ...).
// The connection is named as Qt SQL knows it and must be open; the data set stands on the first
// record once opened.
class SqlDataSet : public DataSet {
 public:
  SqlDataSet(std::string _connectionName, std::string _statement);
  ~SqlDataSet() override;

  // Runs the statement; raises EDataSetError with the driver's message when it fails, leaving
  // the data set closed.
  void Open();
  void Close();

  bool Active() const override;
  std::int32_t FieldCount() const override;
  const DataField& Field(std::int32_t _index) const override;
  void First() override;
  void Next() override;
  bool Eof() const override;

 private:
  class Query;
  class QueryField;

  std::string FConnectionName;
  std::string FStatement;
  std::unique_ptr<Query> FQuery;
  std::vector<std::unique_ptr<QueryField>> FFields;
};

}  // namespace platform
