/*
 * Hands out a single lock object, constructed once on the first call.
 */
#include "foundation/thread_class.h"

TGIS_ThreadClass& GisGlobalThreadLock() {
  static TGIS_ThreadClass lock;
  return lock;
}
