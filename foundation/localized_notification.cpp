#include "foundation/localized_notification.h"

#include <algorithm>
#include <cstddef>

void TGIS_LocalizedNotification::Subscribe(TGIS_LocalizedNotificationProc prc) {
  lstNotify.push_back(prc);
}

void TGIS_LocalizedNotification::UnSubscribe(TGIS_LocalizedNotificationProc prc) {
  for (std::size_t i = lstNotify.size(); i-- > 0;) {
    if (lstNotify[i].Routine == prc.Routine) lstNotify.erase(lstNotify.begin() + i);
  }
}

void TGIS_LocalizedNotification::Update() const {
  // A callback may subscribe or unsubscribe, so the pass runs over a copy. Subscriptions added
  // during the pass wait for the next one; one removed during the pass is not called any more,
  // since its object may be gone.
  const std::vector<TGIS_LocalizedNotificationProc> snapshot = lstNotify;
  for (const auto& prc : snapshot) {
    const bool subscribed = std::ranges::any_of(lstNotify, [&](const auto& live) {
      return live.Routine == prc.Routine && live.Object == prc.Object;
    });
    if (subscribed) prc();
  }
}
