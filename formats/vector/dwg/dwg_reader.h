#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/vector/dwg/dwg_bits.h"
#include "formats/vector/dwg/dwg_classes.h"
#include "formats/vector/dwg/dwg_handle_refs.h"
#include "formats/vector/dwg/dwg_header_variables.h"
#include "formats/vector/dwg/dwg_sections.h"

// Reads a drawing of release R13, R14, 2000 or 2004 into its tables: the release, the header
// variables, the classes and the locations of the objects. Damaged content never raises: what
// cannot be read is left out. Every position and size taken from the file is checked against the
// buffers before use.
class TDWG_Reader {
 public:
  explicit TDWG_Reader(std::string _fileName);

  // Loads the file and decodes it. Raises EGIS_Exception "000 Unsupported DWG version : %s%d"
  // with the release number as code for any release but 1012 to 1015 and 1018; errors of opening
  // and reading the file propagate.
  void Read();
  // As Read, on bytes already in memory.
  void ReadBytes(std::vector<std::uint8_t> _bytes);

  std::string fileName;
  TDWG_Bits dwgData;
  std::uint32_t dwgVersion = 0;
  std::uint32_t dwgCodePage = 0;
  std::vector<TDWG_Section> dwgSections;
  std::vector<TDWG_SectionInfo> dwgSectionInfo;
  std::vector<TDWG_Classes> dwgClasses;
  // Null when the drawing has no readable header section.
  std::unique_ptr<TDWG_HeaderVariables> dwgHdr;
  TDWG_HandleRefList dwgObjectHandleRefs;
  // Byte positions of the objects in the object data, in the order of the object map.
  std::vector<std::uint32_t> dwgObjectLocations;
  // The data the locations point into: the file for R13 to 2000, the objects section for 2004.
  const TDWG_Bits* ObjectData() const;

 private:
  void ReadVersion();
  void ReadR13To2000();
  void ReadR2004();
  void ReadHeaderVariables(TDWG_Bits& _bits);
  bool ReadPageMap(std::uint64_t _address);
  bool ReadSectionMap(std::uint32_t _sectionMapId);
  // The first page's buffer read at a page-map address (20-byte header, then compressed data).
  std::optional<std::vector<std::uint8_t>> ReadSystemPage(std::uint64_t _address);
  // The decompressed data of the first section of that type; empty when there is none, when its
  // size is 0 or when it is larger than a drawing of this file's size can hold.
  std::unique_ptr<TDWG_Bits> ReadDataSection(std::uint32_t _type);
  // The most bytes a decompressed buffer of this file may take.
  std::uint64_t DecompressedLimit() const;

  std::unique_ptr<TDWG_Bits> dwgObjects;  // 2004: the objects section
};
