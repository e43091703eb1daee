#pragma once

#include "foundation/thread_class.h"

// The one lock that serialises the window drawing of every viewer in the process; its owner may
// take it again.
TGIS_ThreadClass& GisPaintLock();
