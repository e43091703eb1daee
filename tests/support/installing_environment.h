// Fills a table of hooks before the first test, as the program does at start-up: the shapes'
// and styles' drawing hooks, the geometry engine's shape operations.
#pragma once

#include <gtest/gtest.h>

template <void (*Install)()>
class InstallingEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Install(); }
};
