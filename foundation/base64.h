#pragma once

#include <optional>
#include <string>
#include <string_view>

// The base64 alphabet of RFC 4648 with "=" padding, for bytes that a text format cannot hold.
std::string GisBase64Encode(std::string_view bytes);
// The bytes of a base64 text; blanks and line ends between the characters are skipped. Nothing
// for a text that is not base64.
std::optional<std::string> GisBase64Decode(std::string_view text);
