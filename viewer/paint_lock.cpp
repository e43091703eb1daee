/*
 * Hands out one process-wide lock, created when first asked for.
 */
#include "viewer/paint_lock.h"

TGIS_ThreadClass& GisPaintLock() {
  static TGIS_ThreadClass lock;
  return lock;
}
