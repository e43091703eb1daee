/*
 * Checks the configured service address before appending the path and position, so a refused
 * address gives an empty string.
 */
#include "app/ship_tracking_link.h"

#include "app/degree_notation.h"

namespace {

bool IsPlainHttpsAddress(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.substr(0, kScheme.size()) != kScheme || address.size() == kScheme.size())
    return false;
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    // A query or fragment mark would swallow the path appended later.
    if (u <= ' ' || u == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '?' ||
        c == '#')
      return false;
  }
  return true;
}

}  // namespace

std::string ShipTrackingLink(std::string_view service, double longitude, double latitude) {
  // One trailing slash goes, since the appended path begins with its own.
  if (!service.empty() && service.back() == '/') service.remove_suffix(1);
  if (!IsPlainHttpsAddress(service)) return {};
  return std::string(service) + "/en/ais/home/centerx:" + FixedText(longitude, 10, 4) +
         "/centery:" + FixedText(latitude, 10, 4) + "/zoom:13";
}
