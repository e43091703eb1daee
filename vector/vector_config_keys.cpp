/*
 * Moves a vector layer's own settings between a struct and the current ini section. Reading and
 * writing spell the same key names, so a changed name must change in both.
 */
#include "vector/vector_config_keys.h"

#include "styling/ini_accessor.h"

namespace vector {

void ReadVectorConfigKeys(const TGIS_Ini& _ini, VectorConfigKeys& _keys) {
  // A missing key leaves its field as it was, so the caller's earlier values survive a partial
  // section.
  _keys.IgnoreShapeParams = _ini.ReadBoolean("IgnoreShapeParams", _keys.IgnoreShapeParams);
  _keys.Scope = _ini.ReadString("Scope", _keys.Scope);
  _keys.ScopeExtent.XMin = _ini.ReadFloat("ScopeExtent.XMin", _keys.ScopeExtent.XMin);
  _keys.ScopeExtent.XMax = _ini.ReadFloat("ScopeExtent.XMax", _keys.ScopeExtent.XMax);
  _keys.ScopeExtent.YMin = _ini.ReadFloat("ScopeExtent.YMin", _keys.ScopeExtent.YMin);
  _keys.ScopeExtent.YMax = _ini.ReadFloat("ScopeExtent.YMax", _keys.ScopeExtent.YMax);
  _keys.JoinPrimary = _ini.ReadString("JoinPrimary", _keys.JoinPrimary);
  _keys.JoinForeign = _ini.ReadString("JoinForeign", _keys.JoinForeign);
}

void WriteVectorConfigKeys(TGIS_Ini& _ini, const VectorConfigKeys& _keys) {
  // The same empty extent the struct starts with: the four sides of an unset ScopeExtent count as
  // defaults, and a fresh struct reads back equal.
  const TGIS_Extent none = GisMakeEmptyExtent();
  _ini.WriteBoolean("IgnoreShapeParams", _keys.IgnoreShapeParams, false);
  _ini.WriteString("Scope", _keys.Scope, "");
  _ini.WriteFloat("ScopeExtent.XMin", _keys.ScopeExtent.XMin, none.XMin);
  _ini.WriteFloat("ScopeExtent.XMax", _keys.ScopeExtent.XMax, none.XMax);
  _ini.WriteFloat("ScopeExtent.YMin", _keys.ScopeExtent.YMin, none.YMin);
  _ini.WriteFloat("ScopeExtent.YMax", _keys.ScopeExtent.YMax, none.YMax);
  _ini.WriteString("JoinPrimary", _keys.JoinPrimary, "");
  _ini.WriteString("JoinForeign", _keys.JoinForeign, "");
}

}  // namespace vector
