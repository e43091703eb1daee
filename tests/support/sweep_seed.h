// The seed of a randomised sweep: a fresh draw each run, so that every run of CI tries other
// cases; CORVAXA_SEED when it is set, to repeat a run that failed (scripts/test-pass runs the
// seeds kept in tests/sweep_seeds.txt so); or, when CORVAXA_SEED_REPLAY names the record of an
// earlier pass, the seed the same draw took there (a second pass that tests only what differs,
// such as the locale). CORVAXA_SEED_RECORD names the file each draw is appended to. The seed is
// printed and recorded with the test's result (the XML report's "seed" property).
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace sweep_seed_detail {

// The draw's name in a record: the executable, the test and how many draws the test made before.
inline std::string DrawName(const std::string& test) {
  static std::map<std::string, int> draws;
  return std::string(program_invocation_short_name) + " " + test + "#" +
         std::to_string(draws[test]++);
}

inline bool Replayed(const std::string& draw, unsigned& seed) {
  const char* record = std::getenv("CORVAXA_SEED_REPLAY");
  if (record == nullptr || *record == '\0') return false;
  std::ifstream lines(record);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t space = line.rfind(' ');
    if (space != std::string::npos && line.compare(0, space, draw) == 0 &&
        space == draw.size()) {
      seed = static_cast<unsigned>(std::strtoul(line.c_str() + space + 1, nullptr, 10));
      return true;
    }
  }
  return false;
}

inline void Record(const std::string& draw, unsigned seed) {
  const char* record = std::getenv("CORVAXA_SEED_RECORD");
  if (record == nullptr || *record == '\0') return;
  // One write of the whole line: the executables of a pass append to the one record at once.
  std::ostringstream line;
  line << draw << ' ' << seed << '\n';
  std::ofstream(record, std::ios::app) << line.str() << std::flush;
}

}  // namespace sweep_seed_detail

// Whether CORVAXA_SEED names the seed (a kept seed replayed, or a failed run repeated): a sweep
// that also checks seeds fixed in its code, which every other run checks, may leave them out.
inline bool SweepSeedGiven() {
  const char* given = std::getenv("CORVAXA_SEED");
  return given != nullptr && *given != '\0';
}

inline unsigned SweepSeed() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "sweep";
  const std::string draw = sweep_seed_detail::DrawName(name);
  unsigned seed = 0;
  if (SweepSeedGiven()) {
    seed = static_cast<unsigned>(std::strtoul(std::getenv("CORVAXA_SEED"), nullptr, 10));
  } else if (!sweep_seed_detail::Replayed(draw, seed)) {
    seed = std::random_device{}();
  }
  sweep_seed_detail::Record(draw, seed);
  std::cout << "[ seed ] " << name << " draws from seed " << seed
            << " (repeat with CORVAXA_SEED=" << seed << " --gtest_filter=" << name << ")\n";
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}
