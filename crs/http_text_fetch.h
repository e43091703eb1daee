#pragma once

// How the coordinate-system factory reaches the network for an "HTTP://" code string: one
// process-wide function that returns the text of a status-200 answer, or nothing. It is the
// engine's HTTP fetch (time-out, size cap, certificate checks) unless a caller installs another;
// with none installed, no address is ever fetched and such code strings resolve to nothing.

#include <functional>
#include <optional>
#include <string>

namespace crs {

using HttpTextFetch = std::function<std::optional<std::string>(const std::string& _url)>;

// Installs the fetch (an empty function removes it, so nothing is fetched). Safe to call from any thread.
void SetHttpTextFetch(HttpTextFetch _fetch);

// The answer's text through the installed fetch; nothing when none is installed, the status was
// not 200 or the fetch failed.
std::optional<std::string> FetchHttpText(const std::string& _url);

}  // namespace crs
