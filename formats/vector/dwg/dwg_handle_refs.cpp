/*
 * Reads handle references and works out the absolute handles their objects are later looked up by,
 * keeping each reference in a list that owns it.
 */
#include "formats/vector/dwg/dwg_handle_refs.h"

std::uint32_t DwgAbsoluteHandle(const TDWG_Handle& _ref, std::uint32_t _ownerHandle) {
  // Signed 32-bit arithmetic in the format: work in 64 bits and reject what leaves the range.
  const std::int64_t owner = static_cast<std::int32_t>(_ownerHandle);
  // The cast keeps the sign, so an offset of 0xFFFFFFFF counts as -1: with code 10 and owner 80
  // the result is 79.
  const std::int64_t value = static_cast<std::int32_t>(_ref.value);
  std::int64_t result;
  switch (_ref.code) {
    case 6:
      result = owner + 1;
      break;
    case 8:
      result = owner - 1;
      break;
    case 10:
      result = owner + value;
      break;
    case 12:
      result = owner - value;
      break;
    default:
      return _ref.value;
  }
  if (result < 0 || result >= 0x7FFFFFFF) return 0;
  return static_cast<std::uint32_t>(result);
}

TDWG_ObjectRef* TDWG_HandleRefList::ReadHandleRef(TDWG_Bits& _bits, const TDWG_Handle* _owner) {
  auto ref = std::make_unique<TDWG_ObjectRef>();
  ref->handleRef = _bits.ReadH();
  ref->absoluteRef = ref->handleRef.value;
  if (_owner) ref->absoluteRef = DwgAbsoluteHandle(ref->handleRef, _owner->value);
  items_.push_back(std::move(ref));
  // The reference lives on the heap, so this pointer stays valid when the vector grows.
  return items_.back().get();
}
