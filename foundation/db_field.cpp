/*
 * Maps the fields of a data set to engine values and attribute kinds. A value first becomes a
 * variant and is then adjusted: fields declared as decimals become numbers, and 8-bit texts are
 * trimmed and decoded. The kind is worked out from the declared type alone, without reading a
 * value.
 */
#include "foundation/db_field.h"

#include <exception>
#include <string>
#include <type_traits>

#include "foundation/code_page.h"
#include "foundation/variant_convert.h"

namespace {

// The bytes of an 8-bit text stay undecoded here, because the code pages are known only to the
// caller.
TGIS_Variant DbValueAsVariant(const platform::DataValue& _value) {
  return std::visit(
      [](const auto& _held) -> TGIS_Variant {
        using T = std::decay_t<decltype(_held)>;
        if constexpr (std::is_same_v<T, std::monostate>) return TGIS_VarNull{};
        else if constexpr (std::is_same_v<T, platform::DataDate>) return TGIS_VarDate{_held.Days};
        else if constexpr (std::is_same_v<T, platform::DataAnsiText>) return TGIS_AnsiText{_held.Bytes};
        else return _held;
      },
      _value);
}

bool IsDecimalField(platform::DataFieldType _type) {
  return _type == platform::DataFieldType::Bcd || _type == platform::DataFieldType::FmtBcd;
}

}  // namespace

TGIS_Variant GisDbTextToVariant(std::string_view bytes, int sourceCodePage, int targetCodePage) {
  const std::size_t end = bytes.find_last_not_of(' ');
  // Only spaces are trimmed: "AB  " has its last other character at index 1 and keeps 2 bytes, and
  // a text of spaces alone keeps none.
  const std::string_view kept = bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
  // targetCodePage serves only this comparison: 1250 to 65001 decodes from 1250, while 1250 to
  // 1250 decodes from the system code page.
  return GisAnsiToWideCP(kept, sourceCodePage == targetCodePage ? GisSystemCodePage() : sourceCodePage);
}

TGIS_Variant GisDbFieldToVariant(const platform::DataField& field, int sourceCodePage,
                                 int targetCodePage) {
  const TGIS_Variant value = DbValueAsVariant(field.Value());
  // Null leaves before the numeric conversions, so a decimal field without a value stays Null.
  if (value.IsNull()) return value;
  if (IsDecimalField(field.DataType())) {
    if (field.Scale() != 0) return foundation::VarToDouble(value);
    try {
      return GisVarToInt64(value);
    } catch (const std::exception&) {
      // Beyond 64 bits (or not a whole number): the nearest Double still says how much.
      return foundation::VarToDouble(value);
    }
  }
  if (const TGIS_AnsiText* text = value.Get<TGIS_AnsiText>())
    return GisDbTextToVariant(text->Bytes, sourceCodePage, targetCodePage);
  return value;
}

void GisDbFieldKind(const platform::DataField& field, std::int32_t& kind, std::int32_t& size) {
  using platform::DataFieldType;
  size = 0;
  switch (field.DataType()) {
    case DataFieldType::String:
    case DataFieldType::FixedChar:
    case DataFieldType::WideString:
      kind = 1;
      size = field.Size();
      return;
    case DataFieldType::SmallInt:
    case DataFieldType::Integer:
    case DataFieldType::LargeInt:
    case DataFieldType::AutoInc:
      kind = 3;
      return;
    case DataFieldType::Word:
      kind = 4;
      return;
    case DataFieldType::Boolean:
      kind = 5;
      return;
    case DataFieldType::Float:
    case DataFieldType::Currency:
    // Decimals map to floating point whatever their scale, although GisDbFieldToVariant gives a
    // 64-bit integer for scale 0 when the value fits.
    case DataFieldType::Bcd:
    case DataFieldType::FmtBcd:
      kind = 6;
      return;
    case DataFieldType::Date:
    case DataFieldType::Time:
    case DataFieldType::DateTime:
    case DataFieldType::TimeStamp:
      kind = 11;
      return;
    case DataFieldType::Variant:
      kind = 1;
      size = 50;
      return;
    case DataFieldType::Unknown:
    case DataFieldType::Blob:
      break;
  }
  // A type without a case above also ends here, so a new DataFieldType counts as unknown until it
  // is listed.
  kind = 0;
}

// Asks GisDbFieldKind, so the two cannot disagree about a type.
bool GisDbFieldIsKnown(const platform::DataField& field) {
  std::int32_t kind = 0;
  std::int32_t size = 0;
  GisDbFieldKind(field, kind, size);
  return kind != 0;
}
