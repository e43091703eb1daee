#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/localized_notification.h"
#include "foundation/resource_entries.h"

// The engine's message table: every user-visible text, each an entry constant such as
// GIS_RS_ERR_FILEREAD (see foundation/resource_entries.h). Error texts begin with a four-digit
// number and are raised through EGIS_Exception. The table fills itself with its English defaults
// on first use, from any thread; afterwards it is only read.

// The current text of one entry (UTF-8).
std::string GisResourceText(const TGIS_ResourceString& entry);

// The key of one entry ("GIS_RS_ERR_FILEREAD"); empty for the keyless entries.
std::string_view GisResourceKey(const TGIS_ResourceString& entry);

// The entry with the given key, if any.
std::optional<TGIS_ResourceString> GisResourceByKey(std::string_view key);

// The entry naming an area of use by its code (EPSG area codes, and the engine's own 9070xx
// codes together with 901044), if the table holds one.
std::optional<TGIS_ResourceString> GisResourceAreaOfUse(int areaCode);

// The font character set of all texts: GIS_RS_CHARSET read as a character-set name (1 when it
// names none).
uint8_t GisResourceFontCharset();

// The table's notification object, told when the texts change.
TGIS_LocalizedNotification& GisLocalizedNotification();
