// The seed of a randomised sweep: a fresh draw each run, so that every run of CI tries other
// cases, or CORVAXA_SEED when it is set, to repeat a run that failed. The seed is printed and
// recorded with the test's result (the XML report's "seed" property).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

inline unsigned SweepSeed() {
  const char* given = std::getenv("CORVAXA_SEED");
  const unsigned seed = given != nullptr && *given != '\0'
                            ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                            : std::random_device{}();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "sweep";
  std::cout << "[ seed ] " << name << " draws from seed " << seed
            << " (repeat with CORVAXA_SEED=" << seed << " --gtest_filter=" << name << ")\n";
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}
