// Values and kinds of data set fields.
#include <gtest/gtest.h>

#include <string>

#include "foundation/code_page.h"
#include "foundation/db_field.h"
#include "foundation/variant_convert.h"

namespace {

using platform::DataFieldType;

// A field that reports just what its constructor was given, so a test can pair a type with a
// value, size and scale without a data set. An empty DataValue stands for a null field.
class FixedField : public platform::DataField {
 public:
  FixedField(DataFieldType _type, platform::DataValue _value, std::int32_t _size = 0,
             std::int32_t _scale = 0)
      : FType(_type), FValue(std::move(_value)), FSize(_size), FScale(_scale) {}
  std::string FieldName() const override { return "F"; }
  DataFieldType DataType() const override { return FType; }
  std::int32_t Size() const override { return FSize; }
  std::int32_t Scale() const override { return FScale; }
  platform::DataValue Value() const override { return FValue; }

 private:
  DataFieldType FType;
  platform::DataValue FValue;
  std::int32_t FSize;
  std::int32_t FScale;
};

TEST(DbFieldToVariant, DecimalsFollowTheirScaleAndTextsAreDecodedAndTrimmed) {
  // Decimals: a scale gives a Double; scale 0 a 64-bit integer, or a Double beyond 64 bits.
  const TGIS_Variant twoPlaces =
      GisDbFieldToVariant(FixedField(DataFieldType::Bcd, 12.5, 10, 2), 1252, 1252);
  // The scale of 2 decides the type here.
  EXPECT_EQ(twoPlaces.Type(), TGIS_VarType::Double);
  EXPECT_EQ(*twoPlaces.Get<double>(), 12.5);
  const TGIS_Variant whole =
      GisDbFieldToVariant(FixedField(DataFieldType::FmtBcd, std::string("9007199254740993"), 20, 0), 0, 0);
  // The type is asserted first, because the next line dereferences the typed value.
  ASSERT_EQ(whole.Type(), TGIS_VarType::Int64);
  // This number is 2^53 + 1, which a double cannot hold. An exact match shows that the decimal
  // text was not read through a double on its way to the integer.
  EXPECT_EQ(*whole.Get<std::int64_t>(), 9007199254740993);
  const TGIS_Variant huge =
      GisDbFieldToVariant(FixedField(DataFieldType::Bcd, std::string("123456789012345678901234"), 30, 0), 0, 0);
  // Twenty-four digits exceed the 64-bit range of about 9.2e18, so the value falls back to a
  // Double and loses digits instead of failing.
  ASSERT_EQ(huge.Type(), TGIS_VarType::Double);
  EXPECT_DOUBLE_EQ(*huge.Get<double>(), 1.23456789012345678901234e23);
  // A Double field with a whole value stays a Double: only decimals change type.
  EXPECT_EQ(GisDbFieldToVariant(FixedField(DataFieldType::Float, 3.0), 0, 0).Type(), TGIS_VarType::Double);
  // A null decimal stays null and does not turn into zero.
  EXPECT_TRUE(GisDbFieldToVariant(FixedField(DataFieldType::Bcd, {}, 10, 2), 0, 0).IsNull());

  // 8-bit texts: decoded from the source code page and right-trimmed; the same code page on
  // both sides decodes in the process's code page. Decoded texts stay as they are.
  const std::string lodz = "\xA3\xF3\x64\x9F  ";  // "Łódź" in 1250, padded
  // The bytes A3 F3 64 9F are read as code page 1250 and come out as UTF-8, C5 81, C3 B3, 64 and
  // C5 BA; the two padding spaces are dropped.
  EXPECT_EQ(GisVarToStrOrEmpty(GisDbFieldToVariant(
                FixedField(DataFieldType::FixedChar, platform::DataAnsiText{lodz}, 8), 1250, 1252)),
            "\xC5\x81\xC3\xB3\x64\xC5\xBA");
  // The expected text is computed with the process's own code page, since its value depends on
  // where the test runs.
  EXPECT_EQ(GisVarToStrOrEmpty(GisDbFieldToVariant(
                FixedField(DataFieldType::String, platform::DataAnsiText{"caf\xE9   "}, 8), 1250, 1250)),
            GisAnsiToWideCP("caf\xE9", GisSystemCodePage()));
  // A text made of padding alone is trimmed down to the empty text.
  EXPECT_EQ(GisVarToStrOrEmpty(GisDbFieldToVariant(
                FixedField(DataFieldType::String, platform::DataAnsiText{"   "}, 3), 1250, 1252)),
            "");
  const TGIS_Variant wide =
      GisDbFieldToVariant(FixedField(DataFieldType::WideString, std::string("Gdańsk  "), 8), 1250, 1252);
  // A plain std::string counts as already decoded, unlike DataAnsiText, so differing code pages
  // change nothing and the trailing spaces stay.
  EXPECT_EQ(wide.Type(), TGIS_VarType::UnicodeString);
  EXPECT_EQ(GisVarToStrOrEmpty(wide), "Gdańsk  ");

  // Other values are copied: dates, Booleans, integers.
  const TGIS_Variant date =
      GisDbFieldToVariant(FixedField(DataFieldType::Date, platform::DataDate{45000.5}), 0, 0);
  ASSERT_EQ(date.Type(), TGIS_VarType::Date);
  // The fraction of the day, here noon, survives the copy.
  EXPECT_EQ(date.Get<TGIS_VarDate>()->Days, 45000.5);
  EXPECT_EQ(GisDbFieldToVariant(FixedField(DataFieldType::Boolean, true), 0, 0).Type(), TGIS_VarType::Boolean);
  EXPECT_EQ(GisDbFieldToVariant(FixedField(DataFieldType::Integer, std::int64_t{7}), 0, 0).Type(),
            TGIS_VarType::Int64);
}

TEST(DbFieldKind, EveryFieldTypeMapsToItsAttributeKind) {
  struct Case {
    DataFieldType type;
    std::int32_t kind;
    std::int32_t size;
  };
  // The three text types keep the field's own size of 12, a Variant is given a size of 50, and the
  // others report 0. Kind 0 marks a type that has no attribute kind.
  const Case cases[] = {
      {DataFieldType::String, 1, 12},   {DataFieldType::FixedChar, 1, 12},
      {DataFieldType::WideString, 1, 12}, {DataFieldType::SmallInt, 3, 0},
      {DataFieldType::Integer, 3, 0},   {DataFieldType::LargeInt, 3, 0},
      {DataFieldType::AutoInc, 3, 0},   {DataFieldType::Word, 4, 0},
      {DataFieldType::Boolean, 5, 0},   {DataFieldType::Float, 6, 0},
      {DataFieldType::Currency, 6, 0},  {DataFieldType::Bcd, 6, 0},
      {DataFieldType::FmtBcd, 6, 0},    {DataFieldType::Date, 11, 0},
      {DataFieldType::Time, 11, 0},     {DataFieldType::DateTime, 11, 0},
      {DataFieldType::TimeStamp, 11, 0}, {DataFieldType::Variant, 1, 50},
      {DataFieldType::Blob, 0, 0},      {DataFieldType::Unknown, 0, 0},
  };
  for (const Case& c : cases) {
    // The fields share size 12 and scale 3 and hold no value, so a different size in the result
    // comes from the type alone.
    const FixedField field(c.type, {}, 12, 3);
    // Both outputs start at -1, which no case expects, so a result left unset shows up even where
    // 0 is right.
    std::int32_t kind = -1;
    std::int32_t size = -1;
    GisDbFieldKind(field, kind, size);
    EXPECT_EQ(kind, c.kind) << static_cast<int>(c.type);
    EXPECT_EQ(size, c.size) << static_cast<int>(c.type);
    // A field is known exactly when its kind is not 0, which leaves out Blob and Unknown.
    EXPECT_EQ(GisDbFieldIsKnown(field), c.kind != 0) << static_cast<int>(c.type);
  }
}

}  // namespace
