#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The type a data set declares for a field (what a driver reports, not what a value holds).
enum class DataFieldType {
  Unknown,
  String,      // 8-bit or driver-decoded text of a declared width
  FixedChar,   // text padded with blanks to its width
  WideString,  // text the driver hands out decoded
  SmallInt,
  Integer,
  LargeInt,
  AutoInc,
  Word,        // unsigned 16-bit
  Boolean,
  Float,
  Currency,
  Bcd,         // exact decimal with a scale (numeric, decimal)
  FmtBcd,
  Date,
  Time,
  DateTime,
  TimeStamp,
  Variant,     // the driver gives values of any type
  Blob
};

// Bytes of a text in a code page the data set does not know (the reader decodes them).
struct DataAnsiText {
  std::string Bytes;
};
// Days since 1899-12-30 00:00, the fraction being the time of day.
struct DataDate {
  double Days = 0;
};
// A field's value; monostate is Null. std::string holds decoded UTF-8 text.
using DataValue = std::variant<std::monostate, std::int64_t, double, bool, DataDate, DataAnsiText,
                               std::string, std::vector<std::uint8_t>>;

// Raised by a data set for a field it does not have or a record it cannot read.
class EDataSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field of the record a data set stands on.
class DataField {
 public:
  virtual ~DataField() = default;
  virtual std::string FieldName() const = 0;
  virtual DataFieldType DataType() const = 0;
  // The declared width of a text field, the precision of a decimal; 0 when not known.
  virtual std::int32_t Size() const = 0;
  // Digits after the decimal point of a decimal field; 0 when none or not known.
  virtual std::int32_t Scale() const = 0;
  virtual DataValue Value() const = 0;
  bool IsNull() const { return std::holds_alternative<std::monostate>(Value()); }
};

// Records read one after the other, with their fields by position or name. Fields belong to the
// data set and stay valid while it is open.
class DataSet {
 public:
  virtual ~DataSet() = default;
  virtual bool Active() const = 0;
  virtual std::int32_t FieldCount() const = 0;
  virtual const DataField& Field(std::int32_t _index) const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  // True past the last record (and for an empty or closed data set).
  virtual bool Eof() const = 0;

  // The field of that name, letter case ignored; nullptr when there is none.
  const DataField* FindField(const std::string& _name) const;
  // As FindField, but raises EDataSetError naming the field when there is none.
  const DataField& FieldByName(const std::string& _name) const;
};

}  // namespace platform
