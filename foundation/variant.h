#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// Attribute values as tagged values. Texts are UTF-8; an 8-bit text holds bytes in a code page
// that its reader knows (the process's ANSI code page unless told otherwise).

struct TGIS_VarNull {
  friend bool operator==(TGIS_VarNull, TGIS_VarNull) = default;
};
// A currency amount: the value times 10,000.
struct TGIS_Currency {
  std::int64_t Scaled = 0;
  friend bool operator==(TGIS_Currency, TGIS_Currency) = default;
};
// A date-time: days since 1899-12-30 00:00, the fraction being the time of day.
struct TGIS_VarDate {
  double Days = 0;
  friend bool operator==(TGIS_VarDate, TGIS_VarDate) = default;
};
// Bytes of a text in a code page.
struct TGIS_AnsiText {
  std::string Bytes;
  friend bool operator==(const TGIS_AnsiText&, const TGIS_AnsiText&) = default;
};

// The stored type; the order matches the alternatives of TGIS_Variant::Storage.
enum class TGIS_VarType : std::uint8_t {
  Empty,
  Null,
  Int8,
  Int16,
  Int32,
  UInt8,
  UInt16,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  Currency,
  Date,
  Boolean,
  AnsiString,
  UnicodeString,
  ByteArray
};

class TGIS_Variant {
 public:
  using Storage =
      std::variant<std::monostate, TGIS_VarNull, std::int8_t, std::int16_t, std::int32_t,
                   std::uint8_t, std::uint16_t, std::uint32_t, std::int64_t, std::uint64_t, float,
                   double, TGIS_Currency, TGIS_VarDate, bool, TGIS_AnsiText, std::string,
                   std::vector<std::uint8_t>>;

  TGIS_Variant() = default;  // Empty
  TGIS_Variant(TGIS_VarNull) : FValue(TGIS_VarNull{}) {}
  TGIS_Variant(signed char v) : FValue(static_cast<std::int8_t>(v)) {}
  TGIS_Variant(short v) : FValue(static_cast<std::int16_t>(v)) {}
  TGIS_Variant(int v) : FValue(static_cast<std::int32_t>(v)) {}
  TGIS_Variant(long v) : FValue(static_cast<std::int64_t>(v)) {}
  TGIS_Variant(long long v) : FValue(static_cast<std::int64_t>(v)) {}
  TGIS_Variant(unsigned char v) : FValue(static_cast<std::uint8_t>(v)) {}
  TGIS_Variant(unsigned short v) : FValue(static_cast<std::uint16_t>(v)) {}
  TGIS_Variant(unsigned v) : FValue(static_cast<std::uint32_t>(v)) {}
  TGIS_Variant(unsigned long v) : FValue(static_cast<std::uint64_t>(v)) {}
  TGIS_Variant(unsigned long long v) : FValue(static_cast<std::uint64_t>(v)) {}
  TGIS_Variant(float v) : FValue(v) {}
  TGIS_Variant(double v) : FValue(v) {}
  TGIS_Variant(bool v) : FValue(v) {}
  TGIS_Variant(TGIS_Currency v) : FValue(v) {}
  TGIS_Variant(TGIS_VarDate v) : FValue(v) {}
  TGIS_Variant(TGIS_AnsiText v) : FValue(std::move(v)) {}
  TGIS_Variant(const char* v) : FValue(std::string(v)) {}
  TGIS_Variant(std::string v) : FValue(std::move(v)) {}
  TGIS_Variant(std::string_view v) : FValue(std::string(v)) {}
  TGIS_Variant(std::vector<std::uint8_t> v) : FValue(std::move(v)) {}

  TGIS_VarType Type() const { return static_cast<TGIS_VarType>(FValue.index()); }
  bool IsEmpty() const { return Type() == TGIS_VarType::Empty; }
  bool IsNull() const { return Type() == TGIS_VarType::Null; }
  // Empty or Null.
  bool IsMissing() const { return IsEmpty() || IsNull(); }

  const Storage& Value() const { return FValue; }
  template <typename T>
  const T* Get() const {
    return std::get_if<T>(&FValue);
  }

 private:
  Storage FValue;
};

// The kind code of a value: 1 other (unsigned 64-bit, byte arrays), 2 Empty and Null,
// 3 signed up to 32 bits, 4 unsigned up to 32 bits, 5 signed 64 bits, 7 floating point,
// 8 currency, 9 date, 10 Boolean, 11 8-bit text, 12 text. 6 is never produced.
std::uint8_t GisVarKind(const TGIS_Variant& value);
// True for the text kinds (8-bit and UTF-8 texts).
bool GisVarIsString(const TGIS_Variant& value);
TGIS_Variant GisNullVariant();
