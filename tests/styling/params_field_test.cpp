/*
 * Exercises change counting, the field, factor and scalable triple that ties a style value to an
 * attribute, and the functions that work out the effective size, rotation or colour. A change in
 * the triple raises the serial of its owner and then of the owner's parent. The triple is also
 * copied, compared and passed through an ini store, where it is written as one group of keys. The
 * last test feeds attribute values straight into the evaluation functions, so it needs no shape or
 * layer.
 */
#include "styling/params_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "styling/ini_accessor.h"
#include "styling/params_abstract.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// The smallest concrete parameter object: one value, copied by Assign.
class CountedParams : public TGIS_ParamsSpecific {
 public:
  int Value = 0;
  void Assign(const TGIS_ParamsAbstract* _source) override {
    // A null source or one of another class leaves Value as it is; the base class still gets its
    // turn.
    if (const auto* source = dynamic_cast<const CountedParams*>(_source)) Value = source->Value;
    TGIS_ParamsSpecific::Assign(_source);
  }
  void LoadFromIni(TGIS_Ini&) override {}
  void SaveToIni(TGIS_Ini&) override {}

 protected:
  // CreateCopy relies on this hook to get an object of the right class, which the dynamic_cast on
  // the copy confirms below.
  std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const override {
    return std::make_unique<CountedParams>();
  }
};

}  // namespace

TEST(ParamsBase, SerialCountsChangesAndReachesTheParent) {
  CountedParams section;
  CountedParams line;
  // Attaching a parent is not a change: the serial is still 1 afterwards.
  line.SetParent(&section);
  EXPECT_EQ(line.Serial(), 1);

  TGIS_ParamsField field(&line);
  field.SetField("WIDTH");
  field.SetField("WIDTH");  // unchanged: no count
  EXPECT_EQ(line.Serial(), 2);
  EXPECT_EQ(section.Serial(), 2);
  field.SetFactor(std::nan(""));
  field.SetFactor(std::nan(""));  // a NaN is never the value already held
  // Two NaN writes take the serial from 2 to 4, because NaN compares unequal even to itself.
  EXPECT_EQ(line.Serial(), 4);

  line.Value = 7;
  const auto copy = line.CreateCopy();
  EXPECT_EQ(dynamic_cast<CountedParams&>(*copy).Value, 7);
  EXPECT_GT(copy->Serial(), line.Serial());
}

TEST(ParamsField, AssignCompareAndIniRoundTrip) {
  TGIS_ParamsField source(nullptr);
  source.SetField("[WIDTH]");
  source.SetFactor(2);
  source.SetScalable(true);
  TGIS_ParamsField copy(nullptr);
  // Assign strips the brackets in the copy, while the source goes on holding "[WIDTH]".
  copy.Assign(&source);
  EXPECT_EQ(copy.Field(), "WIDTH");
  EXPECT_TRUE(copy.IsDifferent(&source));  // the brackets differ
  source.SetField("WIDTH");
  EXPECT_FALSE(copy.IsDifferent(&source));
  EXPECT_TRUE(copy.IsDifferent(nullptr));
  copy.SetFactor(std::nan(""));
  // With a NaN factor an object differs even from itself, so IsDifferent cannot serve as an
  // identity test.
  EXPECT_TRUE(copy.IsDifferent(&copy));
  // Assigning null is a reset to the defaults: no field, factor 1, not scalable.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Field(), "");
  EXPECT_EQ(copy.Factor(), 1.0);
  EXPECT_FALSE(copy.Scalable());

  ScratchFolder folder;
  TGIS_Ini ini(folder.File("a.ini"));
  source.WriteToIni(ini, "Line.WidthEx", nullptr);
  EXPECT_EQ(ini.ReadRaw("Line.WidthEx.Field"), "WIDTH");
  EXPECT_EQ(ini.ReadRaw("Line.WidthEx.Factor"), "2");
  EXPECT_EQ(ini.ReadRaw("Line.WidthEx.Scalable"), "YES");
  TGIS_ParamsField read(nullptr);
  read.ReadFromIni(ini, "Line.WidthEx", nullptr);
  EXPECT_FALSE(read.IsDifferent(&source));
  // Reading through the ini object must give the same result as the field's own reader.
  TGIS_ParamsField throughIni(nullptr);
  ini.ReadField(throughIni, "Line.WidthEx", nullptr);
  EXPECT_FALSE(throughIni.IsDifferent(&source));

  // Only the factor differs from the comparison, yet the whole group is stored.
  TGIS_ParamsField other(nullptr);
  other.Assign(&source);
  other.SetFactor(3);
  other.WriteToIni(ini, "Line.WidthEx", &source);
  EXPECT_EQ(ini.ReadRaw("Line.WidthEx.Field"), "WIDTH");
  EXPECT_EQ(ini.ReadRaw("Line.WidthEx.Factor"), "3");
  // Storing the whole group must not leave the store in full-write mode for the keys that follow.
  EXPECT_FALSE(ini.WriteFull());

  TGIS_ParamsField plain(nullptr);
  plain.WriteToIni(ini, "Line.WidthEx", nullptr);  // all defaults: every key goes
  EXPECT_EQ(ini.ReadRaw("Line.WidthEx.Field"), "nil");
  EXPECT_EQ(ini.ReadRaw("Line.WidthEx.Factor"), "nil");
}

TEST(ParamsField, EffectiveValuesFromAttributes) {
  TGIS_ParamsField field(nullptr);
  const TGIS_Variant number(2.5), text(std::string("abc")), hex(std::string("$FF")), zero(0),
      null = GisNullVariant(), empty;
  EXPECT_EQ(GisFieldDrivenSize(5, field, &number), 5);  // no field name
  field.SetField("F");
  EXPECT_EQ(GisFieldDrivenSize(5, field, nullptr), 5);
  // A null variant and an empty one both count as no value, so the base size is returned.
  EXPECT_EQ(GisFieldDrivenSize(5, field, &null), 5);
  EXPECT_EQ(GisFieldDrivenSize(5, field, &empty), 5);
  field.SetFactor(2);
  EXPECT_EQ(GisFieldDrivenSize(5, field, &number), 5);
  // The attribute times the factor replaces the base: 2.5 * 2 = 5, and the base of 1 plays no
  // part.
  EXPECT_DOUBLE_EQ(GisFieldDrivenRotate(1, field, &number), 5.0);
  // Text that is not a number gives 0 for sizes and rotations, whereas a colour keeps its base.
  EXPECT_EQ(GisFieldDrivenSize(5, field, &text), 0);
  EXPECT_EQ(GisFieldDrivenRotate(1, field, &text), 0);
  EXPECT_EQ(GisFieldDrivenColor(0x123, field, &text), 0x123u);
  // Zero is not returned as pure black but as 0x010101.
  EXPECT_EQ(GisFieldDrivenColor(0x123, field, &zero), 0x010101u);
  // The factor is still 2 here, yet the colour comes back as 0xFF: colours are not multiplied.
  EXPECT_EQ(GisFieldDrivenColor(0x123, field, &hex), 0xFFu);

  field.SetFactor(1);
  field.SetScalable(true);
  const TGIS_Variant metre(1), far(30000);
  EXPECT_EQ(GisFieldDrivenSize(5, field, &metre), 1000056693);
  // A result beyond the 32-bit range stops at the largest int32_t instead of wrapping to a
  // negative size.
  EXPECT_EQ(GisFieldDrivenSize(5, field, &far), std::numeric_limits<int32_t>::max());
}
