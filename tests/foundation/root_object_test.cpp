/*
 * Checks what the root classes promise to their descendants: deletion through a root pointer runs
 * the whole destructor chain, and class helpers go by the dynamic type, not the pointer's type.
 * Members log their names on destruction, which makes the order visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/object.h"

namespace {

// Shared by the whole program run: objects of the other test log here too, so a test must clear it
// before counting.
std::vector<std::string> gDestroyed;

struct Member {
  explicit Member(std::string name) : Name(std::move(name)) {}
  ~Member() { gDestroyed.push_back(Name); }
  std::string Name;
};

class Base : public TGIS_Object {
 public:
  std::unique_ptr<Member> BaseMember = std::make_unique<Member>("base");
};

class Derived : public Base {
 public:
  std::unique_ptr<Member> DerivedMember = std::make_unique<Member>("derived");
};

class OtherDerived : public Base {};

class Shape : public TGIS_BaseObject {};

}  // namespace

TEST(RootObjects, DestroyingThroughTheRootReleasesMostDerivedMembersFirst) {
  gDestroyed.clear();
  std::unique_ptr<TGIS_Object> obj = std::make_unique<Derived>();
  obj.reset();
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(gDestroyed, (std::vector<std::string>{"derived", "base"}));
  obj.reset();  // releasing an empty reference does nothing
  EXPECT_EQ(gDestroyed.size(), 2u);
}

TEST(RootObjects, ClassNamesAndClassComparisons) {
  Derived d1, d2;
  OtherDerived o;
  Base b;
  Shape s;
  EXPECT_EQ(GisClassName(static_cast<TGIS_Object*>(&d1)), "(anonymous namespace)::Derived");
  EXPECT_EQ(GisClassName(static_cast<const TGIS_Object*>(nullptr)), "");
  EXPECT_TRUE(GisIsSameClass(&d1, &d2));
  EXPECT_FALSE(GisIsSameClass(&d1, &o));
  // Descendants of the two different roots can be compared, and they are different classes.
  EXPECT_FALSE(GisIsSameClass(static_cast<TGIS_Object*>(&d1), &s));
  EXPECT_FALSE(GisIsSameClass(&d1, static_cast<Derived*>(nullptr)));
  EXPECT_TRUE(GisIsExactClass<Base>(&b));
  EXPECT_FALSE(GisIsExactClass<Base>(static_cast<Base*>(&d1)));  // descendants are not the class
  EXPECT_FALSE(GisIsExactClass<Base>(static_cast<Base*>(nullptr)));
  EXPECT_TRUE(GisIsEmptyStr(""));
  EXPECT_FALSE(GisIsEmptyStr(" "));
}
