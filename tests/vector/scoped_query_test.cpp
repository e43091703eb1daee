// A layer's Scope and a caller's query are two queries that must both hold.
#include "vector/scoped_query.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"

namespace {

TGIS_SqlQueryBindFun Bind() {
  return [](const std::string& name, std::int32_t) { return name == "A" || name == "a" ? 0 : 1; };
}

// Shapes are stood in for by the field values themselves.
struct Record : TGIS_BaseObject {
  int a, b;
  Record(int a, int b) : a(a), b(b) {}
};

TGIS_SqlQueryFieldBindFun Values() {
  return [](const TGIS_BaseObject* shape, std::int32_t field, std::int32_t) {
    const auto* r = static_cast<const Record*>(shape);
    return TGIS_Variant(field == 0 ? r->a : r->b);
  };
}

TEST(ScopedQuery, BothConditionsMustHold) {
  vector::ScopedQuery q;
  q.Prepare("A=1", "B=2");
  const Record both(1, 2), scopeOnly(1, 3), queryOnly(0, 2);
  EXPECT_TRUE(q.Matches(Bind(), Values(), &both, 0));
  EXPECT_FALSE(q.Matches(Bind(), Values(), &scopeOnly, 0));
  EXPECT_FALSE(q.Matches(Bind(), Values(), &queryOnly, 0));
  q.Prepare("", "B=2");
  EXPECT_TRUE(q.Matches(Bind(), Values(), &queryOnly, 0));
  q.Prepare("", "");
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Matches(Bind(), Values(), &scopeOnly, 0));
}

TEST(ScopedQuery, UnbalancedQueryCannotWidenTheScope) {
  // Joined as text, "(0=1) AND (0=1) OR (1=1)" would select every shape.
  vector::ScopedQuery q;
  q.Prepare("0=1", "0=1) OR (1=1");
  const Record any(1, 2);
  EXPECT_FALSE(q.Matches(Bind(), Values(), &any, 0));
  q.Prepare("A=1", "0=1) OR (1=1");
  EXPECT_THROW(q.Matches(Bind(), Values(), &any, 0), EGIS_Exception);  // reported once
  EXPECT_FALSE(q.Matches(Bind(), Values(), &any, 0));
}

}  // namespace
