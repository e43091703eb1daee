#pragma once

#include <array>

#include "foundation/resource_entries.h"

namespace foundation {

// One row of the message table: its key (nullptr for the few keyless entries) and English text.
struct ResourceDefault {
  const char* Key;
  const char* Text;
};

// Every entry in table order; row i belongs to the entry whose Index() is i.
extern const std::array<ResourceDefault, GIS_RS_ENTRY_COUNT> kResourceDefaults;

}  // namespace foundation
