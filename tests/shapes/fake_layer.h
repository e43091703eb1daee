#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>
#include <string>
#include <utility>

#include "foundation/text_case.h"
#include "shapes/shape.h"
#include "shapes/shape_layer.h"

namespace shapes_test {

// An index that remembers its entries by uid.
class FakeIndex : public shapes::ShapeIndex {
 public:
  void Insert(const TGIS_Extent& extent, int uid) override { entries[uid] = extent; }
  bool Delete(const TGIS_Extent&, int uid) override { return entries.erase(uid) > 0; }
  bool IsReadOnly() const override { return readOnly; }

  std::map<int, TGIS_Extent> entries;
  bool readOnly = false;
};

// A layer whose viewer coordinates are its own shifted by (1000, 2000), so that every test can
// tell projected from stored points.
class FakeLayer : public shapes::ShapeLayer {
 public:
  static constexpr double kShiftX = 1000;
  static constexpr double kShiftY = 2000;

  FakeLayer() { SetName("fake"); }

  TGIS_Point Project(const TGIS_Point& p) override { return {p.X + kShiftX, p.Y + kShiftY}; }
  TGIS_Point Unproject(const TGIS_Point& p) override { return {p.X - kShiftX, p.Y - kShiftY}; }
  TGIS_Point3D Project3D(const TGIS_Point3D& p) override {
    return {p.X + kShiftX, p.Y + kShiftY, p.Z, p.M};
  }
  void Project3D_Array(std::span<TGIS_Point3D> _points) override {
    for (TGIS_Point3D& p : _points) p = Project3D(p);
  }
  TGIS_Point3D Unproject3D(const TGIS_Point3D& p) override {
    return {p.X - kShiftX, p.Y - kShiftY, p.Z, p.M};
  }
  bool ProjectsIntoViewer() const override { return true; }

  // Drawing belongs to the vector layer; the shapes never call these.
  void Paint() override {}
  bool Draw() override { return false; }
  void DrawEditingPoints() override {}
  void PaintLabel() override {}
  void PaintChart() override {}
  bool DrawLabel() override { return false; }
  bool DrawChart() override { return false; }
  void RevertAll() override {}

  bool UseRTree() const override { return useRTree; }
  void SetUseRTree(bool value) override { useRTree = value; }
  shapes::ShapeIndex* RTreeFile() override { return &index; }
  int GetNewUid() override { return ++lastUid; }
  TGIS_Shape* AppendNewItem(std::unique_ptr<TGIS_Shape> shape) override {
    shape->SetLayer(this);
    shape->SetUid(GetNewUid());
    shape->SetIsNewShape(true);
    shape->SetIsEditable(true);
    items.push_back(std::move(shape));
    items.back()->AddToIndex();
    items.back()->MarkModified(false);
    return items.back().get();
  }
  // The fake keeps no stored records apart from its items: a shape is its own editable instance.
  TGIS_Shape* MakeEditable(TGIS_Shape* shape) override { return shape; }

  int FindField(const std::string& name) const override {
    if (onFindField) onFindField(name);
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (foundation::UnicodeUpperCase(fields[i]->NewName()) == foundation::UnicodeUpperCase(name))
        return static_cast<int>(i);
    return -1;
  }
  int FieldsCount() const override { return static_cast<int>(fields.size()); }
  TGIS_FieldInfo* FieldInfo(int number) const override {
    return number >= 0 && number < FieldsCount() ? fields[static_cast<std::size_t>(number)].get()
                                                 : nullptr;
  }
  TGIS_Variant GetFieldInternal(int uid, const std::string& name, int) override {
    const auto found = stored.find({uid, name});
    return found == stored.end() ? TGIS_Variant() : found->second;
  }
  // Rules stand for an alias: the stored "1" shows as "one" and is written from it.
  TGIS_Variant ResolveRuleGet(const TGIS_FieldInfo&, const TGIS_Variant& value) const override {
    const std::string* text = value.Get<std::string>();
    return text && *text == "1" ? TGIS_Variant("one") : value;
  }
  bool ResolveRuleSet(const TGIS_FieldInfo&, const TGIS_Variant& value, TGIS_Variant& result,
                      std::string& message) const override {
    const std::string* text = value.Get<std::string>();
    if (text && *text == "bad") {
      message = "not allowed";
      return false;
    }
    result = text && *text == "one" ? TGIS_Variant("1") : value;
    return true;
  }
  TGIS_Variant RuleDefaultValue(const TGIS_FieldInfo&) const override { return "one"; }
  // Runs as a field is looked up by name, so that a test can make the lookup fail.
  std::function<void(const std::string&)> onFindField;

  TGIS_FieldInfo& AddField(const std::string& name, TGIS_FieldType type, bool saved = true) {
    fields.push_back(std::make_unique<TGIS_FieldInfo>());
    TGIS_FieldInfo& field = *fields.back();
    field.SetName(name);
    field.SetNewName(name);
    field.SetFieldType(type);
    field.SetSaved(saved);
    return field;
  }

  bool useRTree = true;
  FakeIndex index;
  int lastUid = 100;
  std::vector<std::unique_ptr<TGIS_FieldInfo>> fields;
  std::vector<std::unique_ptr<TGIS_Shape>> items;
  std::map<std::pair<int, std::string>, TGIS_Variant> stored;
};

}  // namespace shapes_test
