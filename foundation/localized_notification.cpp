#include "foundation/localized_notification.h"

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
  // A callback may subscribe or unsubscribe; it then changes the list, not this pass over it.
  const std::vector<TGIS_LocalizedNotificationProc> snapshot = lstNotify;
  for (const auto& prc : snapshot) prc();
}
