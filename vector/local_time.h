#pragma once

namespace vector {

// The local date and time now, as days since 1899-12-30 (the time of day as the fraction).
double LocalNowDays();

}  // namespace vector
