/*
 * Reads the header variables by walking a table of rows in stream order and storing each value
 * under its row's name. The row says which releases have the variable and in what form, and the
 * form decides the type held in the map. The typed getters all go through Get, which answers with
 * an empty value instead of failing.
 */
#include "formats/vector/dwg/dwg_header_variables.h"

#include "formats/vector/dwg/dwg_header_rows.h"

void TDWG_HeaderVariables::Read(TDWG_Bits& _bits, TDWG_HandleRefList& _refs) {
  const std::uint8_t release = DwgReleaseBit(_bits.version);
  for (const TDWG_HeaderRow& row : kDwgHeaderRows) {
    // A skipped row reads no bits, which keeps the cursor in step. An unknown release has the mask
    // 0, so every row is skipped.
    if ((row.releases & release) == 0) continue;
    // This looks up a value stored earlier in the same loop, so the row of CEPSNTYPE has to come
    // before the rows that depend on it.
    if (row.onlyWhenPlotStyleByHandle && Integer("CEPSNTYPE") != 3) continue;
    Value value;
    switch (row.form) {
      case TDWG_HeaderForm::B:
        // Widened so that the variant holds the type Integer asks for.
        value = std::uint32_t{_bits.ReadB()};
        break;
      case TDWG_HeaderForm::RC:
        value = std::uint32_t{_bits.ReadRC()};
        break;
      case TDWG_HeaderForm::RS:
        value = _bits.ReadRS();
        break;
      case TDWG_HeaderForm::BS:
        value = _bits.ReadBS();
        break;
      case TDWG_HeaderForm::BL:
        value = _bits.ReadBL();
        break;
      case TDWG_HeaderForm::BD:
        value = _bits.ReadBD();
        break;
      case TDWG_HeaderForm::T:
        value = _bits.ReadTV();
        break;
      case TDWG_HeaderForm::H:
        value = _refs.ReadHandleRef(_bits, nullptr);
        break;
      case TDWG_HeaderForm::CMC:
        value = _bits.ReadCMC();
        break;
      case TDWG_HeaderForm::Point2RD:
        value = _bits.Read2RD();
        break;
      case TDWG_HeaderForm::Point3BD:
        value = _bits.Read3BD();
        break;
    }
    values_[row.name] = std::move(value);
  }
}

template <typename T>
T TDWG_HeaderVariables::Get(const std::string& _name) const {
  const auto found = values_.find(_name);
  if (found == values_.end()) return T{};
  // get_if gives null when another type is stored, so Double on a BS variable returns 0, not its
  // integer value.
  const T* value = std::get_if<T>(&found->second);
  return value ? *value : T{};
}

std::uint32_t TDWG_HeaderVariables::Integer(const std::string& _name) const {
  return Get<std::uint32_t>(_name);
}
double TDWG_HeaderVariables::Double(const std::string& _name) const { return Get<double>(_name); }
std::string TDWG_HeaderVariables::Text(const std::string& _name) const {
  return Get<std::string>(_name);
}
TDWG_2D TDWG_HeaderVariables::Point2D(const std::string& _name) const {
  return Get<TDWG_2D>(_name);
}
TDWG_3D TDWG_HeaderVariables::Point3D(const std::string& _name) const {
  return Get<TDWG_3D>(_name);
}
TDWG_Color TDWG_HeaderVariables::Color(const std::string& _name) const {
  return Get<TDWG_Color>(_name);
}
TDWG_ObjectRef* TDWG_HeaderVariables::Ref(const std::string& _name) const {
  return Get<TDWG_ObjectRef*>(_name);
}
