#include "platform/dataset/sql/sql_data_set.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QDateTime>
#include <utility>

namespace platform {

class SqlDataSet::Query {
 public:
  explicit Query(const QSqlDatabase& _database) : Sql(_database) {}
  QSqlQuery Sql;
  bool Eof = true;
};

namespace {

DataFieldType SqlFieldTypeOf(const QSqlField& _field) {
  switch (_field.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
      return DataFieldType::String;
    case QMetaType::Short:
    case QMetaType::SChar:
      return DataFieldType::SmallInt;
    case QMetaType::Int:
      return DataFieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return _field.isAutoValue() ? DataFieldType::AutoInc : DataFieldType::LargeInt;
    case QMetaType::UShort:
    case QMetaType::UChar:
      return DataFieldType::Word;
    case QMetaType::Bool:
      return DataFieldType::Boolean;
    case QMetaType::Float:
    case QMetaType::Double:
      // A driver that knows a decimal's scale (numeric(p,s)) reports it as the precision.
      return _field.precision() >= 0 ? DataFieldType::Bcd : DataFieldType::Float;
    case QMetaType::QDate:
      return DataFieldType::Date;
    case QMetaType::QTime:
      return DataFieldType::Time;
    case QMetaType::QDateTime:
      return DataFieldType::DateTime;
    case QMetaType::QByteArray:
      return DataFieldType::Blob;
    default:
      return DataFieldType::Unknown;
  }
}

bool IsSqlTextType(DataFieldType _type) {
  return _type == DataFieldType::String || _type == DataFieldType::FixedChar ||
         _type == DataFieldType::WideString;
}

double SqlDaysOf(const QDateTime& _value) {
  static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  return static_cast<double>(base.msecsTo(_value)) / 86400000.0;
}

}  // namespace

class SqlDataSet::QueryField : public DataField {
 public:
  QueryField(const Query& _query, std::int32_t _index, const QSqlField& _field)
      : FQuery(_query), FIndex(_index), FName(_field.name().toStdString()), FType(SqlFieldTypeOf(_field)),
        FSize(_field.length() > 0 ? _field.length() : 0),
        FScale(_field.precision() > 0 ? _field.precision() : 0) {}

  std::string FieldName() const override { return FName; }
  DataFieldType DataType() const override { return FType; }
  std::int32_t Size() const override { return FSize; }
  std::int32_t Scale() const override { return FScale; }

  DataValue Value() const override {
    if (FQuery.Eof) throw EDataSetError("No current record");
    const QVariant value = FQuery.Sql.value(FIndex);
    if (value.isNull()) return {};
    switch (value.metaType().id()) {
      case QMetaType::Bool: return value.toBool();
      case QMetaType::Short:
      case QMetaType::SChar:
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UShort:
      case QMetaType::UChar:
      case QMetaType::UInt:
        return static_cast<std::int64_t>(value.toLongLong());
      case QMetaType::ULongLong:
      case QMetaType::Float:
      case QMetaType::Double:
        return value.toDouble();
      case QMetaType::QDate:
        return DataDate{SqlDaysOf(QDateTime(value.toDate(), QTime(0, 0)))};
      case QMetaType::QTime:
        return DataDate{static_cast<double>(value.toTime().msecsSinceStartOfDay()) / 86400000.0};
      case QMetaType::QDateTime:
        return DataDate{SqlDaysOf(value.toDateTime())};
      case QMetaType::QByteArray: {
        // Bytes in a text column are text in a code page the driver cannot know.
        const QByteArray bytes = value.toByteArray();
        if (IsSqlTextType(FType)) return DataAnsiText{bytes.toStdString()};
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
      }
      default:
        return value.toString().toStdString();
    }
  }

 private:
  const Query& FQuery;
  int FIndex;
  std::string FName;
  DataFieldType FType;
  std::int32_t FSize;
  std::int32_t FScale;
};

SqlDataSet::SqlDataSet(std::string _connectionName, std::string _statement)
    : FConnectionName(std::move(_connectionName)), FStatement(std::move(_statement)) {}

SqlDataSet::~SqlDataSet() = default;

void SqlDataSet::Open() {
  Close();
  const QSqlDatabase database = QSqlDatabase::database(QString::fromStdString(FConnectionName));
  if (!database.isOpen()) throw EDataSetError("Database connection '" + FConnectionName + "' is not open");
  auto query = std::make_unique<Query>(database);
  if (!query->Sql.exec(QString::fromStdString(FStatement)))
    throw EDataSetError(query->Sql.lastError().text().toStdString());
  const QSqlRecord record = query->Sql.record();
  for (int i = 0; i < record.count(); ++i)
    FFields.push_back(std::make_unique<QueryField>(*query, i, record.field(i)));
  FQuery = std::move(query);
  First();
}

void SqlDataSet::Close() {
  FFields.clear();
  FQuery.reset();
}

bool SqlDataSet::Active() const { return FQuery != nullptr; }

std::int32_t SqlDataSet::FieldCount() const { return static_cast<std::int32_t>(FFields.size()); }

const DataField& SqlDataSet::Field(std::int32_t _index) const {
  if (_index < 0 || _index >= FieldCount())
    throw EDataSetError("Field index " + std::to_string(_index) + " out of range");
  return *FFields[static_cast<std::size_t>(_index)];
}

void SqlDataSet::First() {
  if (!FQuery) return;
  FQuery->Eof = !FQuery->Sql.first();
}

void SqlDataSet::Next() {
  if (!FQuery || FQuery->Eof) return;
  FQuery->Eof = !FQuery->Sql.next();
}

bool SqlDataSet::Eof() const { return !FQuery || FQuery->Eof; }

}  // namespace platform
