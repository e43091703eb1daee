#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace foundation {

// The characters of the single-byte code pages an XML document may name in its declaration
// beyond those expat knows: "windows-1250" .. "windows-1258", "cp1252", "iso-8859-2" and the
// other ISO 8859 parts, "koi8-r", "koi8-u", "ibm437", "ibm850", "ibm866", "macintosh" (any letter
// case). False for any other name and for multi-byte code pages.
bool XmlSingleByteCodePoints(const std::string& _name, std::array<int32_t, 256>& _codePoints);

}  // namespace foundation
