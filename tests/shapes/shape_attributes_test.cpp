/*
 * Checks how a shape reads and writes attribute values on top of a fake layer. Reading prefers a
 * value changed on the shape, then the one the layer stores, and names such as GIS_AREA are worked
 * out from the shape when the layer has no such field. Writing goes through the field definition,
 * which may convert, widen, translate or refuse the value. The tests build a layer first, add its
 * fields, then create shapes that point at it, and they tell refusals apart by the number in the
 * exception text.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

// The field rules belong to the vector layer; here a field only needs to have some. The fake
// layer answers for them.
class TGIS_FieldRule {};

namespace {

using shapes_test::FakeLayer;

// Turns a refusal into text that can be compared. An empty result means the call went through
// without raising; exceptions of other types are not caught here and fail the test.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EGIS_Exception& e) {
    return e.what();
  }
  return "";
}

TEST(ShapeFields, StoredChangedAndPseudoValues) {
  FakeLayer layer;
  layer.AddField("NAME", gisFieldTypeString);
  layer.AddField("GIS_UID", gisFieldTypeNumber);
  layer.stored[{7, "NAME"}] = "stored";
  layer.stored[{7, "GIS_UID"}] = 99;
  TGIS_ShapePoint point(nullptr, {}, false, 7, &layer, gisDimensionXYZ);
  point.Lock(gisLockProjection);
  point.AddPoint3D({1, 2, 3, 0});
  point.Unlock();

  EXPECT_EQ(GisVarToStrOrEmpty(point.GetField("name")), "stored");
  EXPECT_EQ(GisVarToInteger(point.GetField("gis_uid")), 99);  // a real field wins
  // The layer has no ORIG_ID field, so the answer is the uid 7 given to the constructor.
  EXPECT_EQ(GisVarToInteger(point.GetField("ORIG_ID")), 7);
  EXPECT_EQ(GisVarToDoubleOrZero(point.GetField("GIS_COORD_Z")), 3);
  point.SetField("NAME", "changed");
  EXPECT_EQ(GisVarToStrOrEmpty(point.GetField("NAME")), "changed");
  EXPECT_TRUE(point.IsFieldModified("name"));
  EXPECT_TRUE(point.GetField("unknown").IsEmpty());

  TGIS_ShapePolygon empty(nullptr, {}, false, 1, &layer);
  EXPECT_EQ(empty.GetField("GIS_COORD_Z").Type(), TGIS_VarType::Int32);
  TGIS_ShapePolygon square(nullptr, {}, false, 2, &layer);
  square.Lock(gisLockProjection);
  square.AddPart();
  // The ring is given open, with four vertices 0.5 apart. The area is 0.5 * 0.5 = 0.25, and the
  // length of 2 is four sides of 0.5, so the closing side that has no vertex of its own is counted
  // too.
  for (TGIS_Point p : {TGIS_Point{0, 0}, {0, 0.5}, {0.5, 0.5}, {0.5, 0}}) square.AddPoint(p);
  square.Unlock();
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(square.GetField("GIS_AREA")), 0.25);
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(square.GetField("GIS_LENGTH")), 2);
}

// A shape imported from a wide table holds a changed value for every field; each reads back.
TEST(ShapeFields, EveryOfManyChangedValuesReadsBack) {
  constexpr int kFields = 300;
  FakeLayer layer;
  // Even indexes become text fields and odd ones numbers. Values are derived from the index, so a
  // value filed under the wrong field shows up: F3 holds 3 and F4 holds "tttt".
  for (int i = 0; i < kFields; ++i)
    layer.AddField("F" + std::to_string(i), i % 2 ? gisFieldTypeNumber : gisFieldTypeString);
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  point.ReserveChangedFields(kFields);
  // Descending, so that every value goes in before all the others.
  for (int i = kFields - 1; i >= 0; --i)
    point.SetField("F" + std::to_string(i),
                   i % 2 ? TGIS_Variant(i) : TGIS_Variant(std::string(i, 't')));
  // Called once all values are in; the loop below then proves that the fitting lost or moved none
  // of them.
  point.FitChangedFields();
  for (int i = 0; i < kFields; ++i) {
    if (i % 2)
      EXPECT_EQ(GisVarToInteger(point.GetField("F" + std::to_string(i))), i) << i;
    else
      EXPECT_EQ(GisVarToStrOrEmpty(point.GetField("F" + std::to_string(i))),
                std::string(i, 't'))
          << i;
  }
}

TEST(ShapeFields, ValuesAreConvertedByTheFieldType) {
  FakeLayer layer;
  layer.AddField("N", gisFieldTypeNumber);
  layer.AddField("B", gisFieldTypeBoolean);
  layer.AddField("S", gisFieldTypeString).SetNewWidth(3);
  layer.AddField("F", gisFieldTypeFloat);
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);

  // A comma is accepted as the decimal separator, and the value ends up as an integer because the
  // field is a number without decimals.
  point.SetField("N", "12,5");
  EXPECT_EQ(point.GetField("N").Type(), TGIS_VarType::Int32);
  // 3000000000 is above the 32-bit limit of 2147483647, so the value has to be held as Int64
  // instead of being cut.
  point.SetField("N", 3000000000.0);
  EXPECT_EQ(point.GetField("N").Type(), TGIS_VarType::Int64);
  point.SetField("F", "2,25");
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(point.GetField("F")), 2.25);
  EXPECT_NE(MessageOf([&] { point.SetField("N", "twelve"); }).find("0070"), std::string::npos);

  for (const char* yes : {"yes", "True", "1"}) {
    point.SetField("B", yes);
    EXPECT_TRUE(GisVarToBoolean(point.GetField("B"))) << yes;
  }
  for (const char* no : {"No", "false", "0"}) {
    point.SetField("B", no);
    EXPECT_FALSE(GisVarToBoolean(point.GetField("B"))) << no;
  }
  // Empty text is refused like any unknown word; it is not taken as false.
  for (const char* bad : {"maybe", ""})
    EXPECT_NE(MessageOf([&] { point.SetField("B", bad); }).find("0071"), std::string::npos) << bad;

  // The field starts with a new width of 3. Writing the six characters of "longer" widens it to 6
  // instead of cutting the text. Index 2 is S, the third field added.
  point.SetField("S", "longer");
  EXPECT_EQ(layer.FieldInfo(2)->NewWidth(), 6);
  // Clearing a value is a change in its own right: the field reads as null, yet still counts as
  // modified.
  point.SetField("S", TGIS_Variant());
  EXPECT_TRUE(point.GetFieldEx("S").IsNull());
  EXPECT_TRUE(point.IsFieldModified("S"));
}

TEST(ShapeFields, RefusalsLeaveTheValuesAsTheyWere) {
  FakeLayer layer;
  layer.AddField("LOCKED", gisFieldTypeString).SetReadOnly(true);
  layer.AddField("RULED", gisFieldTypeString).SetRules(std::make_unique<TGIS_FieldRule>());
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  EXPECT_EQ(MessageOf([&] { point.SetField("LOCKED", "x"); }),
            "0052 Field \"LOCKED\" is read-only");
  // With no real GIS_UID field in this layer, the name can't be written and is reported as a
  // missing field.
  EXPECT_EQ(MessageOf([&] { point.SetField("GIS_UID", 5); }),
            "0051 Field \"GIS_UID\" does not exist or is marked as deleted");
  EXPECT_EQ(MessageOf([&] { point.SetField("RULED", "bad"); }), "0073 Wrong value \"not allowed\"");
  EXPECT_FALSE(point.IsFieldModified("RULED"));
  // Must be checked before the accepted write below, since this asserts that three refused writes
  // in a row left the shape unmodified.
  EXPECT_FALSE(point.IsModified());

  point.SetField("RULED", "one");
  // The rule stores "one" as "1". A plain read gives the stored form, and passing true gives back
  // the form shown to the user.
  EXPECT_EQ(GisVarToStrOrEmpty(point.GetFieldEx("RULED")), "1");
  EXPECT_EQ(GisVarToStrOrEmpty(point.GetFieldEx("RULED", true)), "one");

  TGIS_ShapePoint detached;
  // A shape without a layer raises on reading a field, whereas an unknown name on a shape with a
  // layer just reads as empty.
  EXPECT_NE(MessageOf([&] { detached.GetField("RULED"); }).find("0051"), std::string::npos);
}

TEST(ShapeFields, FieldEventsAndPseudoFlags) {
  FakeLayer layer;
  layer.AddField("A", gisFieldTypeString);
  int events = 0;
  layer.SetOnShapeFieldChange([&](shapes::ShapeLayer*, TGIS_Shape*, int field) {
    EXPECT_EQ(field, 0);
    ++events;
  });
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  // GIS_HIDDEN sets a flag of the shape, not a field value. It leaves the shape unmodified and
  // raises no event, which the count of exactly 1 after the next write confirms.
  point.SetField("GIS_HIDDEN", true);
  EXPECT_TRUE(point.IsHidden());
  EXPECT_FALSE(point.IsModified());
  point.SetField("A", "x");
  EXPECT_EQ(events, 1);
  // Under this lock the write still takes effect, but the layer's change event is held back, so
  // the count stays at 1.
  point.Lock(gisLockInternal);
  point.SetField("A", "y");
  EXPECT_EQ(events, 1);
  EXPECT_EQ(GisVarToStrOrEmpty(point.GetField("A")), "y");
}

TEST(ShapeFields, ChangedValuesTravelWithCopies) {
  FakeLayer layer;
  layer.AddField("A", gisFieldTypeString);
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  point.AddPoint({1005, 2005});
  point.SetField("A", "kept");
  const auto copy = point.CreateCopy();
  EXPECT_EQ(GisVarToStrOrEmpty(copy->GetField("A")), "kept");
  // The extent encloses the point, so clipping must return a shape, and that shape has to carry
  // the changed value along.
  const auto clipped = point.ClipToExtent({1000, 2000, 1010, 2010}, true);
  ASSERT_NE(clipped, nullptr);
  EXPECT_EQ(GisVarToStrOrEmpty(clipped->GetField("A")), "kept");
}

// Covers four cases at once: NAME matches "name" regardless of case, DEPTH matches directly, FMT
// is skipped because the source marks it as a file format field, and ONLY_HERE has no counterpart
// in the target.
TEST(ShapeFields, CopyFieldsByShownNameSkippingFileFormatFields) {
  FakeLayer from;
  from.AddField("NAME", gisFieldTypeString);
  from.AddField("DEPTH", gisFieldTypeFloat);
  from.AddField("FMT", gisFieldTypeString).SetFileFormat(true);
  from.AddField("ONLY_HERE", gisFieldTypeString);
  FakeLayer to;
  to.AddField("name", gisFieldTypeString).SetReadOnly(true);
  to.AddField("DEPTH", gisFieldTypeFloat);
  to.AddField("FMT", gisFieldTypeString);
  TGIS_ShapePoint source(nullptr, {}, false, 1, &from);
  source.SetField("NAME", "buoy");
  source.SetField("DEPTH", 12.5);
  source.SetField("ONLY_HERE", "x");
  // Gives the source a real FMT value, so that an empty FMT in the target proves the field was
  // skipped and not merely copied empty.
  from.stored[{1, "FMT"}] = "format";
  TGIS_ShapePoint target(nullptr, {}, false, 2, &to);

  target.CopyFields(&source);
  EXPECT_EQ(GisVarToStrOrEmpty(target.GetField("NAME")), "buoy");  // read-only, still copied
  EXPECT_TRUE(to.fields[0]->ReadOnly());                           // and read-only again
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(target.GetField("DEPTH")), 12.5);
  EXPECT_TRUE(GisVarToStrOrEmpty(target.GetField("FMT")).empty());
  // Without a layer on either side nothing happens.
  TGIS_ShapePoint loose;
  loose.CopyFields(&source);
  target.CopyFields(&loose);
  target.CopyFields(nullptr);
  EXPECT_EQ(GisVarToStrOrEmpty(target.GetField("NAME")), "buoy");
}

}  // namespace
