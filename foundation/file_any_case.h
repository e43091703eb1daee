#pragma once

#include <string>

// The path of an existing file whose name equals the last part of `_path` without regard to
// letter case, in the folder `_path` names: `_path` itself when it exists, else the first such
// file of the folder; empty when there is none. Side files (world files, registrations) are named
// in one case by the formats that look for them and in another by the programs that wrote them.
std::string GisFindFileAnyCase(const std::string& _path);
