/*
 * Linear byte search that lets the readers locate section data by its mark.
 */
#include "formats/vector/dwg/dwg_sentinel.h"

#include <algorithm>

bool DwgFindSentinel(TDWG_Bits& _bits, const TDWG_Sentinel& _sentinel) {
  const auto end = _bits.chain.begin() + _bits.count;
  const auto found = std::search(_bits.chain.begin(), end, _sentinel.begin(), _sentinel.end());
  // A miss, including a mark cut short by the end, leaves the cursor unmoved.
  if (found == end) return false;
  // A mark at byte 100 puts the cursor at 116.
  _bits.SetPosition(static_cast<std::uint64_t>(found - _bits.chain.begin()) + _sentinel.size());
  return true;
}
