#pragma once

// The address that shows a position in the outside ship-tracking web service.

#include <string>
#include <string_view>

// `service` (the service's https address, a trailing "/" allowed) followed by the service's path
// for a map centred at the WGS 84 longitude and latitude, each with four decimals. Empty when
// `service` is not a plain https address, so that a bad setting never opens anything else.
std::string ShipTrackingLink(std::string_view service, double longitude, double latitude);
