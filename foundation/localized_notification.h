#pragma once

#include <vector>

#include "foundation/object.h"

// A parameterless callback bound to an object: the routine and the object it runs on. Two
// subscriptions have the same routine exactly when their Routine pointers are equal.
struct TGIS_LocalizedNotificationProc {
  using TRoutine = void (*)(void* object);
  TRoutine Routine = nullptr;
  void* Object = nullptr;

  void operator()() const { Routine(Object); }
};

// Binds a member function (known at compile time) to an object. Every Method gets a routine of
// its own, so UnSubscribe finds all subscriptions of that method whatever object they are bound to.
template <auto Method, class T>
TGIS_LocalizedNotificationProc GisLocalizedNotificationProc(T& object) {
  return {[](void* self) { (static_cast<T*>(self)->*Method)(); }, &object};
}

// Tells interested parties that the texts of the message table changed. Used from the
// user-interface thread only; it takes no lock.
class TGIS_LocalizedNotification : public TGIS_Object {
 public:
  TGIS_LocalizedNotification() = default;
  TGIS_LocalizedNotification(const TGIS_LocalizedNotification&) = delete;
  TGIS_LocalizedNotification& operator=(const TGIS_LocalizedNotification&) = delete;

  // Appends a subscription.
  void Subscribe(TGIS_LocalizedNotificationProc prc);
  // Removes every subscription whose routine is prc's routine; the bound object is not compared.
  void UnSubscribe(TGIS_LocalizedNotificationProc prc);
  // Calls every subscription in the order of subscription. A subscription removed by a callback
  // during the pass is not called any more; one added during the pass waits for the next pass.
  void Update() const;

 private:
  std::vector<TGIS_LocalizedNotificationProc> lstNotify;
};
