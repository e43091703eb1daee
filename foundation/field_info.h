#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/object.h"
#include "foundation/shared_types.h"
#include "foundation/variant.h"

// The rules of one field live with the vector layers; a field description only owns them.
class TGIS_FieldRule;

// The description of one attribute field of a vector layer. The layer creates it and sets its
// properties. Flags are derived: every setter of a Boolean that takes part in them recomputes them
// (until the first such setter runs, Flags is empty).
class TGIS_FieldInfo : public TGIS_BaseObject {
 public:
  using RulesPtr = std::unique_ptr<TGIS_FieldRule, void (*)(TGIS_FieldRule*)>;

  TGIS_FieldInfo() = default;

  bool Deleted() const { return FDeleted; }
  void SetDeleted(bool _value) { SetFlagSource(FDeleted, _value); }
  // The field exists in the stored data.
  bool Saved() const { return FSaved; }
  void SetSaved(bool _value) { SetFlagSource(FSaved, _value); }
  TGIS_FieldType FieldType() const { return FFieldType; }
  void SetFieldType(TGIS_FieldType _value) { FFieldType = _value; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& _value) { FName = _value; }
  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t _value) { FWidth = _value; }
  std::int32_t Decimal() const { return FDecimal; }
  void SetDecimal(std::int32_t _value) { FDecimal = _value; }
  // Name, width and decimals to apply when the layer is next saved.
  const std::string& NewName() const { return FNewName; }
  void SetNewName(const std::string& _value) { FNewName = _value; }
  std::int32_t NewWidth() const { return FNewWidth; }
  void SetNewWidth(std::int32_t _value) { FNewWidth = _value; }
  std::int32_t NewDecimal() const { return FNewDecimal; }
  void SetNewDecimal(std::int32_t _value) { FNewDecimal = _value; }
  // Size in bytes of the value in formats that store it in binary form; 0 when stored as text.
  std::int32_t Binary() const { return FBinary; }
  void SetBinary(std::int32_t _value) { FBinary = _value; }
  const std::string& ExportName() const { return FExportName; }
  void SetExportName(const std::string& _value) { FExportName = _value; }
  bool Hidden() const { return FHidden; }
  void SetHidden(bool _value) { SetFlagSource(FHidden, _value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool _value) { SetFlagSource(FReadOnly, _value); }
  // A field that the file format itself adds.
  bool FileFormat() const { return FFileFormat; }
  void SetFileFormat(bool _value) { SetFlagSource(FFileFormat, _value); }
  // A field that lives only in memory.
  bool Temporary() const { return FTemporary; }
  void SetTemporary(bool _value) { SetFlagSource(FTemporary, _value); }
  // The field holds the shapes' unique ids; it enters no flag.
  bool IsUID() const { return FIsUID; }
  void SetIsUID(bool _value) { SetFlagSource(FIsUID, _value); }

  TGIS_FieldFlagsSet Flags() const { return FFlags; }

  TGIS_FieldRule* Rules() const { return FRules.get(); }
  // Takes ownership; the previous rules are destroyed. Instantiated where TGIS_FieldRule is known.
  template <typename Rule = TGIS_FieldRule>
  void SetRules(std::unique_ptr<Rule> _rules) {
    FRules = RulesPtr(_rules.release(), [](TGIS_FieldRule* p) { delete static_cast<Rule*>(p); });
  }

 private:
  void SetFlagSource(bool& field, bool value) {
    field = value;
    UpdateFlags();
  }
  void UpdateFlags();

  bool FDeleted = false;
  bool FSaved = false;
  TGIS_FieldType FFieldType = gisFieldTypeString;
  std::string FName;
  std::int32_t FWidth = 0;
  std::int32_t FDecimal = 0;
  std::string FNewName;
  std::int32_t FNewWidth = 0;
  std::int32_t FNewDecimal = 0;
  std::int32_t FBinary = 0;
  std::string FExportName;
  bool FHidden = false;
  bool FReadOnly = false;
  bool FFileFormat = false;
  bool FTemporary = false;
  bool FIsUID = false;
  TGIS_FieldFlagsSet FFlags;
  RulesPtr FRules{nullptr, nullptr};
};

// The empty value of a field type: "" for texts, 0.0 for numbers, false, and the date 1899-12-31
// (day 1.0) for dates.
TGIS_Variant GisFieldTypeDefault(TGIS_FieldType _type);
