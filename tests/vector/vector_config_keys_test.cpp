// The vector layer's own settings keys: written only when they differ from their defaults, in a
// fixed order, and read back with the present values as defaults.
#include <gtest/gtest.h>

#include "styling/ini_accessor.h"
#include "vector/vector_config_keys.h"

namespace {

std::vector<std::string> KeysOf(const TGIS_Ini& _ini) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : _ini.SectionPairs()) keys.push_back(key);
  return keys;
}

TEST(VectorConfigKeys, DefaultsWriteNothing) {
  TGIS_Ini ini{std::string()};
  vector::WriteVectorConfigKeys(ini, {});
  EXPECT_TRUE(KeysOf(ini).empty());
}

TEST(VectorConfigKeys, ChangedKeysRoundTripInOrder) {
  TGIS_Ini ini{std::string()};
  vector::VectorConfigKeys written;
  written.IgnoreShapeParams = true;
  written.Scope = "CLASS='road'";
  written.ScopeExtent = GisMakeExtent(-10.5, 2, 30, 40.25);
  written.JoinPrimary = "ID";
  written.JoinForeign = "KEY";
  vector::WriteVectorConfigKeys(ini, written);
  EXPECT_EQ(KeysOf(ini), (std::vector<std::string>{
                             "IgnoreShapeParams", "Scope", "ScopeExtent.XMin", "ScopeExtent.XMax",
                             "ScopeExtent.YMin", "ScopeExtent.YMax", "JoinPrimary",
                             "JoinForeign"}));

  vector::VectorConfigKeys read;
  vector::ReadVectorConfigKeys(ini, read);
  EXPECT_TRUE(read.IgnoreShapeParams);
  EXPECT_EQ(read.Scope, written.Scope);
  EXPECT_TRUE(GisExtentsEqual(read.ScopeExtent, written.ScopeExtent));
  EXPECT_EQ(read.JoinPrimary, "ID");
  EXPECT_EQ(read.JoinForeign, "KEY");

  // Keys that are missing leave the present values.
  TGIS_Ini empty{std::string()};
  vector::ReadVectorConfigKeys(empty, read);
  EXPECT_EQ(read.Scope, written.Scope);
}

}  // namespace
