#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

// A folder of the public sample files: shared/testdata/<sub> beside the source tree (the main
// checkout, a worktree under wt/, or CI's clone all sit next to shared/). Empty when it cannot be
// found.
std::filesystem::path SharedTestDataFolder(const std::filesystem::path& _sub);

// Whether a missing sample folder fails the tests that need it (CORVAXA_REQUIRE_SAMPLES=1, as CI
// sets it) rather than letting them skip, as they may in a clone that has no shared folder.
inline bool SamplesRequired() {
  const char* value = std::getenv("CORVAXA_REQUIRE_SAMPLES");
  return value != nullptr && std::string_view(value) == "1";
}

// Ends the test when `folder` (a path) is empty: a skip naming what is missing, or a failure
// when the samples are required.
#define CORVAXA_NEED_SAMPLES(folder, what)                                              \
  do {                                                                                  \
    if (!(folder).empty()) break;                                                       \
    if (SamplesRequired()) FAIL() << (what) << " not found beside the sources";         \
    GTEST_SKIP() << (what) << " not found beside the sources (set CORVAXA_REQUIRE_SAMPLES=1 " \
                    "to make this a failure)";                                          \
  } while (false)
