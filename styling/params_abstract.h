#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGIS_Ini;
class TGIS_ParamsList;
class TGIS_ParamsField;

// Common base of every style object: a change counter that layers watch to notice style
// changes, copying, and ini persistence.
class TGIS_ParamsAbstract {
 public:
  TGIS_ParamsAbstract() = default;
  virtual ~TGIS_ParamsAbstract() = default;

  TGIS_ParamsAbstract(const TGIS_ParamsAbstract&) = delete;
  TGIS_ParamsAbstract& operator=(const TGIS_ParamsAbstract&) = delete;

  // 1 after construction; grows with every change.
  int32_t Serial() const { return FSerial; }
  virtual void Touch() { ++FSerial; }
  // Sets back a Serial read before a temporary change that has been undone, so that the pair
  // does not count as an edit.
  void RestoreSerial(int32_t _serial) { FSerial = _serial; }

  // The style list that holds this object; nil when none.
  TGIS_ParamsList* ParamsList() const { return FParamsList; }
  void SetParamsList(TGIS_ParamsList* _list) { FParamsList = _list; }

  // Takes the values of `_source` (nil for the class defaults); always counts as a change.
  virtual void Assign(const TGIS_ParamsAbstract* _source);

  virtual void LoadFromIni(TGIS_Ini& _ini) = 0;
  virtual void SaveToIni(TGIS_Ini& _ini) = 0;

  // A new object of the same class holding this object's values; its Serial starts from this
  // object's, so the copy counts at least one change more.
  std::unique_ptr<TGIS_ParamsAbstract> CreateCopy() const;

  // The object a write to this one goes to: this object itself, unless a style that serves a
  // shape hands its writes to that shape's own (copied on write).
  virtual TGIS_ParamsAbstract& GetWriteTarget() { return *this; }
  // The link of the write target that matches `_field`, a field link of this object: a link
  // written through changes the write target, as every setter does.
  TGIS_ParamsField& FieldWriteTarget(TGIS_ParamsField& _field);

 protected:
  // The field links the object holds, in an order fixed by its class.
  virtual void CollectFieldLinks(std::vector<TGIS_ParamsField*>&) {}
  // A default-constructed object of the run-time class.
  virtual std::unique_ptr<TGIS_ParamsAbstract> CreateNew() const = 0;

 private:
  int32_t FSerial = 1;
  TGIS_ParamsList* FParamsList = nullptr;  // not owned
};

// A parameter object held by a styling section (its Parent), which counts its changes too.
class TGIS_ParamsSpecific : public TGIS_ParamsAbstract {
 public:
  TGIS_ParamsAbstract* Parent() const { return FParent; }
  void SetParent(TGIS_ParamsAbstract* _parent) { FParent = _parent; }

  void Touch() override;

  // The code pages of the layer whose style list holds the parent section (or this object); the
  // system's ANSI code page without one.
  int32_t CodePage() const;
  int32_t OutCodePage() const;

  // The object's keys as ini lines without a section header, followed by an empty line; nothing
  // when every value is its default. `_list` is expected empty.
  virtual void SaveToStrings(std::vector<std::string>& _list);
  // Reads such lines; a text that holds the section header itself raises EGIS_Exception.
  virtual void LoadFromStrings(const std::vector<std::string>& _list);

 private:
  TGIS_ParamsAbstract* FParent = nullptr;  // not owned
};
