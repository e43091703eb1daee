#pragma once

// The one way to obtain a coordinate system: from an EPSG code, from a text (a code string, a
// registered name or well-known text) or from a .prj file. Every system returned belongs to a
// registry or is the unknown system; callers never free it. Nothing here raises (except a file
// that exists but cannot be read): a refused text gives nullptr, and Refusal tells why.
//
// Code strings, letter case ignored: "EPSG:code", "EPSGA:code", "AUTO:id,unit,lon,lat" (OGC
// automatic projections 42001 to 42005), the OGC URNs "URN:OGC:DEF:CRS:", "URN:X-OGC:DEF:CRS:"
// and "URN:OPENGIS:DEF:CRS:" (EPSG and OGC authorities), and "HTTP://" or "HTTPS://" addresses
// whose answer is such a text. An address is fetched only for a text given directly to ByWKT or
// Authority, one level deep; texts read from files never reach the network.

#include <string>
#include <string_view>

#include "crs/coordinate_system.h"

class TGIS_CSFactory {
 public:
  // The registered system with the code (projected registry first, alternative codes give their
  // master); the unknown system for 0 and for codes no registry holds.
  static TGIS_CSCoordinateSystem* ByEPSG(int _epsg);
  // The system the text denotes; the unknown system when nothing matched, and nullptr when the
  // text is well-known text that could not be read (callers take nullptr as the unknown system).
  static TGIS_CSCoordinateSystem* ByWKT(std::string_view _wkt);
  // The authority text of the same resolution: "EPSG:code", "TMP:code" (user-defined systems),
  // "OGC:name" or the AUTO text; empty when nothing named the system.
  static std::string Authority(std::string_view _wkt);
  // Why the engine refused the text, when ByWKT gave nullptr for it because the text describes a
  // system no formula can use or is damaged (cut short, a required clause missing): the
  // refusal's message. Empty for a text that resolved, or that was merely unreadable.
  static std::string Refusal(std::string_view _wkt);
  // ByWKT for a text that came from a file or a stored setting: an address in it is not fetched
  // (the unknown system). nullptr as from ByWKT.
  static TGIS_CSCoordinateSystem* ByWKTFromFile(std::string_view _wkt);
  // ByWKTFromFile of the text of the file (UTF-8 or UTF-16 with a byte-order mark, else the ANSI
  // code page); the unknown system for a missing file or one larger than kMaxWKTFileSize.
  // Raises EGIS_Exception when an existing file cannot be read.
  static TGIS_CSCoordinateSystem* ByWKTFile(const std::string& _path);
  // Refusal of the text of the file, as ByWKTFile reads it.
  static std::string RefusalOfFile(const std::string& _path);

  static constexpr std::size_t kMaxWKTFileSize = 1024 * 1024;
};
