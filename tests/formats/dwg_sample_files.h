#pragma once

#include <filesystem>

#include "tests/support/shared_testdata.h"

// The public sample drawings. Empty when they cannot be found.
inline std::filesystem::path DwgSampleFolder() { return SharedTestDataFolder("cad"); }
