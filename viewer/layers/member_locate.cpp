/*
 * Asks the searchable members in turn for their closest shape and keeps the best answer so far,
 * touching the caller's outputs just when a candidate wins.
 */
#include "viewer/layers/member_locate.h"

#include <vector>

#include "viewer/layers/layer_abstract.h"

namespace layers {

TGIS_Shape* LocateInMembers(const std::vector<TGIS_LayerAbstract*>& _members,
                            const std::function<bool(TGIS_LayerAbstract&)>& _searches,
                            const TGIS_Point& _ptg, double _prec, bool _visible, double& _dist,
                            int32_t& _part, TGIS_Point& _proj) {
  TGIS_Shape* best = nullptr;
  double bestDistance = 1.7e308;
  for (auto it = _members.rbegin(); it != _members.rend(); ++it) {
    TGIS_LayerAbstract* member = *it;
    if (!member || !member->Active() || !_searches(*member)) continue;
    try {
      // Separate locals keep a member that raises halfway from spoiling an earlier result.
      double distance = 1.7e308;
      int32_t part = 0;
      TGIS_Point proj{};
      TGIS_Shape* shape = member->LocateEx(_ptg, _prec, -1, distance, part, proj, _visible);
      // With distances 5, 3 and 3 in walking order, `<=` makes the third member's shape the
      // answer.
      if (shape && distance <= bestDistance) {
        best = shape;
        bestDistance = distance;
        _dist = distance;
        _part = part;
        _proj = proj;
      }
    } catch (...) {
      // A member that cannot be searched holds nothing near the point.
    }
  }
  return best;
}

}  // namespace layers
