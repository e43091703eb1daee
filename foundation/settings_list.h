#pragma once

#include <string>
#include <vector>

// The engine's switches as name=value lines keyed "Class.Setting" (see name_value_lines.h for the
// lookups). Readers fall back to their own default when a key is absent; the engine writes nothing,
// so an application that sets switches does so before other threads read them.
std::vector<std::string>& GisSettingsList();
