// Joining a vector layer to a table held in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/vector/memory_layer.h"
#include "vector/memory_table.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

vector::MemoryTable PortTable(const std::vector<int>& _keys) {
  vector::MemoryTable table({"ID", "PORT"});
  for (int key : _keys) table.AddRecord({key, "port " + std::to_string(key)});
  return table;
}

TEST(MemoryTable, LocateFindsKeysInAnyOrderAndKeepsItsPlaceOnAMiss) {
  for (const std::vector<int>& keys : {std::vector<int>{1, 2, 3, 5}, std::vector<int>{5, 3, 1, 2}}) {
    vector::MemoryTable table = PortTable(keys);
    for (int key : {1, 2, 5, 2}) {
      ASSERT_TRUE(table.Locate(0, key)) << key;
      EXPECT_EQ(GisVarToStrOrEmpty(table.Value(1)), "port " + std::to_string(key));
    }
    EXPECT_FALSE(table.Locate(0, 4));
    EXPECT_EQ(GisVarToStrOrEmpty(table.Value(1)), "port 2");
    // Keys compare by value: a text or a double finds an integer key.
    EXPECT_TRUE(table.Locate(0, "3"));
    EXPECT_TRUE(table.Locate(0, 5.0));
    EXPECT_EQ(GisVarToStrOrEmpty(table.Value(1)), "port 5");
  }
  vector::MemoryTable empty({"ID"});
  EXPECT_FALSE(empty.Locate(0, 1));
  EXPECT_FALSE(PortTable({1}).Locate(7, 1));
  EXPECT_TRUE(empty.Value(0).IsEmpty());
  EXPECT_EQ(empty.FieldName(3), "");
}

TEST(MemoryTable, JoinedFieldsReadThroughTheShapesOfTheLayer) {
  for (const std::vector<int>& keys : {std::vector<int>{1, 2, 3, 5}, std::vector<int>{3, 5, 2, 1}}) {
    vector::MemoryTable table = PortTable(keys);
    MemoryLayer layer;
    layer.AddField("PORT_ID", gisFieldTypeNumber, 5, 0);
    std::vector<TGIS_Shape*> shapes;
    for (int key : {1, 2, 4, 5, 2}) {
      TGIS_Shape* shape = AddPoint(layer, key, key);
      shape->SetField("PORT_ID", key);
      shapes.push_back(shape);
    }
    layer.SetJoinPrimary("PORT_ID");
    layer.SetJoinForeign("ID");
    layer.SetJoinDB(&table);
    const char* expected[] = {"port 1", "port 2", "", "port 5", "port 2"};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField("PORT")), expected[i]) << i;
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField("db.PORT")), expected[i]) << i;
    }
    // A column the table lacks reads as no value, and queries bind the joined names.
    EXPECT_TRUE(shapes[0]->GetField("HARBOUR").IsEmpty());
    const std::int32_t bound = layer.BindField("PORT", 0);
    EXPECT_EQ(GisVarToStrOrEmpty(layer.GetBoundField(shapes[3], bound, 0)), "port 5");
  }
}

}  // namespace
