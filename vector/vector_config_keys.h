#pragma once

#include <string>

#include "foundation/point.h"

class TGIS_Ini;

namespace vector {

// The vector layer's own keys in its settings, kept after the layer base's.
struct VectorConfigKeys {
  bool IgnoreShapeParams = false;
  std::string Scope;
  TGIS_Extent ScopeExtent = GisMakeEmptyExtent();
  std::string JoinPrimary;
  std::string JoinForeign;
};

// Reads each key of the current section with `_keys`' present value as its default.
void ReadVectorConfigKeys(const TGIS_Ini& _ini, VectorConfigKeys& _keys);
// Writes the keys in their fixed order; a key holding its default is deleted instead, unless
// the ini writes in full.
void WriteVectorConfigKeys(TGIS_Ini& _ini, const VectorConfigKeys& _keys);

}  // namespace vector
