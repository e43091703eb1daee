#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::gdi {

// The face actually used for a requested face name. Faces named by the settings and symbol files
// of the other platform are mapped to installed metric-compatible or look-alike faces through one
// table; installed faces are used as they are; "Default" and unknown faces give the default face.
std::string SubstituteFace(const std::string& face);
// The installed face for a face name from the table or an installed face; nothing otherwise.
std::optional<std::string> FindFace(const std::string& face);
std::string DefaultFace();
bool FaceInstalled(const std::string& face);

// The character sets a face offers, in enumeration order. ANSI (0) always comes last when the
// face covers Latin script, so that a caller taking the last set never switches Latin text to a
// right-to-left set; an unknown face gives an empty list. Never the "default" set 1.
std::vector<std::uint8_t> FaceCharsets(const std::string& face);

}  // namespace platform::gdi
