#pragma once

#include <functional>
#include <vector>

#include "foundation/point.h"

class TGIS_LayerAbstract;
class TGIS_Shape;

namespace layers {

// The nearest shape among member layers, walked from the last to the first: inactive members,
// members that are not vector layers or layers made of others (as `_searches` says), and
// members that raise are passed over; on equal distance the member met later (lower in the
// list) wins. The shape found comes with its distance, part and nearest point, so that a caller
// weighing several layers can compare it; with none found they stay as passed.
TGIS_Shape* LocateInMembers(const std::vector<TGIS_LayerAbstract*>& _members,
                            const std::function<bool(TGIS_LayerAbstract&)>& _searches,
                            const TGIS_Point& _ptg, double _prec, bool _visible, double& _dist,
                            int32_t& _part, TGIS_Point& _proj);

}  // namespace layers
