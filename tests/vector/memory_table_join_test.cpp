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

// The record for key k reads "port k" in column 1, and records stand in the order of the keys
// given, so a caller chooses whether the ID column is sorted.
vector::MemoryTable PortTable(const std::vector<int>& _keys) {
  vector::MemoryTable table({"ID", "PORT"});
  for (int key : _keys) table.AddRecord({key, "port " + std::to_string(key)});
  return table;
}

TEST(MemoryTable, LocateFindsKeysInAnyOrderAndKeepsItsPlaceOnAMiss) {
  for (const std::vector<int>& keys : {std::vector<int>{1, 2, 3, 5}, std::vector<int>{5, 3, 1, 2}}) {
    vector::MemoryTable table = PortTable(keys);
    // The last key steps back from 5 to 2, so a search that only moves forward would fail. It also
    // leaves the table on record 2, which the miss below relies on.
    for (int key : {1, 2, 5, 2}) {
      ASSERT_TRUE(table.Locate(0, key, 1252, 1252)) << key;
      EXPECT_EQ(GisVarToStrOrEmpty(table.Value(1)), "port " + std::to_string(key));
    }
    // Key 4 is absent from both lists; in the sorted one it falls in the gap between 3 and 5.
    EXPECT_FALSE(table.Locate(0, 4, 1252, 1252));
    EXPECT_EQ(GisVarToStrOrEmpty(table.Value(1)), "port 2");
    // Keys compare by value: a text or a double finds an integer key.
    EXPECT_TRUE(table.Locate(0, "3", 1252, 1252));
    EXPECT_TRUE(table.Locate(0, 5.0, 1252, 1252));
    EXPECT_EQ(GisVarToStrOrEmpty(table.Value(1)), "port 5");
  }
  vector::MemoryTable empty({"ID"});
  EXPECT_FALSE(empty.Locate(0, 1, 1252, 1252));
  // Key 1 is in the table, so only the column index 7, beyond the two columns, can make this fail.
  EXPECT_FALSE(PortTable({1}).Locate(7, 1, 1252, 1252));
  EXPECT_TRUE(empty.Value(0).IsEmpty());
  EXPECT_EQ(empty.FieldName(3), "");
}

TEST(MemoryTable, JoinedFieldsReadThroughTheShapesOfTheLayer) {
  for (const std::vector<int>& keys : {std::vector<int>{1, 2, 3, 5}, std::vector<int>{3, 5, 2, 1}}) {
    vector::MemoryTable table = PortTable(keys);
    MemoryLayer layer;
    layer.AddField("PORT_ID", gisFieldTypeNumber, 5, 0);
    std::vector<TGIS_Shape*> shapes;
    // Key 4 has no record and key 2 comes twice, so a miss must not pass on the previous shape's
    // record, and a record must serve more than one shape.
    for (int key : {1, 2, 4, 5, 2}) {
      TGIS_Shape* shape = AddPoint(layer, key, key);
      shape->SetField("PORT_ID", key);
      shapes.push_back(shape);
    }
    layer.SetJoinPrimary("PORT_ID");
    layer.SetJoinForeign("ID");
    // The layer gets the table's address; the table is declared first and so outlives the layer.
    layer.SetJoinDB(&table);
    const char* expected[] = {"port 1", "port 2", "", "port 5", "port 2"};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField("PORT")), expected[i]) << i;
      // The layer's only own field is PORT_ID, so the bare name and the one prefixed with "db."
      // both reach the joined column.
      EXPECT_EQ(GisVarToStrOrEmpty(shapes[i]->GetField("db.PORT")), expected[i]) << i;
    }
    // A column the table lacks reads as no value, and queries bind the joined names.
    EXPECT_TRUE(shapes[0]->GetField("HARBOUR").IsEmpty());
    const std::int32_t bound = layer.BindField("PORT", 0);
    EXPECT_EQ(GisVarToStrOrEmpty(layer.GetBoundField(shapes[3], bound, 0)), "port 5");
  }
}

// Counts how often the layer moves the table.
class CountingTable : public vector::MemoryTable {
 public:
  using vector::MemoryTable::MemoryTable;
  // Counts every call, hit or miss, before the base class does the search.
  bool Locate(std::int32_t _field, const TGIS_Variant& _key, std::int32_t _source,
              std::int32_t _target) override {
    ++locates;
    return vector::MemoryTable::Locate(_field, _key, _source, _target);
  }
  int locates = 0;
};

TEST(MemoryTable, InterleavedCursorsKeepTheirOwnJoinedRecords) {
  CountingTable table({"ID", "PORT"});
  for (int key : {1, 2}) table.AddRecord({key, "port " + std::to_string(key)});
  MemoryLayer layer;
  layer.AddField("PORT_ID", gisFieldTypeNumber, 5, 0);
  TGIS_Shape* first = AddPoint(layer, 1, 1);
  first->SetField("PORT_ID", 1);
  TGIS_Shape* second = AddPoint(layer, 2, 2);
  second->SetField("PORT_ID", 2);
  layer.SetJoinPrimary("PORT_ID");
  layer.SetJoinForeign("ID");
  layer.SetJoinDB(&table);
  const std::int32_t bound = layer.BindField("PORT", 0);
  // Cursor 1 reads the first shape, cursor 2 the second, turn about: each finds its record once.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(GisVarToStrOrEmpty(first->GetFieldEx("PORT", 1)), "port 1");
    EXPECT_EQ(GisVarToStrOrEmpty(second->GetFieldEx("PORT", 2)), "port 2");
    EXPECT_EQ(GisVarToStrOrEmpty(layer.GetBoundField(first, bound, 1)), "port 1");
    EXPECT_EQ(GisVarToStrOrEmpty(layer.GetBoundField(second, bound, 2)), "port 2");
  }
  // Three rounds of four reads make 12 reads but only 2 searches, one per cursor: reads by name
  // and by bound field share the record their cursor found.
  EXPECT_EQ(table.locates, 2);
  // A new table makes every cursor look again.
  layer.SetJoinDB(&table);
  // Only cursor 1 reads after the table is set again, so the count rises by one, from 2 to 3, even
  // though it is the same table.
  EXPECT_EQ(GisVarToStrOrEmpty(first->GetFieldEx("PORT", 1)), "port 1");
  EXPECT_EQ(table.locates, 3);
}

}  // namespace
