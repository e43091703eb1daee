/*
 * Checks that the pointer stack and the integer stack give entries back last in, first out, that
 * Assign keeps this order, and that an empty stack answers nullptr or 0 instead of failing.
 */
#include "foundation/stacks.h"

#include <gtest/gtest.h>

namespace {

TEST(Stack, PushPopTopInLastInFirstOutOrder) {
  int a = 1, b = 2;
  TGIS_Stack stack;
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(stack.Pop(), nullptr);
  stack.Push(&a);
  stack.Push(&b);
  EXPECT_EQ(stack.Top(), &b);
  EXPECT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Pop(), &b);
  EXPECT_EQ(stack.Pop(), &a);
  EXPECT_TRUE(stack.IsEmpty());
}

TEST(Stack, AssignKeepsTheOrder) {
  int a = 1, b = 2, c = 3;
  TGIS_Stack source, copy;
  // Assign must replace this entry, not add to it: copy then gives b, a and is empty.
  copy.Push(&c);
  source.Push(&a);
  source.Push(&b);
  copy.Assign(source);
  EXPECT_EQ(copy.Pop(), &b);
  EXPECT_EQ(copy.Pop(), &a);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(source.Count(), 2);
}

TEST(StackInteger, EmptyGivesZeroAndAssignKeepsTheOrder) {
  TGIS_StackInteger stack;
  EXPECT_EQ(stack.Top(), 0);
  EXPECT_EQ(stack.Pop(), 0);
  stack.Push(-5);
  stack.Push(7);
  TGIS_StackInteger copy;
  copy.Push(99);
  copy.Assign(stack);
  EXPECT_EQ(copy.Top(), 7);
  EXPECT_EQ(copy.Pop(), 7);
  EXPECT_EQ(copy.Pop(), -5);
  // A stored 0 would look the same; IsEmpty tells them apart.
  EXPECT_EQ(copy.Pop(), 0);
  EXPECT_FALSE(stack.IsEmpty());
}

}  // namespace
