#include <algorithm>

#include "formats/vector/dwg/dwg_object_map.h"
#include "formats/vector/dwg/dwg_reader.h"
#include "formats/vector/dwg/dwg_sentinel.h"

namespace {

// Byte offsets in the file header of R13 to 2000 drawings.
constexpr std::uint32_t kCodePageOffset = 19;
constexpr std::uint32_t kLocatorCountOffset = 21;
constexpr std::uint32_t kLocatorsOffset = 25;
constexpr std::uint32_t kLocatorBytes = 9;
constexpr std::uint32_t kSentinelBytes = 16;

}  // namespace

void TDWG_Reader::ReadR13To2000() {
  if (dwgData.count < kLocatorsOffset) Corrupted();
  dwgData.SetPosition(kCodePageOffset);
  dwgCodePage = dwgData.ReadRS();
  dwgData.SetPosition(kLocatorCountOffset);
  const std::uint32_t announced = dwgData.ReadRL();
  const std::uint32_t fitting = (dwgData.count - kLocatorsOffset) / kLocatorBytes;
  for (std::uint32_t i = 0; i < announced && i < fitting; ++i) {
    TDWG_Section locator;
    locator.number = static_cast<std::int8_t>(dwgData.ReadRC());
    locator.address = dwgData.ReadRL();
    locator.size = dwgData.ReadRL();
    dwgSections.push_back(locator);
  }

  // The header, the classes and the object map must lie inside the file: a cut file loses its
  // object map first, and would read as an empty drawing.
  if (dwgSections.size() < 3) Corrupted();
  for (std::size_t i = 0; i < 3; ++i)
    if (std::uint64_t{dwgSections[i].address} + dwgSections[i].size > dwgData.count) Corrupted();

  // Header variables, after the start sentinel and the section's size.
  if (dwgSections.size() > 0) {
    const std::uint64_t start = std::uint64_t{dwgSections[0].address} + kSentinelBytes;
    headerCheckFailed = !SectionCheckMatches(dwgData, start);
    if (start + 4 < dwgData.count) {
      dwgData.SetPosition(start);
      dwgData.ReadRL();
      ReadHeaderVariables(dwgData);
    }
  }

  // Classes, after their sentinel (where the locator gives none, the sentinel is looked for in
  // the file), up to the end that the section's size gives.
  if (dwgSections.size() > 1) {
    const std::uint64_t address = dwgSections[1].address;
    std::uint64_t start = address + kSentinelBytes;
    const bool marked = start <= dwgData.count &&
                        std::equal(kDwgClassesSentinel.begin(), kDwgClassesSentinel.end(),
                                   dwgData.chain.begin() + static_cast<std::ptrdiff_t>(address));
    if (!marked) {
      if (DwgFindSentinel(dwgData, kDwgClassesSentinel))
        start = dwgData.offset;
      else
        classesMissing = true;
    }
    if (!classesMissing && start + 4 < dwgData.count) {
      classesCheckFailed = !SectionCheckMatches(dwgData, start);
      dwgData.SetPosition(start);
      const std::uint32_t size = dwgData.ReadRL();
      const std::uint64_t end = std::uint64_t{dwgData.offset} + size;
      while (dwgData.offset + 1 < end && !dwgData.PastEnd()) {
        const std::uint64_t mark = dwgData.BitPosition();
        TDWG_Classes entry = DwgReadClassEntry(dwgData);
        if (dwgData.PastEnd() || dwgData.BitPosition() == mark) break;
        dwgClasses.push_back(std::move(entry));
      }
    }
  }

  if (dwgSections.size() > 2 && dwgSections[2].address < dwgData.count) {
    dwgData.SetPosition(dwgSections[2].address);
    const std::uint64_t mapEnd = std::uint64_t{dwgSections[2].address} + dwgSections[2].size;
    dwgObjectLocations = DwgWalkObjectMap(dwgData, mapEnd, dwgData.count, &dwgObjectMapHandles,
                                          &damagedMapSections);
  }
}
