/*
 * Turns the bytes of a drawing into decoded objects. Both Read forms collect the bytes and end in
 * ReadBytes, which keeps them in dwgData, works out the release, lets the section code for that
 * release run and finally calls ReadObjects. The release has to be known first, because dwgVersion
 * decides both which section code runs and which buffer ObjectData hands out.
 */
#include "formats/vector/dwg/dwg_reader.h"

#include <algorithm>
#include <utility>

#include "formats/vector/dwg/dwg_crc.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace {

// Drawings larger than this are read only up to it; their rest counts as missing.
constexpr std::int64_t kMaxDrawingBytes = std::int64_t{1} << 30;

bool IsAcceptedRelease(std::uint32_t _version) {
  return (_version >= kDwgR13 && _version <= kDwg2000) || _version == kDwg2004;
}

// The bytes of a drawing from the stream's start, at most kMaxDrawingBytes of them.
std::vector<std::uint8_t> DrawingBytes(TGIS_Stream& _stream) {
  _stream.Seek(0, TGIS_SeekOrigin::Beginning);
  const std::int64_t size = std::clamp<std::int64_t>(_stream.Size(), 0, kMaxDrawingBytes);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::int64_t done = 0;
  // Read may deliver less than asked, so the loop goes on until the size is reached or nothing
  // more comes. If 3 MiB are announced but only 1 MiB arrives, the resize below cuts the buffer to
  // 1 MiB, so no zero filling passes for file content.
  while (done < size) {
    const std::int32_t got =
        _stream.Read(bytes.data() + done,
                     static_cast<std::int32_t>(std::min<std::int64_t>(size - done, 1 << 20)));
    if (got <= 0) break;
    done += got;
  }
  bytes.resize(static_cast<std::size_t>(done));
  return bytes;
}

}  // namespace

TDWG_Reader::TDWG_Reader(std::string _fileName) : fileName(std::move(_fileName)) {}

TDWG_Reader::~TDWG_Reader() = default;

void TDWG_Reader::Read() {
  std::vector<std::uint8_t> bytes;
  {
    TGIS_BufferedFileStream stream(fileName, gisStreamRead);
    bytes = DrawingBytes(stream);
  }
  ReadBytes(std::move(bytes));
}

void TDWG_Reader::Read(TGIS_Stream& _stream) { ReadBytes(DrawingBytes(_stream)); }

void TDWG_Reader::ReadBytes(std::vector<std::uint8_t> _bytes) {
  dwgData = TDWG_Bits(std::move(_bytes), 0);
  ReadVersion();
  if (!IsAcceptedRelease(dwgVersion))
    throw EGIS_Exception("000 Unsupported DWG version : %s%d", "", static_cast<int>(dwgVersion));
  if (dwgVersion == kDwg2004)
    ReadR2004();
  else
    ReadR13To2000();
  ReadObjects();
}

void TDWG_Reader::Corrupted() const {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), fileName, 0);
}

// Takes the release from the first six bytes: "AC1015" gives the digits "1015" and the number
// 1015. A text that is too short or has a non-digit there gives 0, which ReadBytes then rejects as
// unsupported.
void TDWG_Reader::ReadVersion() {
  dwgData.SetPosition(0);
  std::string magic;
  for (std::uint32_t i = 0; i < 6 && i < dwgData.count && dwgData.chain[i] != 0; ++i)
    magic.push_back(static_cast<char>(dwgData.chain[i]));
  const std::string digits = magic.size() > 2 ? magic.substr(2, 4) : std::string();
  std::uint32_t number = 0;
  const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (allDigits)
    for (const char c : digits) number = number * 10 + static_cast<std::uint32_t>(c - '0');
  dwgVersion = number;
  dwgData.version = number;
}

bool TDWG_Reader::SectionCheckMatches(const TDWG_Bits& _bits, std::uint64_t _sizeAt) {
  if (_sizeAt + 4 > _bits.count) return false;
  const std::uint8_t* at = _bits.chain.data() + _sizeAt;
  const std::uint64_t size = at[0] | at[1] << 8 | at[2] << 16 | std::uint64_t{at[3]} << 24;
  // With the size word at byte 100 and a size of 16, the data fills bytes 104 to 119 and the check
  // is at 120 and 121, so the buffer needs at least 122 bytes. The CRC runs over bytes 100 to 119.
  const std::uint64_t checkAt = _sizeAt + 4 + size;
  if (checkAt + 2 > _bits.count) return false;
  return DwgCrc16(at, static_cast<std::size_t>(4 + size)) ==
         (_bits.chain[checkAt] | _bits.chain[checkAt + 1] << 8);
}

void TDWG_Reader::ReadHeaderVariables(TDWG_Bits& _bits) {
  dwgHdr = std::make_unique<TDWG_HeaderVariables>();
  dwgHdr->Read(_bits, dwgObjectHandleRefs);
}

const TDWG_Bits* TDWG_Reader::ObjectData() const {
  if (dwgVersion == kDwg2004) return dwgObjectSection.get();
  return &dwgData;
}
