#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "formats/vector/dwg/dwg_bits.h"
#include "formats/vector/dwg/dwg_handle_refs.h"
#include "formats/vector/dwg/dwg_types.h"

// The drawing's header variables, stored under their names. Integers hold B, RC, RS, BS and BL
// values; a variable the release does not store is absent and reads as zero, empty or null.
class TDWG_HeaderVariables {
 public:
  using Value = std::variant<std::uint32_t, double, std::string, TDWG_2D, TDWG_3D, TDWG_Color,
                             TDWG_ObjectRef*>;

  // Reads the whole sequence of the buffer's release from the cursor; handles are kept absolute.
  void Read(TDWG_Bits& _bits, TDWG_HandleRefList& _refs);

  bool Has(const std::string& _name) const { return values_.count(_name) != 0; }
  std::size_t Count() const { return values_.size(); }
  std::uint32_t Integer(const std::string& _name) const;
  double Double(const std::string& _name) const;
  std::string Text(const std::string& _name) const;
  TDWG_2D Point2D(const std::string& _name) const;
  TDWG_3D Point3D(const std::string& _name) const;
  TDWG_Color Color(const std::string& _name) const;
  TDWG_ObjectRef* Ref(const std::string& _name) const;

 private:
  template <typename T>
  T Get(const std::string& _name) const;

  std::map<std::string, Value> values_;
};
