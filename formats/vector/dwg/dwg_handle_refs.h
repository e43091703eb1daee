#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/vector/dwg/dwg_bits.h"
#include "formats/vector/dwg/dwg_types.h"

class TDWG_Object;

// A handle reference as read, with the absolute handle it is looked up by. `obj` stays null until
// the references are resolved after all objects are read, and when no object has that handle.
class TDWG_ObjectRef {
 public:
  TDWG_Handle handleRef;
  TDWG_Object* obj = nullptr;
  std::uint32_t absoluteRef = 0;
};

// The absolute handle a reference stands for, made relative to the handle of the object that
// holds it (codes 6, 8, 10, 12). A result that is negative or 0x7FFFFFFF or more is 0.
std::uint32_t DwgAbsoluteHandle(const TDWG_Handle& _ref, std::uint32_t _ownerHandle);

// Every handle reference read from a drawing; it owns them, the fields that receive them only
// point to them.
class TDWG_HandleRefList {
 public:
  // Reads a handle; with no owner (the header variables) the value is kept as read.
  TDWG_ObjectRef* ReadHandleRef(TDWG_Bits& _bits, const TDWG_Handle* _owner);

  const std::vector<std::unique_ptr<TDWG_ObjectRef>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<TDWG_ObjectRef>> items_;
};
