/*
 * Lists the member layers as plain pointers and hands the nearest-shape search to LocateInMembers.
 */
#include "vector/compound_layer_vector.h"

#include "vector/layer_vector.h"
#include "viewer/layers/member_locate.h"

TGIS_Shape* TGIS_CompoundLayerVector::LocateEx(const TGIS_Point& _ptg, double _prec, int64_t,
                                               double& _dist, int32_t& _part, TGIS_Point& _proj,
                                               bool _visible) {
  // Borrowed pointers, valid for this call; with no sublayer list it stays empty.
  std::vector<TGIS_LayerAbstract*> members;
  if (SubLayers())
    for (const auto& member : *SubLayers()) members.push_back(member.get());
  return layers::LocateInMembers(
      members,
      [](TGIS_LayerAbstract& _member) {
        // A nested compound qualifies as well as a vector layer.
        return dynamic_cast<TGIS_LayerVector*>(&_member) ||
               dynamic_cast<TGIS_CompoundLayerVector*>(&_member);
      },
      _ptg, _prec, _visible, _dist, _part, _proj);
}
