/*
 * Runs one SQL statement through Qt SQL and offers its result as records with typed fields. Open
 * executes the statement, asks SQLite for the declared column types when its driver is in use, and
 * builds one field per column. First, Next and Eof then move one cursor that the fields share: a
 * field keeps a reference to the query and no values of its own, so Value gives what the current
 * record holds at the moment of the call. A field's type is settled at opening, a known
 * declaration winning over the driver's type, and decides how its values are converted.
 */
#include "platform/dataset/sql/sql_data_set.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtSql/QSqlResult>
#include <QDateTime>
#include <sqlite3.h>
#include <optional>
#include <utility>

#include "platform/dataset/sql/sql_declared_type.h"

namespace platform {

// Lives on the heap because the fields refer to it: its address has to stay the same when Open
// hands it over to the data set.
class SqlDataSet::Query {
 public:
  explicit Query(const QSqlDatabase& _database) : Sql(_database) {}
  QSqlQuery Sql;
  // True until First finds a record, so a field refuses to read before the cursor stands on one.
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
    // An unsigned 32-bit column may hold up to 4294967295, more than a signed 32-bit number can,
    // hence the wider type.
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

// The declared type of each column of a SQLite statement ("CHAR(12)", "DATE"); empty texts for
// another driver, whose fields say their own types, and for a column that is an expression.
// The driver stands on the system's SQLite library, the one linked here, so its statement is
// one this library reads.
std::vector<std::string> SqlDeclaredTypes(const QSqlQuery& _query, int _count) {
  // Sized before the checks, so that every early return still gives one text per column and Open
  // can index it without a test.
  std::vector<std::string> result(static_cast<std::size_t>(_count));
  const QSqlResult* sqlResult = _query.result();
  if (!sqlResult) return result;
  const QVariant handle = sqlResult->handle();
  // The variant's type name is the only sign of which driver made the handle. It has to be checked
  // before the cast below, which takes the stored bytes for a statement pointer.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return result;
  sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
  if (!statement) return result;
  // The declared text belongs to the statement, so it is copied into the result.
  for (int i = 0; i < _count && i < sqlite3_column_count(statement); ++i)
    if (const char* declared = sqlite3_column_decltype(statement, i))
      result[static_cast<std::size_t>(i)] = declared;
  return result;
}

// A date, time or date-time written as text (SQLite keeps them so): "2024-03-05",
// "2024-03-05 10:20:30.5", "10:20"; nothing for any other text.
std::optional<DataDate> SqlDateFromText(const QString& _text) {
  const QString text = _text.trimmed();
  // A time is tried before the length test, because it is a short text as well. "06:00" gives
  // 21600000 / 86400000 = 0.25, a fraction with no whole days.
  if (const QTime time = QTime::fromString(text, Qt::ISODateWithMs); time.isValid())
    return DataDate{static_cast<double>(time.msecsSinceStartOfDay()) / 86400000.0};
  if (text.size() <= 10) {
    if (const QDate date = QDate::fromString(text, Qt::ISODate); date.isValid())
      return DataDate{SqlDaysOf(QDateTime(date, QTime(0, 0)))};
    return std::nullopt;
  }
  // Longer than 10 characters from here on, so index 10 exists. In "2024-03-05 10:20:30" it is the
  // blank between date and time, which becomes the T of ISO 8601.
  QString stamp = text;
  if (stamp[10] == u' ') stamp[10] = u'T';
  // Rebuilding the moment from its date and time drops a zone given in the text, so
  // "2024-03-05T10:20:30Z" keeps its written 10:20:30 and is not shifted to local time.
  if (const QDateTime moment = QDateTime::fromString(stamp, Qt::ISODateWithMs); moment.isValid())
    return DataDate{SqlDaysOf(QDateTime(moment.date(), moment.time()))};
  return std::nullopt;
}

// A value the driver hands out as text in a column declared of another type: a number or a
// date as the declaration says, when the text is one.
std::optional<DataValue> SqlTextAsDeclared(const QString& _text, DataFieldType _type) {
  bool ok = false;
  switch (_type) {
    case DataFieldType::SmallInt:
    case DataFieldType::Integer:
    case DataFieldType::LargeInt:
    case DataFieldType::AutoInc:
    case DataFieldType::Word:
      // The whole text has to be a number: " 42 " gives 42, while "12.5" in an integer column
      // fails here and Value returns it as text.
      if (const qlonglong number = _text.trimmed().toLongLong(&ok); ok)
        return DataValue{static_cast<std::int64_t>(number)};
      break;
    case DataFieldType::Float:
    case DataFieldType::Currency:
    case DataFieldType::Bcd:
    case DataFieldType::FmtBcd:
      // Decimals become double too, the one fractional number type that DataValue offers.
      if (const double number = _text.trimmed().toDouble(&ok); ok) return DataValue{number};
      break;
    case DataFieldType::Date:
    case DataFieldType::Time:
    case DataFieldType::DateTime:
    case DataFieldType::TimeStamp:
      if (const std::optional<DataDate> date = SqlDateFromText(_text)) return DataValue{*date};
      break;
    default:
      break;
  }
  return std::nullopt;
}

// A fixed-width text comes padded with blanks to its width: the blanks are not the value.
std::string SqlTextOf(const QString& _text, DataFieldType _type) {
  std::string text = _text.toStdString();
  // "AB  " is cut at 1 + 1 = 2. For a text of blanks alone the search gives npos, and npos + 1
  // wraps to 0, so the result is empty.
  if (_type == DataFieldType::FixedChar) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

class SqlDataSet::QueryField : public DataField {
 public:
  // Qt gives a negative length or precision when it knows none; both become 0, the "not known" of
  // DataField.
  QueryField(const Query& _query, std::int32_t _index, const QSqlField& _field,
             const SqlDeclaredType& _declared)
      : FQuery(_query), FIndex(_index), FName(_field.name().toStdString()), FType(SqlFieldTypeOf(_field)),
        FSize(_field.length() > 0 ? _field.length() : 0),
        FScale(_field.precision() > 0 ? _field.precision() : 0) {
    // A known declaration replaces type, size and scale together, so a driver's length is never
    // paired with a declared type.
    if (_declared.Type == DataFieldType::Unknown) return;
    FType = _declared.Type;
    FSize = _declared.Size;
    FScale = _declared.Scale;
  }

  std::string FieldName() const override { return FName; }
  DataFieldType DataType() const override { return FType; }
  std::int32_t Size() const override { return FSize; }
  std::int32_t Scale() const override { return FScale; }

  DataValue Value() const override {
    if (FQuery.Eof) throw EDataSetError("No current record");
    const QVariant value = FQuery.Sql.value(FIndex);
    if (value.isNull()) return {};
    if (value.metaType().id() == QMetaType::QString) {
      if (std::optional<DataValue> declared = SqlTextAsDeclared(value.toString(), FType)) return *declared;
      return SqlTextOf(value.toString(), FType);
    }
    // SQLite keeps booleans as whole numbers. A 1 in a BOOLEAN column has to become true here,
    // before the switch would return it as an integer.
    if (FType == DataFieldType::Boolean && value.canConvert<bool>()) return value.toBool();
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
      // An unsigned 64-bit number may exceed the range of int64_t, so it goes out as a double,
      // which is exact for whole numbers up to 2^53.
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
        return SqlTextOf(value.toString(), FType);
    }
  }

 private:
  // Owned by the data set; the field must not be used once Close has destroyed it.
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
  // Without this, opening again would append the new fields to the old ones.
  Close();
  const QSqlDatabase database = QSqlDatabase::database(QString::fromStdString(FConnectionName));
  if (!database.isOpen()) throw EDataSetError("Database connection '" + FConnectionName + "' is not open");
  auto query = std::make_unique<Query>(database);
  if (!query->Sql.exec(QString::fromStdString(FStatement)))
    throw EDataSetError(query->Sql.lastError().text().toStdString());
  const QSqlRecord record = query->Sql.record();
  const std::vector<std::string> declared = SqlDeclaredTypes(query->Sql, record.count());
  for (int i = 0; i < record.count(); ++i)
    FFields.push_back(std::make_unique<QueryField>(*query, i, record.field(i),
                                                   SqlDeclaredTypeOf(declared[static_cast<std::size_t>(i)])));
  // Set last, so a failed statement leaves FQuery null and Active false. Only the pointer moves,
  // and the references held by the fields stay good.
  FQuery = std::move(query);
  First();
}

void SqlDataSet::Close() {
  // The fields go before the query they refer to. References obtained from Field end here as well.
  FFields.clear();
  FQuery.reset();
}

bool SqlDataSet::Active() const { return FQuery != nullptr; }

std::int32_t SqlDataSet::FieldCount() const { return static_cast<std::int32_t>(FFields.size()); }

const DataField& SqlDataSet::Field(std::int32_t _index) const {
  // A closed data set has no fields, so every index raises.
  if (_index < 0 || _index >= FieldCount())
    throw EDataSetError("Field index " + std::to_string(_index) + " out of range");
  return *FFields[static_cast<std::size_t>(_index)];
}

void SqlDataSet::First() {
  if (!FQuery) return;
  // Going back from a later record works because the query is not set to forward-only.
  FQuery->Eof = !FQuery->Sql.first();
}

void SqlDataSet::Next() {
  // Past the end this does nothing, and only First can bring the cursor back to a record.
  if (!FQuery || FQuery->Eof) return;
  FQuery->Eof = !FQuery->Sql.next();
}

bool SqlDataSet::Eof() const { return !FQuery || FQuery->Eof; }

}  // namespace platform
