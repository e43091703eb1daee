// Declared SQL column types read as field types with width and scale.
#include <gtest/gtest.h>

#include "platform/dataset/sql/sql_declared_type.h"

namespace {

using platform::DataFieldType;

TEST(SqlDeclaredType, NamesArgumentsAndUnknownDeclarations) {
  // Letter case and blanks around names and arguments don't matter. A missing width reads as 1 for
  // CHAR but as 0 for varchar and NUMERIC, where 0 means that none was declared. A bad argument
  // list voids the whole declaration: "DECIMAL(8," gives Unknown with size 0, not a Bcd of width
  // 8.
  struct Case {
    const char* declaration;
    DataFieldType type;
    int size, scale;
  } cases[] = {
      {"CHAR(12)", DataFieldType::FixedChar, 12, 0},
      {"char", DataFieldType::FixedChar, 1, 0},
      {" NChar ( 3 ) ", DataFieldType::FixedChar, 3, 0},
      {"CHARACTER VARYING(40)", DataFieldType::String, 40, 0},
      {"varchar", DataFieldType::String, 0, 0},
      {"TEXT", DataFieldType::String, 0, 0},
      {"DECIMAL(8, 3)", DataFieldType::Bcd, 8, 3},
      {"numeric(6)", DataFieldType::Bcd, 6, 0},
      {"NUMERIC", DataFieldType::Bcd, 0, 0},
      {"SMALLINT", DataFieldType::SmallInt, 0, 0},
      {"integer", DataFieldType::Integer, 0, 0},
      {"BIGINT", DataFieldType::LargeInt, 0, 0},
      {"DOUBLE PRECISION", DataFieldType::Float, 0, 0},
      {"DATE", DataFieldType::Date, 0, 0},
      {"TIMESTAMP", DataFieldType::TimeStamp, 0, 0},
      {"BOOLEAN", DataFieldType::Boolean, 0, 0},
      // Nothing known: the driver's own type stands.
      {"", DataFieldType::Unknown, 0, 0},
      {"GEOMETRY", DataFieldType::Unknown, 0, 0},
      {"CHAR(x)", DataFieldType::Unknown, 0, 0},
      {"DECIMAL(8,", DataFieldType::Unknown, 0, 0},
      {"DECIMAL(-1)", DataFieldType::Unknown, 0, 0},
  };
  // The checks don't stop the loop, so one run reports every declaration that is misread, each
  // named by its own text; for the empty declaration that text is blank.
  for (const Case& c : cases) {
    const platform::SqlDeclaredType declared = platform::SqlDeclaredTypeOf(c.declaration);
    EXPECT_EQ(declared.Type, c.type) << c.declaration;
    EXPECT_EQ(declared.Size, c.size) << c.declaration;
    EXPECT_EQ(declared.Scale, c.scale) << c.declaration;
  }
}

}  // namespace
