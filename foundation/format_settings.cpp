/*
 * Hands out one shared, constant settings object, built on first call.
 */
#include "foundation/format_settings.h"

const TGIS_FormatSettings& GisFormatSettings() {
  static const TGIS_FormatSettings settings;
  return settings;
}
