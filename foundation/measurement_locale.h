#pragma once

// True when the user's locale (LC_MEASUREMENT, LC_ALL or LANG) measures in metric units; also
// when that locale is not installed. The process locale is not changed.
bool GisIsMetricLocale();
